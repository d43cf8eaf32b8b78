/*
 * Runs the motor driver against the simulated card and checks how its table of axis records steers
 * lookups, position reads and moves. A test fills the table, acts on the driver, then reads the
 * card calls from the simulator's journal and the error texts from the log. The plain fixture
 * leaves the card closed, while AxisTable opens axes 1 to 3 first. A record supplies the pulses
 * per mm and the motion parameters of its axis, and what happens without one depends on the call.
 */
#include "DriverFixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Two records may share an axis, and a lookup returns the first: 1000, not 250. An unknown axis
// yields a default record that also says 1000 pulses, so only its axis id of -1 tells the two
// apart.
TEST_F(DriverFixture, TableLookups)
{
    EXPECT_EQ(0, m_drv.AddMotor(Record(3, 1000, 1, 1, 10)));
    EXPECT_EQ(0, m_drv.AddMotor(Record(3, 250, 2, 2, 20)));
    EXPECT_EQ(0, m_drv.AddMotor(Record(5)));
    EXPECT_EQ(1000, m_drv.QueryMotor(3).PulseTo1mm()) << "the first record of an axis";
    const MotorAttr none = m_drv.QueryMotor(4);
    EXPECT_EQ(-1, none.AxisId());
    EXPECT_EQ(1000, none.PulseTo1mm());
    EXPECT_DOUBLE_EQ(1000.0, none.PositiveLimit());

    gtssim::ClearJournal();
    // These three calls answer 0 but change neither the table nor the card: three records remain
    // and axis 3 still reads 1000. The table changes through AddMotor, ClearAllAxis or the list
    // itself.
    EXPECT_EQ(0, m_drv.DeleteMotor(3));
    EXPECT_EQ(0, m_drv.ModifyMotor(Record(3, 7)));
    EXPECT_EQ(0, m_drv.RelmoveMulti({3}, {1.0}, true));
    EXPECT_EQ(3u, m_drv.m_motorList->size());
    EXPECT_EQ(1000, m_drv.QueryMotor(3).PulseTo1mm());
    EXPECT_TRUE(gtssim::Journal().empty());

    // The program refills the table through the pointer.
    m_drv.m_motorList->clear();
    m_drv.m_motorList->push_back(Record(4));
    EXPECT_EQ(4, m_drv.QueryMotor(4).AxisId());
    m_drv.ClearAllAxis();
    EXPECT_TRUE(m_drv.m_motorList->empty());
}

class AxisTable : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        Open({1, 2, 3});
    }
};

// With 1000 pulses per mm, 12500 pulses read as 12.5 mm. A scale of 0 and a missing record both
// give the raw pulses, so the default record's 1000 is not applied here.
TEST_F(AxisTable, PositionsWithTheTableScale)
{
    m_drv.AddMotor(Record(1, 1000));
    m_drv.AddMotor(Record(2, 0));
    for (int axis : {1, 2, 3})
        gtssim::SetAxisPosition(axis, 12500.0);
    struct Case {
        int axis;
        double mm;
    };
    for (const Case &c : {Case{1, 12.5}, Case{2, 12500.0}, Case{3, 12500.0}}) {
        EXPECT_DOUBLE_EQ(c.mm, m_drv.GetCurPos(c.axis)) << c.axis;
        // The 99 has no influence: the scale comes from the table.
        EXPECT_DOUBLE_EQ(c.mm, m_drv.GetCurEncoderPos(c.axis, 99)) << c.axis;
    }
    EXPECT_DOUBLE_EQ(12.5, static_cast<IGugaoDriver &>(m_drv).GetCurPos(1, 1000)) << "the base overload stays";
    // Both failed reads return 0.0, which is also a valid position; only the profile read leaves a
    // log text.
    Fail("GTN_GetAxisEncPos");
    EXPECT_DOUBLE_EQ(0.0, m_drv.GetCurEncoderPos(1, 0));
    EXPECT_TRUE(m_log.Texts().empty()) << "a failed encoder read is silent";
    Fail("GTN_GetPrfPos");
    EXPECT_DOUBLE_EQ(0.0, m_drv.GetCurPos(1));
    EXPECT_EQ(std::vector<std::string>{"function:GetCurPos, GTN_GetPrfPos is error"}, m_log.Texts());
}

