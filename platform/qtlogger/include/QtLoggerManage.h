#pragma once

#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define QTLOGGER_EXPORT __attribute__((visibility("default")))
#else
#define QTLOGGER_EXPORT
#endif

// The program's text logger. Every entry becomes one whole line in a file per
// day ("yyyy-MM-dd.log") in the directory handed to InitLogger. Entries that
// arrive before InitLogger (single steps run before the devices were
// initialised) are held in memory and written out when the directory is
// known, so nothing is lost. All calls are safe from any thread.
class QTLOGGER_EXPORT QtLoggerManage
{
public:
    enum QtLogType {
        LOG_INFO = 0,  // progress and result lines
        LOG_WARN = 1,
        LOG_DATA = 2,  // dumps of recipes, cassette maps, step parameters
        LOG_ERROR = 3,
    };

    // Receives every finished line (without the line end); for tests and
    // for a screen that mirrors the log.
    using Sink = std::function<void(const std::string &line)>;

    QtLoggerManage();
    ~QtLoggerManage();
    QtLoggerManage(const QtLoggerManage &) = delete;
    QtLoggerManage &operator=(const QtLoggerManage &) = delete;

    // Sets the directory of the log files; created when missing. May be
    // called again (every press of the initialisation button does). A
    // directory that cannot be created, or whose file cannot be opened, is
    // not taken: entries held so far stay held (and later ones are held too)
    // until a call that succeeds; a directory in use stays in use.
    void InitLogger(const std::string &dir);

    void AddLog(QtLogType type, const std::string &text);
    void AddLog(QtLogType type, const std::string &label, const std::string &value);
    void AddLog(QtLogType type, const std::string &label, const QStringList &list);
    void AddLog(QtLogType type, const std::string &label, const std::vector<char> &bytes);

    void SetSink(Sink sink);

    // The file that entries of today go to, empty before InitLogger.
    std::string CurrentFilePath() const;

    // Most entries held while no usable directory is known; older ones are dropped
    // first (a counter line says how many).
    static constexpr std::size_t kMaxPendingLines = 10000;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
