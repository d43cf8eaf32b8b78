#include "DriverLog.h"

#include "ExecutableDir.h"

#include <cstdio>
#include <ctime>

DriverLog::DriverLog()
    : m_dir(ExecutableDir::Path() + "log/")
{
}

DriverLog *DriverLog::getInstance()
{
    // Never destroyed: homing threads may still log while the process exits.
    static DriverLog *instance = new DriverLog();
    return instance;
}

void DriverLog::SetLogDir(const std::string &dir)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dir = dir;
    if (!m_dir.empty() && m_dir.back() != '/')
        m_dir += '/';
}

std::string DriverLog::LogDir()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dir;
}

void DriverLog::SetTimeSource(TimeSource source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now = std::move(source);
}

std::string DriverLog::TimeStamp(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Numeric fields only: "%X" would follow the locale (AM/PM under an
    // English one) once the program has called setlocale.
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    const long long micros =
        std::chrono::duration_cast<std::chrono::microseconds>(when.time_since_epoch()).count();
    long long millis = (micros % 1000000) / 1000;
    if (millis < 0)
        millis += 1000;
    return std::string(date) + " " + std::to_string(millis);
}

std::string DriverLog::DayFileName(const std::string &timeStamp)
{
    const std::size_t blank = timeStamp.find(' ');
    return (blank == std::string::npos ? std::string("none") : timeStamp.substr(0, blank)) + ".txt";
}

void DriverLog::WriteLog(int type, std::string text)
{
    // One lock around the whole entry, so that lines from the homing
    // threads never interleave in the day file.
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::chrono::system_clock::time_point now = m_now ? m_now() : std::chrono::system_clock::now();
    const std::string stamp = TimeStamp(now);
    std::fputs(stamp.c_str(), stdout);
    std::fflush(stdout);

    const std::string line =
        "logType: " + std::to_string(type) + "  time: " + stamp + "  logContent:" + text + "\n";
    std::FILE *f = std::fopen((m_dir + DayFileName(stamp)).c_str(), "a");
    if (!f)
        return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}