TEST_F(AxisTable, MultiMoveStartsAllAxesTogether)
{
    m_drv.AddMotor(Record(1, 1000, 0.5, 0.25, 40));
    m_drv.AddMotor(Record(3, 1000, 2, 3, 60));
    // Axis 2 has no record: it moves with what an earlier move left.
    ASSERT_EQ(0, m_drv.AbsMove(2, 1000, 0.1, 1, 1, 25, true));
    gtssim::ClearJournal();
    m_drv.RegisterAxisMoveSafeCallBack([](int, double) { return false; });
    // Targets are pulses even though the records have a scale, and the fraction is cut toward
    // zero: -20.7 becomes -20, not -21. The callback would refuse any move it was asked about, so
    // the 0 shows that it is not consulted.
    EXPECT_EQ(0, m_drv.AbsmoveMulti({1, 3, 2}, {1000.9, -20.7, 300.0}, true));
    EXPECT_EQ((std::vector<std::string>{"1,1,1000", "1,3,-20", "1,2,300"}), Args("GTN_SetPos"))
        << "pulses, truncated, no scale; no move veto";
    EXPECT_EQ((std::vector<std::string>{"1,1,0.5,0.25,40,50", "1,3,2,3,60,50"}), Args("GTN_SetTrapPrm"))
        << "axis 2 has no record and keeps its parameters";
    EXPECT_EQ((std::vector<std::string>{"1,1,40", "1,3,60"}), Args("GTN_SetVel"));
    // One update starts all axes through a bit mask in which axis n is bit n - 1: 1 + 2 + 4 = 7.
    EXPECT_EQ(std::vector<std::string>{"1,7"}, Args("GTN_Update"));
    EXPECT_FALSE(m_drv.IsMoveing(1));
    EXPECT_DOUBLE_EQ(1000.0, gtssim::Axis(1).prfPos);
    EXPECT_DOUBLE_EQ(-20.0, gtssim::Axis(3).prfPos);
    EXPECT_TRUE(m_log.Texts().empty());
}

TEST_F(AxisTable, MultiMoveRefusals)
{
    m_drv.AddMotor(Record(1));
    m_drv.AddMotor(Record(2));
    gtssim::ClearJournal();
    // Three axes with two targets are refused before any card call, and without a log text.
    EXPECT_EQ(1, m_drv.AbsmoveMulti({1, 2, 3}, {1.0, 2.0}, true));
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_TRUE(m_log.Texts().empty());

    // One failing card call and the log text it must cause. after is the number of calls let
    // through first: in the last case the status check before the move passes and the one after
    // the start fails. GTN_Update takes a mask and not an axis, hence its -1.
    struct Case {
        const char *function;
        int axis;
        int after;
        const char *text;
    };
    const Case cases[] = {
        {"GTN_GetSts", 2, 0, "AbsMotion中的GTN_GetSts失败"},
        {"GTN_GetTrapPrm", 2, 0, "SetPointMotionParam中的GTN_GetTrapPrm失败"},
        {"GTN_SetTrapPrm", 2, 0, "GTN_SetTrapPrm is error"},
        {"GTN_SetVel", 2, 0, "GTN_SetVel is error"},
        {"GTN_SetPos", 2, 0, "function: AbsmoveMulti -> GTN_SetPos is error"},
        {"GTN_Update", -1, 0, "function: AbsmoveMulti -> GTN_Update is error"},
        {"GTN_GetSts", 1, 1, "function: AbsmoveMulti -> GTN_GetSts is error"},
    };
    double to = 0.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A separate log for each case, so the exact comparison sees only the text of that case.
        LogDir log;
        DriverLog::getInstance()->SetLogDir(log.Path());
        gtssim::ClearFaults();
        Fail(c.function, c.axis, c.after);
        // A new target each round, so the axes have a distance to travel even if the last round
        // moved them.
        to += 100.0;
        EXPECT_EQ(1, m_drv.AbsmoveMulti({1, 2}, {to, to}, true));
        EXPECT_EQ(std::vector<std::string>{c.text}, log.Texts());
        gtssim::ClearFaults();
        // A case that fails after the start leaves the axes running, so the next one must wait for
        // them. The faults are cleared first because this poll needs working card calls.
        while (m_drv.IsMoveing(1) || m_drv.IsMoveing(2)) {
        }
    }
    // The last case's log directory is gone by now, so logging returns to the fixture's.
    DriverLog::getInstance()->SetLogDir(m_log.Path());
    ASSERT_EQ(0, GTN_AxisOff(1, 2));
    EXPECT_EQ(1, m_drv.AbsmoveMulti({1, 2}, {5.0, 5.0}, false));
    EXPECT_EQ(std::vector<std::string>{"轴未使能"}, m_log.Texts());
    // 3.0e9 pulses do not fit a signed 32-bit position, whose limit is 2147483647, so the move is
    // refused although axis 1 is enabled.
    EXPECT_EQ(1, m_drv.AbsmoveMulti({1}, {3.0e9}, false));
}

