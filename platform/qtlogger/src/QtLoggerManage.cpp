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
    QString dir;
    std::deque<std::string> pending;
    std::size_t dropped = 0;
    Sink sink;

    QString filePathFor(const QDate &day) const
    {
        return QDir(dir).filePath(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
    }

    // Called with the mutex held.
    void writeLines(const std::vector<std::string> &lines)
    {
        QFile file(filePathFor(QDate::currentDate()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        std::string block;
        for (const std::string &line : lines) {
            block += line;
            block += '\n';
        }
        file.write(block.data(), static_cast<qint64>(block.size()));
        file.close();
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
            if (dir.isEmpty()) {
                pending.push_back(line);
                if (pending.size() > kMaxPendingLines) {
                    pending.pop_front();
                    ++dropped;
                }
            } else {
                writeLines({line});
            }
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
    d->dir = QString::fromStdString(dir);
    if (d->dir.isEmpty())
        return;
    QDir().mkpath(d->dir);
    if (d->pending.empty())
        return;
    std::vector<std::string> lines;
    if (d->dropped > 0)
        lines.push_back("(" + std::to_string(d->dropped) + " earlier entries dropped before the log directory was set)");
    lines.insert(lines.end(), d->pending.begin(), d->pending.end());
    d->writeLines(lines);
    d->pending.clear();
    d->dropped = 0;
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
