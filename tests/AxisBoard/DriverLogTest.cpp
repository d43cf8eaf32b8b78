/*
 * Checks the shared day log through the files it leaves behind: the line format, the choice of
 * file by date, the directory setting, and whole lines under parallel writers and a foreign
 * locale. Each fixture case writes into a directory of its own, with UTC as local time, and most
 * fix the clock through WriteAt. The logger is a single object for the whole program, so its
 * directory and time source outlive a case. That is why the default directory is tested before any
 * case sets one and why the time source is dropped after each case.
 */
#include "DriverLog.h"
#include "LogDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <thread>

namespace {

using std::chrono::system_clock;

// Local time of the tests is UTC, so that the expected stamps are fixed.
system_clock::time_point At(int year, int month, int day, int h, int m, int s, int ms)
{
    // A tm counts years from 1900 and months from 0, so March 2025 is stored as 125 and 2.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // timegm takes the fields as UTC, which matches the zone set for the cases. The milliseconds
    // are added afterwards because time_t is used here for whole seconds.
    return system_clock::from_time_t(timegm(&t)) + std::chrono::milliseconds(ms);
}

// Milliseconds are written without leading zeros: 45 and 0 match, 045 does not.
const std::regex kLine(R"(logType: -?\d+  time: \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} (0|[1-9]\d{0,2})  logContent:.*)");

// First in this file, so that no other case has set the directory yet.
TEST(DriverLogDefaults, DirectoryIsLogBesideTheProgram)
{
    char exe[4096];
    // readlink does not end the text with a zero byte, so the string below is built from the
    // returned length.
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(n, 0);
    std::string dir(exe, static_cast<std::size_t>(n));
    // Keeps everything up to and including the last slash, so the program's own name is replaced
    // by log/.
    dir = dir.substr(0, dir.rfind('/') + 1) + "log/";
    EXPECT_EQ(dir, DriverLog::getInstance()->LogDir());
}

class DriverLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        // Makes the C library take over the changed TZ before a stamp is formed.
        tzset();
        ASSERT_FALSE(m_dir.Path().empty());
        DriverLog::getInstance()->SetLogDir(m_dir.Path());
    }
    void TearDown() override { DriverLog::getInstance()->SetTimeSource(nullptr); }

    static void WriteAt(system_clock::time_point when, int type, const std::string &text)
    {
        // The moment is captured by value because the logger keeps the function after WriteAt has
        // returned.
        DriverLog::getInstance()->SetTimeSource([when] { return when; });
        DriverLog::getInstance()->WriteLog(type, text);
    }

    LogDir m_dir;
};

TEST_F(DriverLogTest, LineFormatAndDayFile)
{
    struct Case {
        int ms;
        int type;
        const char *text;
        const char *line;
    };
    // The stamp differs only in its milliseconds, so all four entries belong in one file. The last
    // row shows that an empty text still gives a complete line and that the type is passed on as
    // it is.
    const Case cases[] = {
        {45, 0, "GTN_Open is error", "logType: 0  time: 2025-03-03 14:05:09 45  logContent:GTN_Open is error"},
        {7, 0, "x", "logType: 0  time: 2025-03-03 14:05:09 7  logContent:x"},
        {0, 0, "轴未使能", "logType: 0  time: 2025-03-03 14:05:09 0  logContent:轴未使能"},
        {999, 12, "", "logType: 12  time: 2025-03-03 14:05:09 999  logContent:"},
    };
    for (const Case &c : cases)
        WriteAt(At(2025, 3, 3, 14, 5, 9, c.ms), c.type, c.text);
    ASSERT_EQ(std::vector<std::string>{"2025-03-03.txt"}, m_dir.Files());
    const auto lines = m_dir.Lines("2025-03-03.txt");
    ASSERT_EQ(4u, lines.size()) << "appended, one line each";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(cases[i].line, lines[i]);
        EXPECT_TRUE(std::regex_match(lines[i], kLine)) << lines[i];
    }
}

TEST_F(DriverLogTest, MidnightStartsANewDayFile)
{
    // The two entries are one millisecond apart, so the file has to be chosen for each entry from
    // its own stamp.
    WriteAt(At(2025, 12, 31, 23, 59, 59, 999), 0, "before");
    WriteAt(At(2026, 1, 1, 0, 0, 0, 0), 0, "after");
    ASSERT_EQ((std::vector<std::string>{"2025-12-31.txt", "2026-01-01.txt"}), m_dir.Files());
    EXPECT_EQ(1u, m_dir.Lines("2025-12-31.txt").size());
    EXPECT_EQ(1u, m_dir.Lines("2026-01-01.txt").size());
}

TEST_F(DriverLogTest, DayFileNameOfAStamp)
{
    // The name is the date part of the stamp; text that is no stamp gets a fixed name instead of
    // an error.
    EXPECT_EQ("2025-03-03.txt", DriverLog::DayFileName("2025-03-03 14:05:09 45"));
    EXPECT_EQ("none.txt", DriverLog::DayFileName("garbled"));
}

