#pragma once

#include "BeamHeadGlobal.h"

#include <chrono>
#include <mutex>
#include <string>

// The laser library's own file log: one line per entry appended to
// "cardLog.txt" in the process's current directory, independent of the main
// program's logger.
class BEAMHEAD_EXPORT CardLog
{
public:
    static CardLog* getInstance();

    void WriteLog(int level, std::string text);

    // "%Y-%m-%d %H:%M:%S" in local time, a blank, and the milliseconds within
    // the second without leading zeros.
    static std::string TimeStamp(std::chrono::system_clock::time_point when);
    static std::string FormatLine(int level, const std::string& text,
                                  std::chrono::system_clock::time_point when);

private:
    CardLog() = default;
    CardLog(const CardLog&) = delete;
    CardLog& operator=(const CardLog&) = delete;

    // Job threads and card-opening threads may log at the same moment; the
    // lock keeps each line whole in the file.
    std::mutex m_writeLock;
};
