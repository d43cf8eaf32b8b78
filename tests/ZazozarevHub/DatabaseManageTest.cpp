/*
 * Checks DatabaseManage against real SQLite files: the paper count, the wafer rows, and the wait
 * for a position to become free. Each test builds a ProgramHome first, usually lets it create the
 * database with extra SQL, and then reads back through DatabaseManage or through the home's own
 * query. The wait tests pass the number of tries and the pause to the constructor, and tell from
 * the elapsed time whether a call slept. Bounds sit below one pause where no sleep is allowed, and
 * at or near the expected sleep where one is required.
 */
#include "DatabaseManage.h"
#include "HubTestSupport.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using hubtest::ProgramHome;

namespace {

using Clock = std::chrono::steady_clock;

// Collects Qt's warnings, so that a connection used on the wrong thread or
// removed while still in use fails the test instead of only printing.
class QtWarningCatcher
{
public:
    // The handler found here is kept and put back by the destructor. It is held in one static, so
    // two catchers must not overlap: the second would save the first one's handler over the
    // original.
    QtWarningCatcher() { s_previous = qInstallMessageHandler(&QtWarningCatcher::Handle); }
    ~QtWarningCatcher() { qInstallMessageHandler(s_previous); }

    static QStringList Messages()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_messages;
    }

private:
    // Static because Qt takes a plain function pointer, which is why the collected state is static
    // too. Messages can come from several threads at once, hence the lock.
    static void Handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        // Debug and info output is dropped, everything more severe is kept.
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        std::lock_guard<std::mutex> lock(s_mutex);
        s_messages << text;
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    // Not cleared by the constructor, so a later catcher in the same process would still see the
    // messages of an earlier one.
    static inline QStringList s_messages;
};

// Turns rows into text so that a whole list is compared in one check and readable on failure. The
// order is slot, position, cassette type, run state: slot 4 at position 6 with type 1 gives
// "4|6|1|0".
QString WaferRows(const std::vector<WaferAttr> &wafers)
{
    QStringList rows;
    for (const WaferAttr &w : wafers)
        rows << QStringLiteral("%1|%2|%3|%4").arg(w.slot).arg(w.waferPos).arg(w.cassType).arg(w.runState);
    return rows.join(QLatin1Char('\n'));
}

}  // namespace

TEST(DatabaseManage, PaperCountIsReadFromTheLastRowAndWrittenToEveryRow)
{
    ProgramHome home;
    // Two different values tell the last row from the first: the read must give 9, not 7. The
    // update then has to reach both rows, hence "4\n4".
    home.MakeDatabase(QStringLiteral("DELETE FROM PaperManage;"
                                     "INSERT INTO PaperManage VALUES (7), (9);"));
    DatabaseManage db;
    EXPECT_EQ(db.GetPaperCount(), 9);

    db.UpdatePaperCount(4);
    EXPECT_EQ(home.Query(QStringLiteral("SELECT paperCount FROM PaperManage;")), QStringLiteral("4\n4"));
    EXPECT_EQ(db.GetPaperCount(), 4);
}

TEST(DatabaseManage, ShippedSchemaStartsWithOnePaperRowAtZero)
{
    ProgramHome home;
    home.MakeDatabase();
    DatabaseManage db;
    EXPECT_EQ(db.GetPaperCount(), 0);
    db.UpdatePaperCount(25);
    EXPECT_EQ(home.Query(QStringLiteral("SELECT count(*), max(paperCount) FROM PaperManage;")),
              QStringLiteral("1|25"));
    EXPECT_EQ(db.GetPaperCount(), 25);
}

TEST(DatabaseManage, PaperCountWithoutRowsIsZeroAndUpdateAddsNone)
{
    ProgramHome home;
    home.MakeDatabase(QStringLiteral("DELETE FROM PaperManage;"));
    DatabaseManage db;
    EXPECT_EQ(db.GetPaperCount(), 0);
    // An update without an insert has no row to change, so the value 3 is lost and the table stays
    // empty.
    db.UpdatePaperCount(3);
    EXPECT_EQ(home.Query(QStringLiteral("SELECT count(*) FROM PaperManage;")), QStringLiteral("0"));
}

