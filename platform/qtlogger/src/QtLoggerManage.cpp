#include "QtLoggerManage.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <deque>
#include <mutex>

namespace {

const char *typeName(QtLoggerManage::QtLogType type)
{
    switch (type) {
    case QtLoggerManage::LOG_INFO: return "INFO";
    case QtLoggerManage::LOG_WARN: return "WARN";
    case QtLoggerManage::LOG_DATA: return "DATA";
    case QtLoggerManage::LOG_ERROR: return "ERROR";
    }
    return "TYPE";
}

// A line must stay one line in the file: an embedded line end would make a
// reader take the rest for a new entry.
std::string oneLine(std::string text)
{
    for (char &c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

} // namespace

struct QtLoggerManage::Impl {
    mutable std::mutex mutex;
    QString dir;  // empty: no usable directory yet, entries are held
    std::deque<std::string> pending;
    std::size_t dropped = 0;
    Sink sink;

    static QString filePathIn(const QString &directory, const QDate &day)
    {
        return QDir(directory).filePath(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
    }

    QString filePathFor(const QDate &day) const { return filePathIn(dir, day); }

    // Called with the mutex held. True when every line reached the file.
    static bool writeLines(const QString &directory, const std::vector<std::string> &lines)
    {
        QFile file(filePathIn(directory, QDate::currentDate()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        std::string block;
        for (const std::string &line : lines) {
            block += line;
            block += '\n';
        }
        const bool written = file.write(block.data(), static_cast<qint64>(block.size()))
                             == static_cast<qint64>(block.size());
        file.close();
        return written && file.error() == QFileDevice::NoError;
    }

    // Called with the mutex held.
    void hold(const std::string &line)
    {
        pending.push_back(line);
        if (pending.size() > kMaxPendingLines) {
            pending.pop_front();
            ++dropped;
        }
    }

    // Writes the held entries into the directory; they stay held when it
    // cannot take them. Called with the mutex held.
    bool flushInto(const QString &directory)
    {
        std::vector<std::string> lines;
        if (dropped > 0)
            lines.push_back("(" + std::to_string(dropped) + " earlier entries dropped before the log directory was set)");
        lines.insert(lines.end(), pending.begin(), pending.end());
        if (!writeLines(directory, lines))
            return false;
        pending.clear();
        dropped = 0;
        return true;
    }

    void add(QtLogType type, const std::string &text)
    {
        const std::string body = std::string(" [") + typeName(type) + "] " + oneLine(text);
        std::string line;
        Sink toCall;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Stamped under the lock, so the lines of the file stay in time order.
            line = QDateTime::currentDateTime()
                       .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                       .toStdString()
                   + body;
            // Held first and written with whatever is still held, so that a
            // line the file could not take is written, in order, with the next.
            hold(line);
            if (!dir.isEmpty())
                flushInto(dir);
            toCall = sink;
        }
        if (toCall)
            toCall(line);
    }
};

QtLoggerManage::QtLoggerManage() : d(new Impl) {}

QtLoggerManage::~QtLoggerManage() = default;

void QtLoggerManage::InitLogger(const std::string &dir)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    const QString directory = QString::fromStdString(dir);
    if (directory.isEmpty()) {
        d->dir.clear();
        return;
    }
    // A directory that cannot be made, or whose file cannot be opened, is not
    // taken: the entries keep going where they went, held in memory until a
    // usable directory is given.
    if (!QDir().mkpath(directory) || !d->flushInto(directory))
        return;
    d->dir = directory;
}

void QtLoggerManage::AddLog(QtLogType type, const std::string &text)
{
    d->add(type, text);
}

void QtLoggerManage::AddLog(QtLogType type, const std::string &label, const std::string &value)
{
    d->add(type, label + ": " + value);
}

void QtLoggerManage::AddLog(QtLogType type, const std::string &label, const QStringList &list)
{
    d->add(type, label + ": [" + std::to_string(list.size()) + "] "
                     + list.join(QStringLiteral(", ")).toStdString());
}

void QtLoggerManage::AddLog(QtLogType type, const std::string &label, const std::vector<char> &bytes)
{
    // Cassette maps and similar small byte records: each byte as a decimal
    // number, so that 0 and 1 entries stay readable.
    std::string text = label + ": [" + std::to_string(bytes.size()) + "]";
    for (char b : bytes)
        text += " " + std::to_string(static_cast<int>(static_cast<unsigned char>(b)));
    d->add(type, text);
}

void QtLoggerManage::SetSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(d->mutex);
    d->sink = std::move(sink);
}

std::string QtLoggerManage::CurrentFilePath() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    if (d->dir.isEmpty())
        return {};
    return d->filePathFor(QDate::currentDate()).toStdString();
}
