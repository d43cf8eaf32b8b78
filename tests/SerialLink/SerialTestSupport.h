// Small helpers shared by the serial link tests.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Elapsed milliseconds since construction.
class Stopwatch
{
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()) {}
    long Ms() const
    {
        return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - m_start)
                                     .count());
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

// Polls condition every 5 ms for at most timeoutMs.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    Stopwatch watch;
    while (!condition()) {
        if (watch.Ms() > timeoutMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

inline void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

inline std::string AllByteValues()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    return bytes;
}

// Allowed shortfall of a timed wait: a timer may round a little short.
constexpr long EARLY_MARGIN_MS = 15;
// Upper slack on a loaded machine running the whole suite in parallel.
constexpr long LATE_MARGIN_MS = 400;