TEST(DatabaseManage, WaferRowsAreReadInOrderByColumnPosition)
{
    ProgramHome home;
    // Slots 4, 2, 17 are out of numeric order, so a result sorted by slot would fail. The table
    // has no run state, which reads as 0.
    home.MakeDatabase(QStringLiteral("INSERT INTO WaferPos VALUES (4, 6, 1), (2, 9, 0), (17, 3, 1);"));
    DatabaseManage db;
    EXPECT_EQ(WaferRows(db.GetWaferPos()), QStringLiteral("4|6|1|0\n2|9|0|0\n17|3|1|0"));
}

TEST(DatabaseManage, SetWaferPosDeletesEveryRowOfTheSlotAndStoresNothing)
{
    ProgramHome home;
    home.MakeDatabase(QStringLiteral(
        "INSERT INTO WaferPos VALUES (5, 6, 0), (3, 1, 1), (5, 7, 0), (12, 5, 1);"));
    DatabaseManage db;
    // Just the slot matters: both rows of slot 5 go, and the position and type passed along are
    // not written anywhere.
    db.SetWaferPos(WaferAttr{5, POS_CASS_3, 1, 0});
    EXPECT_EQ(home.Query(QStringLiteral("SELECT * FROM WaferPos ORDER BY rowid;")),
              QStringLiteral("3|1|1\n12|5|1"));

    // A slot without rows changes nothing.
    db.SetWaferPos(WaferAttr{20, POS_SAPARATE_PT, 0, 0});
    EXPECT_EQ(home.Query(QStringLiteral("SELECT count(*) FROM WaferPos;")), QStringLiteral("2"));
}

TEST(DatabaseManage, InsideCheckCountsOnlyPositionsInsideTheMachine)
{
    struct Case {
        const char *rows;
        bool inside;
    };
    // Positions 0, 2, 11 and 12 do not count as inside, alone or together. The last case shows
    // that a single inside row is enough, even after one that does not count.
    const Case cases[] = {
        {"", false},
        {"(1, 2, 0)", false},
        {"(1, 11, 0)", false},
        {"(1, 12, 0)", false},
        {"(1, 0, 0)", false},
        {"(1, 2, 0), (2, 11, 0), (3, 12, 1)", false},
        {"(1, 1, 0)", true},
        {"(1, 3, 0)", true},
        {"(1, 6, 1)", true},
        {"(1, 10, 1)", true},
        {"(1, 12, 0), (2, 7, 0)", true},
    };
    for (const Case &c : cases) {
        // A fresh home for each case keeps the rows of one from leaking into the next.
        ProgramHome home;
        const QString rows = QString::fromUtf8(c.rows);
        // Without rows no INSERT is built, since VALUES with nothing after it is not valid SQL.
        home.MakeDatabase(rows.isEmpty() ? QString()
                                         : QStringLiteral("INSERT INTO WaferPos VALUES %1;").arg(rows));
        DatabaseManage db;
        EXPECT_EQ(db.HasWaferInsideDevice(), c.inside) << "rows: " << c.rows;
    }
}

TEST(DatabaseManage, FileWithoutTablesReadsNothingAndGetsNoTable)
{
    ProgramHome home;
    // Makes the directory but no database file, which is what sets this case apart from the
    // missing directory below.
    ASSERT_TRUE(QDir().mkpath(home.DatabaseDir()));
    DatabaseManage db;

    // The SQLite driver creates the missing file on the first open.
    EXPECT_EQ(db.GetPaperCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(home.DatabaseFile()));
    db.UpdatePaperCount(8);
    db.SetWaferPos(WaferAttr{1, 1, 0, 0});
    EXPECT_TRUE(db.GetWaferPos().empty());
    EXPECT_FALSE(db.HasWaferInsideDevice());
    // With no table to read, no row claims the position, so it counts as free.
    EXPECT_TRUE(db.WaitPositionFree(POS_ZAZOZAREV_PT));
    EXPECT_EQ(home.Query(QStringLiteral("SELECT count(*) FROM sqlite_master;")), QStringLiteral("0"));
}

