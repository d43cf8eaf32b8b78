#ifndef TESTHOME_H
#define TESTHOME_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

// A temporary program directory: $ZAZOZAREV_HOME points at it while the
// object lives.
class TestHome
{
public:
    TestHome();
    ~TestHome();

    QString Path() const;
    // Writes a file under the directory, creating its folders; `relative`
    // begins with "/". The text is stored as UTF-8, as an operator's editor
    // would save it.
    void WriteFile(const QString &relative, const QString &text) const;
    QByteArray ReadFile(const QString &relative) const;
    bool Exists(const QString &relative) const;
    // Every "group/key" of an INI file with its raw value text, read from
    // the file's bytes rather than through QSettings.
    std::map<QString, QString> ReadKeys(const QString &relative) const;
    // Every file below the directory, as relative paths, sorted.
    QStringList AllFiles() const;
    // Copies a directory tree into this one.
    void CopyTree(const QString &from) const;

private:
    QTemporaryDir m_dir;
};

#endif  // TESTHOME_H
