#include "CardLog.h"

#include <cstdio>
#include <ctime>

namespace {
const char* const kLogFileName = "cardLog.txt";
}

CardLog* CardLog::getInstance()
{
    // Function-local static: creation under concurrent first use yields one
    // object, and it is never destroyed so late loggers stay safe.
    static CardLog* instance = new CardLog();
    return instance;
}

std::string CardLog::TimeStamp(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(when.time_since_epoch()).count();
    const long long millis = (micros % 1000000) / 1000;
    const std::time_t seconds = system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Spelled out rather than "%F %X" so the stamp does not follow the locale.
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text) + " " + std::to_string(millis);
}

std::string CardLog::FormatLine(int level, const std::string& text,
                                std::chrono::system_clock::time_point when)
{
    return "Level: " + std::to_string(level) + "  time: " + TimeStamp(when)
        + "  logContent:" + text + "\n";
}

void CardLog::WriteLog(int level, std::string text)
{
    const auto now = std::chrono::system_clock::now();
    const std::string stamp = TimeStamp(now);
    const std::string line = FormatLine(level, text, now);

    std::lock_guard<std::mutex> guard(m_writeLock);
    std::fputs(stamp.c_str(), stdout);
    std::fflush(stdout);
    std::FILE* file = std::fopen(kLogFileName, "a");
    if (!file)
        return;
    std::fwrite(line.data(), 1, line.size(), file);
    std::fflush(file);
    std::fclose(file);
}