TEST(DatabaseManage, MissingDirectoryDoesNotOpenAndIsNotCreated)
{
    ProgramHome home;
    // A long pause would show if the wait slept instead of answering at once.
    DatabaseManage db(nullptr, 3, 20s);
    const auto start = Clock::now();
    EXPECT_EQ(db.GetPaperCount(), 0);
    db.UpdatePaperCount(8);
    db.SetWaferPos(WaferAttr{1, 1, 0, 0});
    EXPECT_TRUE(db.GetWaferPos().empty());
    EXPECT_FALSE(db.HasWaferInsideDevice());
    EXPECT_TRUE(db.WaitPositionFree(POS_ZAZOZAREV_PT));
    // A single pause is 20 s, so staying under 10 s means that no call slept.
    EXPECT_LT(Clock::now() - start, 10s);
    EXPECT_FALSE(QFileInfo::exists(home.DatabaseDir()));
}

TEST(DatabaseManage, WaitPositionFreeAnswersAtOnceForAFreePosition)
{
    ProgramHome home;
    // The wafer stands at 7, not at the position asked for, so an occupied neighbour must not
    // delay the answer.
    home.MakeDatabase(QStringLiteral("INSERT INTO WaferPos VALUES (1, 7, 0);"));
    DatabaseManage db(nullptr, 3, 20s);
    const auto start = Clock::now();
    EXPECT_TRUE(db.WaitPositionFree(POS_ZAZOZAREV_PT));
    EXPECT_LT(Clock::now() - start, 10s);
}

TEST(DatabaseManage, WaitPositionFreeGivesUpAfterItsLastTryAndPause)
{
    ProgramHome home;
    home.MakeDatabase(QStringLiteral("INSERT INTO WaferPos VALUES (1, 6, 0);"));
    DatabaseManage db(nullptr, 4, 50ms);
    const auto start = Clock::now();
    EXPECT_FALSE(db.WaitPositionFree(POS_ZAZOZAREV_PT));
    // 4 tries at 50 ms make 200 ms. Without the pause after the last try it would be 150 ms and
    // fail here.
    EXPECT_GE(Clock::now() - start, 200ms);
}

// A wait told to give up ends within a short slice of its pause, not at the
// end of a long pause, and before its tries run out; without the reason to
// give up it waits its full course.
TEST(DatabaseManage, WaitPositionFreeGivesUpAsSoonAsItIsTold)
{
    ProgramHome home;
    home.MakeDatabase(QStringLiteral("INSERT INTO WaferPos VALUES (1, 7, 0);"));
    // Left alone this wait would last 600 * 5 s, or 50 minutes, so an early end can only come from
    // the condition.
    DatabaseManage db(nullptr, 600, 5s);
    std::atomic<bool> pointless{false};
    std::thread teller([&pointless] {
        std::this_thread::sleep_for(200ms);
        pointless = true;
    });
    const auto start = Clock::now();
    EXPECT_FALSE(db.WaitPositionFree(POS_SAPARATE_PT, [&pointless] { return pointless.load(); }));
    const auto waited = Clock::now() - start;
    teller.join();
    // Less than the teller's 200 ms, because its sleep may begin before the clock is read. The
    // upper bound of 2 s is well inside the first 5 s pause.
    EXPECT_GE(waited, 150ms);
    EXPECT_LT(waited, 2s);

    // Already pointless: no pause at all. Never pointless: the whole wait.
    const auto again = Clock::now();
    EXPECT_FALSE(db.WaitPositionFree(POS_SAPARATE_PT, [] { return true; }));
    EXPECT_LT(Clock::now() - again, 1s);
    DatabaseManage shortWait(nullptr, 3, 50ms);
    const auto full = Clock::now();
    EXPECT_FALSE(shortWait.WaitPositionFree(POS_SAPARATE_PT, [] { return false; }));
    // 3 tries at 50 ms: a condition that stays false must not shorten the wait.
    EXPECT_GE(Clock::now() - full, 150ms);
}

