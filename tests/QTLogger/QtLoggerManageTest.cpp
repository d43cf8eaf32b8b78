/*
 * Checks the logger by reading back the file it wrote: the line format, the file of the day,
 * entries held until a directory works, the bound on those entries, and writes from many threads.
 * A test points the logger at a temporary directory with InitLogger, adds entries, then reads
 * CurrentFilePath through readLines, and kLine splits a line into its type and text. Entries added
 * before a directory works are held and come first in the file, in the order they were made.
 */
#include "QtLoggerManage.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

// Reads a log file as lines. The newline that ends the last entry leaves one empty element after
// the split, which is removed: "a\nb\n" gives "a", "b", "" and then two lines. Only one is
// removed, so an extra blank line still shows up in the count. A file that cannot be opened gives
// an empty list, which the callers' size checks catch.
QStringList readLines(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Capture 1 is the type and capture 2 the text after the single space; bodiesOf and the tests rely
// on these numbers.
const QRegularExpression kLine(QStringLiteral(
    R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} \[(INFO|WARN|DATA|ERROR)\] (.*)$)"));

} // namespace

TEST(QtLoggerManage, WritesOneLinePerEntryIntoTheFileOfTheDay)
{
    QTemporaryDir tmp;
    // Neither log nor sub exists yet, so InitLogger has to create both levels.
    const std::string dir = (tmp.path() + QStringLiteral("/log/sub")).toStdString();
    QtLoggerManage logger;
    logger.InitLogger(dir);
    const std::string expectedFile = dir + "/" + QDate::currentDate().toString("yyyy-MM-dd").toStdString() + ".log";
    EXPECT_EQ(logger.CurrentFilePath(), expectedFile);

    logger.AddLog(QtLoggerManage::LOG_INFO, "设备初始化完成");
    logger.AddLog(QtLoggerManage::LOG_DATA, "curRecipePPID", "R-01");
    logger.AddLog(QtLoggerManage::LOG_DATA, "m_mainAllRecipePPIDList", QStringList{"A", "B"});
    // The chars are written as the numbers 1 0 1, not as characters, after the element count in
    // brackets.
    logger.AddLog(QtLoggerManage::LOG_DATA, "MappingData", std::vector<char>{1, 0, 1});
    // The line feed and the carriage return each become one space, so the entry stays on one line
    // and its text ends in a space.
    logger.AddLog(QtLoggerManage::LOG_ERROR, "two\nlines\r");

    const QStringList lines = readLines(expectedFile);
    // Fatal, because the loop below uses the line index on the two lists of five expected values.
    ASSERT_EQ(lines.size(), 5);
    const QStringList bodies{
        QStringLiteral("设备初始化完成"),
        QStringLiteral("curRecipePPID: R-01"),
        QStringLiteral("m_mainAllRecipePPIDList: [2] A, B"),
        QStringLiteral("MappingData: [3] 1 0 1"),
        QStringLiteral("two lines "),
    };
    const QStringList types{"INFO", "DATA", "DATA", "DATA", "ERROR"};
    for (int i = 0; i < lines.size(); ++i) {
        const auto m = kLine.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(m.captured(1), types[i]);
        EXPECT_EQ(m.captured(2), bodies[i]);
    }
}

TEST(QtLoggerManage, KeepsEntriesMadeBeforeTheDirectoryIsKnown)
{
    QTemporaryDir tmp;
    QtLoggerManage logger;
    EXPECT_EQ(logger.CurrentFilePath(), "");
    logger.AddLog(QtLoggerManage::LOG_INFO, "before 1");
    logger.AddLog(QtLoggerManage::LOG_INFO, "before 2");
    logger.InitLogger(tmp.path().toStdString());
    logger.AddLog(QtLoggerManage::LOG_INFO, "after");
    // A second initialisation (another press of the button) appends.
    logger.InitLogger(tmp.path().toStdString());
    logger.AddLog(QtLoggerManage::LOG_INFO, "again");

    const QStringList lines = readLines(logger.CurrentFilePath());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].endsWith("before 1"));
    EXPECT_TRUE(lines[1].endsWith("before 2"));
    EXPECT_TRUE(lines[2].endsWith("after"));
    EXPECT_TRUE(lines[3].endsWith("again"));
}

namespace {

// Fills the logger five entries beyond what it holds, "n0" first, then
// gives it a usable directory: the oldest five are dropped and counted.
void ExpectTheOldestDroppedBeyondTheBound(QtLoggerManage &logger, const std::string &usable)
{
    const std::size_t extra = 5;
    // Starts at 1 because the caller has already logged "n0". With a bound of 10000 the last entry
    // is n10004, which makes 10005 in all, so n0 to n4 are dropped.
    for (std::size_t i = 1; i < QtLoggerManage::kMaxPendingLines + extra; ++i)
        logger.AddLog(QtLoggerManage::LOG_INFO, "n" + std::to_string(i));
    logger.InitLogger(usable);
    const QStringList lines = readLines(logger.CurrentFilePath());
    // The 10000 entries kept plus the line that reports the dropped ones, which comes first.
    ASSERT_EQ(static_cast<std::size_t>(lines.size()), QtLoggerManage::kMaxPendingLines + 1);
    EXPECT_TRUE(lines[0].contains("5 earlier entries dropped"));
    EXPECT_TRUE(lines[1].endsWith(" n5"));
    EXPECT_TRUE(lines.last().endsWith(" n10004"));
}

} // namespace

