// The motion library's own day log: one line per entry, appended to
// "<log directory><date>.txt".
#ifndef DRIVERLOG_H
#define DRIVERLOG_H

#include "AxisBoardGlobal.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

class AXISBOARD_EXPORT DriverLog {
public:
    using TimeSource = std::function<std::chrono::system_clock::time_point()>;

    static DriverLog *getInstance();

    void WriteLog(int type, std::string text);

    // Directory the day files go into; the library never creates it.
    // Default: the "log" folder beside the program.
    void SetLogDir(const std::string &dir);
    std::string LogDir();

    // Clock of the time stamps; an empty source restores the system clock.
    void SetTimeSource(TimeSource source);

    // "YYYY-MM-DD hh:mm:ss" in local time, a blank and the milliseconds
    // without leading zeros.
    static std::string TimeStamp(std::chrono::system_clock::time_point when);
    // Day file name of a time stamp: its date followed by ".txt".
    static std::string DayFileName(const std::string &timeStamp);

private:
    DriverLog();

    std::mutex m_mutex;
    std::string m_dir;
    TimeSource m_now;
};

#endif