TEST(DatabaseManage, WaitPositionFreeSeesThePositionFreedMeanwhile)
{
    ProgramHome home;
    home.MakeDatabase(QStringLiteral("INSERT INTO WaferPos VALUES (1, 6, 0), (2, 8, 1);"));
    DatabaseManage db(nullptr, 2000, 10ms);
    // SetWaferPos deletes the row of slot 1, which is what frees position 6. The other wafer, at
    // 8, stays and must not matter.
    std::thread freer([&db] {
        std::this_thread::sleep_for(200ms);
        db.SetWaferPos(WaferAttr{1, 0, 0, 0});
    });
    const auto start = Clock::now();
    EXPECT_TRUE(db.WaitPositionFree(POS_ZAZOZAREV_PT));
    // Shows that the wait really lasted until the row was gone. The 50 ms of slack cover the
    // freeing thread starting its sleep before the clock is read.
    EXPECT_GE(Clock::now() - start, 150ms);
    freer.join();
}

TEST(DatabaseManage, WaitPositionFreeDoesNotHoldTheDatabaseWhilePausing)
{
    ProgramHome home;
    home.MakeDatabase(QStringLiteral("INSERT INTO WaferPos VALUES (1, 6, 0);"));
    DatabaseManage db(nullptr, 1, 3s);
    std::atomic<bool> waiting{true};
    std::thread waiter([&] {
        EXPECT_FALSE(db.WaitPositionFree(POS_ZAZOZAREV_PT));
        waiting = false;
    });
    // By now the waiter has made its one try and is in its 3 s pause, with about 2.7 s to go.
    std::this_thread::sleep_for(300ms);
    const auto start = Clock::now();
    db.UpdatePaperCount(11);
    EXPECT_EQ(db.GetPaperCount(), 11);
    // If the wait kept the database locked, these statements would have to sit out the rest of the
    // pause and break the 2 s bound. The flag check after it confirms that the waiter was still
    // pausing.
    EXPECT_LT(Clock::now() - start, 2s);
    EXPECT_TRUE(waiting.load());
    waiter.join();
}

TEST(DatabaseManage, StatementsRunFromOtherThreadsWithoutConnectionWarnings)
{
    QtWarningCatcher catcher;
    ProgramHome home;
    home.MakeDatabase(QStringLiteral("INSERT INTO WaferPos VALUES (3, 6, 1), (4, 7, 0);"));
    DatabaseManage db;  // built here, used from other threads only

    int seenCount = -1;
    std::vector<WaferAttr> seenRows;
    std::thread worker([&] {
        db.UpdatePaperCount(12);
        // A plain variable is enough, as it is read after the join.
        seenCount = db.GetPaperCount();
        db.SetWaferPos(WaferAttr{3, 0, 0, 0});
        seenRows = db.GetWaferPos();
    });
    worker.join();
    EXPECT_EQ(seenCount, 12);
    EXPECT_EQ(WaferRows(seenRows), QStringLiteral("4|7|0|0"));
    EXPECT_EQ(home.Query(QStringLiteral("SELECT paperCount FROM PaperManage;")), QStringLiteral("12"));

    // Several threads at once, and the constructing thread in between.
    std::vector<std::thread> threads;
    std::atomic<int> wrongReads{0};
    // Every thread writes the same 100, so any other value read back is an error whatever the
    // interleaving. The wafer left at position 7 keeps the inside check true throughout.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&db, &wrongReads] {
            for (int i = 0; i < 20; ++i) {
                db.UpdatePaperCount(100);
                if (db.GetPaperCount() != 100)
                    ++wrongReads;
                if (!db.HasWaferInsideDevice())
                    ++wrongReads;
            }
        });
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(WaferRows(db.GetWaferPos()), QStringLiteral("4|7|0|0"));
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(wrongReads.load(), 0);
    // No connection outlives its statement.
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty())
        << QSqlDatabase::connectionNames().join(QLatin1Char(' ')).toStdString();
    // Comes after all threads have joined, so a warning from any of them is already in the list.
    EXPECT_TRUE(QtWarningCatcher::Messages().isEmpty())
        << QtWarningCatcher::Messages().join(QLatin1Char('\n')).toStdString();
}
