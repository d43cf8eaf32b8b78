/*
 * Checks the format of a card log line and the way lines reach cardLog.txt in the current
 * directory. FormatLine is tested with a fixed time, while WriteLog is tested through the file it
 * leaves behind. The fixture gives each case its own directory and the UTC time zone. The
 * remaining cases cover writers in several threads, a directory that cannot take the file, and the
 * first use of the shared object from many threads.
 */
#include "BeamHeadTestSupport.h"
#include "CardLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <regex>
#include <set>
#include <thread>

namespace {

// Builds a time point from a UTC date. timegm ignores the TZ setting, unlike mktime, so the result
// is the same on any machine.
std::chrono::system_clock::time_point utcTime(int year, int month, int day, int hour, int minute,
                                               int second, int micros)
{
    std::tm when{};
    // struct tm counts years from 1900 and months from 0: July 2025 becomes 125 and 6.
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return std::chrono::system_clock::from_time_t(timegm(&when)) + std::chrono::microseconds(micros);
}

class CardLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The expected stamps are in UTC, so local time is set to match; tzset makes the C library
        // read the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_FALSE(m_dir.Path().empty());
    }
    ScopedWorkDir m_dir;
};

}

TEST_F(CardLogTest, LineFormatAndMilliseconds)
{
    struct Case
    {
        int micros;
        std::string stamp;
    };
    // Microseconds are cut down to whole milliseconds, not rounded, and written without leading
    // zeros: 5999 gives 5 and 999999 gives 999.
    const std::vector<Case> cases = {
        {120000, "2025-07-01 09:30:00 120"},
        {5999, "2025-07-01 09:30:00 5"},
        {0, "2025-07-01 09:30:00 0"},
        {999999, "2025-07-01 09:30:00 999"},
    };
    for (const auto& c : cases) {
        const auto when = utcTime(2025, 7, 1, 9, 30, 0, c.micros);
        EXPECT_EQ(CardLog::FormatLine(0, "ch365 pci is not discovered", when),
                  "Level: 0  time: " + c.stamp + "  logContent:ch365 pci is not discovered\n");
    }
}

TEST_F(CardLogTest, AppendsWholeLinesToTheCurrentDirectory)
{
    {
        // The inner block closes the file, so the earlier line is on disk before the log appends
        // to it.
        std::ofstream existing("cardLog.txt");
        existing << "earlier line\n";
    }
    CardLog::getInstance()->WriteLog(0, "mark dll com is ok");
    CardLog::getInstance()->WriteLog(3, "second");

    const auto lines = ReadLines("cardLog.txt");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "earlier line");
    // Group 1 is the level, group 2 the milliseconds with one to three digits, group 3 the text.
    const std::regex shape(
        R"(Level: (\d+)  time: \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} (\d{1,3})  logContent:(.*))");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[1], match, shape)) << lines[1];
    EXPECT_EQ(match[1], "0");
    EXPECT_EQ(match[3], "mark dll com is ok");
    ASSERT_TRUE(std::regex_match(lines[2], match, shape)) << lines[2];
    EXPECT_EQ(match[1], "3");
    EXPECT_EQ(match[3], "second");
}

TEST_F(CardLogTest, ConcurrentWritersKeepLinesWhole)
{
    // Entries far larger than the stream's buffer go to the file in several
    // writes each, so without the lock the writes of two entries interleave.
    // (A short line is one append and would stay whole anyway.)
    const int kThreads = 8;
    const int kLines = 60;
    // 3 * 4096 + 777 is 13,065 characters. The odd remainder keeps the entries from ending on a
    // buffer boundary.
    const std::size_t kBody = 3 * 4096 + 777;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([t, kBody] {
            // Each writer fills its entries with its own letter, writer 2 with 'c', so a foreign
            // piece can be recognised.
            const std::string body(kBody, static_cast<char>('a' + t));
            for (int i = 0; i < kLines; ++i) {
                const std::string head = "writer " + std::to_string(t) + " line " + std::to_string(i);
                CardLog::getInstance()->WriteLog(0, head + " " + body);
            }
        });
    }
    for (auto& writer : writers)
        writer.join();

    const auto texts = CardLogTexts();
    ASSERT_EQ(texts.size(), static_cast<size_t>(kThreads * kLines));
    std::set<std::string> heads;
    int broken = 0;
    for (const auto& text : texts) {
        // "writer T line I " and kBody copies of the writer's letter.
        const std::size_t space = text.find(' ', text.find(" line ") + 6);
        // The length test comes before text[7] is read, so a short fragment is rejected first.
        // Reading one digit there is enough for writers 0 to 7.
        const bool whole = text.compare(0, 7, "writer ") == 0 && space != std::string::npos
            && text.size() == space + 1 + kBody
            && text.find_first_not_of(static_cast<char>('a' + (text[7] - '0')), space + 1) == std::string::npos;
        if (!whole)
            ++broken;
        else
            heads.insert(text.substr(0, space));
    }
    EXPECT_EQ(broken, 0) << "lines mixed with other lines";
    // Each head is unique to one writer and line, so an equal count means that no entry was
    // written twice.
    EXPECT_EQ(heads.size(), texts.size());
}

TEST_F(CardLogTest, UnusableDirectoryDropsTheLineQuietly)
{
    // A current directory that no longer exists cannot take the file, even for root.
    ASSERT_EQ(mkdir("gone", 0700), 0);
    ASSERT_EQ(chdir("gone"), 0);
    // The directory is removed by its full path while it is still the current one.
    ASSERT_EQ(rmdir((m_dir.Path() + "/gone").c_str()), 0);
    CardLog::getInstance()->WriteLog(0, "dropped");
    // Back in the private directory, so that the check below looks where a misplaced line would
    // have landed.
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    struct stat info;
    EXPECT_NE(stat("cardLog.txt", &info), 0);
}

TEST(CardLogInstance, ConcurrentFirstUseYieldsOneObject)
{
    std::vector<CardLog*> seen(16, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = CardLog::getInstance(); });
    // The results may be read only after all threads have ended.
    for (auto& thread : threads)
        thread.join();
    for (auto* instance : seen)
        EXPECT_EQ(instance, seen[0]);
}