TEST(QtLoggerManage, BoundsWhatItHoldsBeforeTheDirectoryIsKnown)
{
    QTemporaryDir tmp;
    QtLoggerManage logger;
    logger.AddLog(QtLoggerManage::LOG_INFO, "n0");
    ExpectTheOldestDroppedBeyondTheBound(logger, tmp.path().toStdString());
}

TEST(QtLoggerManage, LinesFromManyThreadsStayWhole)
{
    QTemporaryDir tmp;
    QtLoggerManage logger;
    logger.InitLogger(tmp.path().toStdString());
    // Atomic because the sink may be called from several worker threads at once.
    std::atomic<int> sinkCount{0};
    logger.SetSink([&](const std::string &) { ++sinkCount; });

    const int threads = 8, perThread = 400;
    const std::string payload(200, 'x');
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i)
                logger.AddLog(QtLoggerManage::LOG_INFO, "t" + std::to_string(t) + " i" + std::to_string(i) + " " + payload);
        });
    }
    for (auto &w : workers)
        w.join();

    const QStringList lines = readLines(logger.CurrentFilePath());
    ASSERT_EQ(lines.size(), threads * perThread);
    EXPECT_EQ(sinkCount.load(), threads * perThread);
    std::set<QString> seen;
    const QRegularExpression body(QStringLiteral(R"(^t(\d) i(\d+) x{200}$)"));
    for (const QString &line : lines) {
        const auto m = kLine.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        ASSERT_TRUE(body.match(m.captured(2)).hasMatch()) << line.toStdString();
        // Twelve characters are enough to tell entries apart: the longest prefix, such as "t7 i399
        // ", has eight, and the space after the number keeps i5 and i55 distinct. 3200 different
        // values mean that no entry was lost or written twice.
        seen.insert(m.captured(2).left(12));
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(threads * perThread));
}

namespace {

QString dayFileName()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

// Strips time and type so that texts can be compared. A line that does not match is passed on
// whole, so it makes the comparison fail and appears in the output.
QStringList bodiesOf(const QStringList &lines)
{
    QStringList bodies;
    for (const QString &line : lines) {
        const auto m = kLine.match(line);
        bodies << (m.hasMatch() ? m.captured(2) : line);
    }
    return bodies;
}

} // namespace

// Root ignores permissions, so the unusable directories are made unusable
// by their shape: one below a regular file cannot be created, and one whose
// file of the day is a directory cannot have that file opened.
TEST(QtLoggerManage, KeepsHeldEntriesWhileTheDirectoryCannotBeUsed)
{
    QTemporaryDir tmp;
    QFile blocker(tmp.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const std::string underAFile = tmp.filePath(QStringLiteral("plain-file/log")).toStdString();
    const QString fileIsADir = tmp.filePath(QStringLiteral("day-is-dir"));
    // Creates a directory under the very name the logger will want for today's file.
    ASSERT_TRUE(QDir().mkpath(fileIsADir + QLatin1Char('/') + dayFileName()));
    const std::string good = tmp.filePath(QStringLiteral("good")).toStdString();

    QtLoggerManage logger;
    logger.AddLog(QtLoggerManage::LOG_INFO, "before");
    logger.InitLogger(underAFile);
    logger.AddLog(QtLoggerManage::LOG_INFO, "after a directory that cannot be made");
    logger.InitLogger(fileIsADir.toStdString());
    logger.AddLog(QtLoggerManage::LOG_INFO, "after a file that cannot be opened");
    EXPECT_EQ(logger.CurrentFilePath(), "") << "no usable directory yet";
    logger.InitLogger(good);
    logger.AddLog(QtLoggerManage::LOG_INFO, "written");

    // The three held entries come out in the order they were made, ahead of the first one added
    // once a directory worked.
    EXPECT_EQ(bodiesOf(readLines(logger.CurrentFilePath())),
              (QStringList{"before", "after a directory that cannot be made", "after a file that cannot be opened",
                           "written"}));

    // Once a directory works, an unusable one does not take its place.
    logger.InitLogger(underAFile);
    logger.AddLog(QtLoggerManage::LOG_INFO, "still here");
    EXPECT_EQ(logger.CurrentFilePath(), good + "/" + dayFileName().toStdString());
    // The four lines from before plus "still here": the failed switch lost nothing and left the
    // working file in use.
    EXPECT_EQ(readLines(logger.CurrentFilePath()).size(), 5);
}

TEST(QtLoggerManage, BoundsWhatItHoldsWhileTheDirectoryCannotBeUsed)
{
    QTemporaryDir tmp;
    const QString fileIsADir = tmp.filePath(QStringLiteral("day-is-dir"));
    ASSERT_TRUE(QDir().mkpath(fileIsADir + QLatin1Char('/') + dayFileName()));
    QtLoggerManage logger;
    logger.AddLog(QtLoggerManage::LOG_INFO, "n0");
    // The directory exists but its file cannot be opened, so the entries that follow are still
    // held and must obey the same bound as before any InitLogger.
    logger.InitLogger(fileIsADir.toStdString());
    ExpectTheOldestDroppedBeyondTheBound(logger, tmp.path().toStdString());
}
