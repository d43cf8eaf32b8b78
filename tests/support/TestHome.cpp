/*
 * Points an environment variable at a temporary directory for the object's lifetime and offers
 * file access inside it. Relative paths are joined to the directory path as plain text, so they
 * need their leading slash. The variable is process-wide, so lifetimes must not overlap: the first
 * destructor would unset it for both.
 */
#include "TestHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {
const char kHomeVariable[] = "ZAZOZAREV_HOME";
}

TestHome::TestHome()
{
    qputenv(kHomeVariable, m_dir.path().toUtf8());
}

TestHome::~TestHome()
{
    qunsetenv(kHomeVariable);
}

QString TestHome::Path() const
{
    return m_dir.path();
}

void TestHome::WriteFile(const QString &relative, const QString &text) const
{
    const QString path = m_dir.path() + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

QByteArray TestHome::ReadFile(const QString &relative) const
{
    QFile file(m_dir.path() + relative);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool TestHome::Exists(const QString &relative) const
{
    return QFileInfo::exists(m_dir.path() + relative);
}

std::map<QString, QString> TestHome::ReadKeys(const QString &relative) const
{
    std::map<QString, QString> keys;
    const QString text = QString::fromUtf8(ReadFile(relative));
    QString group;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // Splitting at the first '=' keeps later ones in the value: "a = b=c" under [x] gives
        // "x/a" with "b=c". A key before any section becomes "/key", and a repeated key keeps its
        // last value.
        keys[group + QLatin1Char('/') + line.left(eq).trimmed()] = line.mid(eq + 1).trimmed();
    }
    return keys;
}

QStringList TestHome::AllFiles() const
{
    QStringList files;
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(m_dir.path().size());
    // Directory iteration has no guaranteed order, so sorting makes the list comparable.
    files.sort();
    return files;
}

void TestHome::CopyTree(const QString &from) const
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // With from "/a/b", the source "/a/b/c/d.ini" leaves "/c/d.ini", so from must have no
        // trailing slash.
        const QString target = m_dir.path() + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so a file already at the target stays as it was.
        QFile::copy(source, target);
    }
}