TEST_F(DriverLogTest, DirectorySettingGetsATrailingSlash)
{
    // Only the setting is read back; nothing is written to this path.
    DriverLog::getInstance()->SetLogDir("/var/tmp/somewhere");
    EXPECT_EQ("/var/tmp/somewhere/", DriverLog::getInstance()->LogDir());
}

TEST_F(DriverLogTest, MissingDirectoryWritesNothing)
{
    const std::string missing = m_dir.Path() + "absent/";
    DriverLog::getInstance()->SetLogDir(missing);
    // The entry is lost without an exception, so logging to a missing directory does not disturb
    // the caller.
    DriverLog::getInstance()->WriteLog(0, "dropped");
    EXPECT_TRUE(m_dir.Files().empty()) << "the library does not create the directory";
}

TEST_F(DriverLogTest, EightThreadsWriteWholeLines)
{
    // Each entry is several times the size of a stream buffer, so that it
    // reaches the file in several writes: unless the entries take turns, the
    // parts of two entries interleave. Each thread fills with its own letter.
    constexpr int kThreads = 8;
    constexpr int kLines = 40;
    constexpr std::size_t kFill = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Thread 0 fills with a, thread 3 with d, so a stray piece can be traced to its
            // writer.
            const std::string filler(kFill, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i)
                DriverLog::getInstance()->WriteLog(0, "thread " + std::to_string(t) + " line " +
                                                          std::to_string(i) + " " + filler);
        });
    for (auto &th : threads)
        th.join();
    // Reads every file in the directory, because these entries carry the real time and a run
    // across midnight spreads over two.
    const auto lines = m_dir.AllLines();
    ASSERT_EQ(static_cast<std::size_t>(kThreads * kLines), lines.size());
    const std::regex head(R"(logType: 0  time: \S+ \S+ \d+  logContent:thread (\d) line \d+ )");
    for (const std::string &line : lines) {
        std::smatch m;
        // A match further along the line would mean that part of another entry stands before it,
        // so the head must begin at position 0.
        ASSERT_TRUE(std::regex_search(line, m, head) && m.position(0) == 0) << line.substr(0, 120);
        const std::string tail = line.substr(static_cast<std::size_t>(m.length(0)));
        const char letter = static_cast<char>('a' + std::stoi(m[1].str()));
        // Compares the complete filler: a missing, additional or foreign character fails, not only
        // a wrong length.
        ASSERT_EQ(std::string(kFill, letter), tail) << line.substr(0, 120);
    }
}

TEST_F(DriverLogTest, StampIgnoresTheLocale)
{
    // Build an English locale, under which "%X" gives a 12-hour clock.
    char tmpl[] = "/tmp/axisboard_locale_XXXXXX";
    // mkdtemp replaces the X characters in place, so the template must be a writable array; the
    // returned pointer refers to that same array.
    const char *dir = mkdtemp(tmpl);
    ASSERT_NE(nullptr, dir);
    const std::string cmd = std::string("localedef -i en_US -f UTF-8 ") + dir + "/en_US.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        std::system((std::string("rm -rf ") + dir).c_str());
        GTEST_SKIP() << "no en_US locale can be built here";
    }
    // Must be set before setlocale, which looks there for the locale just built.
    setenv("LOCPATH", dir, 1);
    const bool english = std::setlocale(LC_ALL, "en_US.UTF-8") != nullptr;
    const auto when = At(2025, 3, 3, 14, 5, 9, 45);
    std::string seen;
    if (english) {
        const std::time_t t = system_clock::to_time_t(when);
        std::tm local{};
        localtime_r(&t, &local);
        char buf[64];
        // Records what the locale makes of the time, so that the case can prove below that the
        // 12-hour clock was really active.
        std::strftime(buf, sizeof buf, "%X", &local);
        seen = buf;
        WriteAt(when, 0, "GTN_Open is error");
    }
    // The locale is put back and the directory removed before any check or skip that could leave
    // the case early.
    std::setlocale(LC_ALL, "C");
    std::system((std::string("rm -rf ") + dir).c_str());
    if (!english)
        GTEST_SKIP() << "the en_US locale did not load";
    EXPECT_NE(std::string::npos, seen.find("PM")) << "the trap: " << seen;
    EXPECT_EQ("2025-03-03 14:05:09 45", DriverLog::TimeStamp(when));
    // This line was written while the English locale was active, so it is the one that shows the
    // format holding under it.
    ASSERT_EQ(1u, m_dir.Lines("2025-03-03.txt").size());
    EXPECT_EQ("logType: 0  time: 2025-03-03 14:05:09 45  logContent:GTN_Open is error",
              m_dir.Lines("2025-03-03.txt")[0]);
}

} // namespace