TEST_F(DriverFixture, ClosedCardPositionAnswersBeforeTheTableIsRead)
{
    // While the card is closed the program may be refilling the table (the
    // facade does so before every opening), so the position read must not
    // walk it. With no table at all, a read that looked first would crash.
    m_drv.AddMotor(Record(1, 1000));
    std::vector<MotorAttr> *table = m_drv.m_motorList;
    m_drv.m_motorList = nullptr;
    const double mm = m_drv.GetCurPos(1);
    // Put back before the checks, so the driver has its table again whatever they find.
    m_drv.m_motorList = table;
    EXPECT_DOUBLE_EQ(0.0, mm);
    EXPECT_EQ(std::vector<std::string>{"function:GetCurPos, device is not open"}, m_log.Texts());
    EXPECT_TRUE(gtssim::Journal().empty());
}

TEST_F(DriverFixture, MultiMoveOnAClosedCard)
{
    EXPECT_EQ(1, m_drv.AbsmoveMulti({1}, {1.0}, true));
    EXPECT_TRUE(gtssim::Journal().empty());
}

// The current position and the distance are added in mm before the callback is asked: 5000 pulses
// are 5.0 mm, plus 2.5 gives 7.5 mm, which goes out as 7500 pulses.
TEST_F(AxisTable, RelativeMoveGoesThroughTheVetoedMove)
{
    m_drv.AddMotor(Record(2, 1000, 0.5, 0.5, 30));
    m_drv.AddMotor(Record(3, 0));
    gtssim::SetAxisPosition(2, 5000.0);
    std::vector<double> asked;
    bool allow = true;
    m_drv.RegisterAxisMoveSafeCallBack([&](int, double mm) {
        asked.push_back(mm);
        return allow;
    });
    EXPECT_EQ(0, m_drv.Relmove(2, 2.5, true));
    ASSERT_EQ(1u, asked.size());
    EXPECT_DOUBLE_EQ(7.5, asked[0]);
    EXPECT_EQ(std::vector<std::string>{"1,2,7500"}, Args("GTN_SetPos"));
    EXPECT_EQ(std::vector<std::string>{"1,2,0.5,0.5,30,50"}, Args("GTN_SetTrapPrm"));

    allow = false;
    EXPECT_EQ(1, m_drv.Relmove(2, 1.0, true));
    EXPECT_EQ(1, m_drv.Relmove(1, 1.0, true)) << "no record";
    EXPECT_TRUE(m_log.Texts().empty());
    allow = true;
    EXPECT_EQ(1, m_drv.Relmove(3, 1.0, true)) << "no scale";
    EXPECT_EQ(1u, m_log.Texts().size());
    Fail("GTN_GetPrfPos");
    EXPECT_EQ(1, m_drv.Relmove(2, 1.0, true));
    EXPECT_EQ("GTN_GetPrfPos is error", m_log.Texts().back());
    // Only the first move and the vetoed one reached the callback. A missing record, a missing
    // scale and a failed position read each stop the move earlier.
    EXPECT_EQ(2u, asked.size());
}

// Axis 2 fails, so axis 3 is never cleared. The log text is the only sign of it that is checked
// here.
TEST_F(AxisTable, ResetStopsAtTheFirstFailure)
{
    Fail("GTN_ClrSts", 2);
    gtssim::ClearJournal();
    m_drv.ResetAxisErr({1, 2, 3});
    EXPECT_EQ((std::vector<std::string>{"1,1,1", "1,2,1"}), Args("GTN_ClrSts"));
    EXPECT_EQ(std::vector<std::string>{"GTN_ClrSts is error"}, m_log.Texts());
}

TEST_F(AxisTable, GetCurPosTakesTurns)
{
    m_drv.AddMotor(Record(1, 1000));
    gtssim::SetAxisPosition(1, 2000.0);
    // Each position read of the kit lingers 20 ms: reads of GetCurPos that
    // did not take turns would be inside the kit together.
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    gtssim::SetCallHook("GTN_GetPrfPos", [&] {
        const int now = ++inside;
        int seen = most.load();
        // Raises most to now unless another thread has stored a higher value. A failed exchange
        // reloads seen, so the comparison is made again with the latest number.
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        --inside;
    });
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            // Holds the threads back until all six exist, so that their reads really compete.
            while (!go) {
            }
            for (int i = 0; i < 2; ++i)
                if (m_drv.GetCurPos(1) != 2.0)
                    ++wrong;
        });
    go = true;
    for (auto &t : threads)
        t.join();
    // The hook refers to local variables of this test, so it must be removed before they go out of
    // scope.
    gtssim::SetCallHook("GTN_GetPrfPos", nullptr);
    EXPECT_EQ(0, wrong.load());
    EXPECT_EQ(1, most.load()) << "position reads overlapped";
    // 6 threads with 2 reads each.
    EXPECT_EQ(12u, gtssim::CallCount("GTN_GetPrfPos"));
}

} // namespace
