/*
 * Homes simulated axes through the driver's three entry points: home with its parameters in the
 * call, Home with those of the motor record, and allAxisHome for several axes at once. A run
 * switches the drive to mode 6, sets the parameters, starts, polls the status until it ends,
 * clears the status, zeroes the position and returns to mode 8. The cases check these kit calls,
 * the log lines and the homed mark of the record. They also cover a failure at the single steps
 * and a drive that never finishes.
 */
#include "DriverFixture.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

class Homing : public DriverFixture {
protected:
    void SetUp() override
    {
        DriverFixture::SetUp();
        // The axes are configured before the card is opened. Homing takes 1000 ms of simulated
        // time, about 20 ms at the fixture's speed, and ends at 1234.5, a value other than 0 so
        // that the later zeroing can be seen.
        for (int axis = 1; axis <= 4; ++axis) {
            gtssim::AxisSetup s;
            s.homingMs = 1000.0;
            s.homeOffset = 1234.5;
            gtssim::ConfigureAxis(axis, s);
        }
        Open({1, 2, 3, 4});
    }

    std::vector<std::string> PositionLines() const
    {
        // Picks the position lines by their wording, for cases that may log other things too.
        std::vector<std::string> out;
        for (const std::string &t : m_log.Texts())
            if (t.find("position after") != std::string::npos || t.find("location after") != std::string::npos)
                out.push_back(t);
        return out;
    }
};

// The order is part of the expectation: both positions are read where homing ended, then zeroed,
// then read again.
const std::vector<std::string> kFinishedAtOffset{
    "Encoder position after returning to zero: 1234.500000",
    "Plan location after returning to zero: 1234.500000",
    "Encoder position after clear(GTN_ZeroPos): 0.000000",
    "Plan location after clear(GTN_ZeroPos): 0.000000",
};

TEST_F(Homing, InterfaceHomeWithCallbacks)
{
    std::vector<int> before, after;
    // The two callbacks refuse different axes, 2 before homing and 3 after it, so one case covers
    // both refusals and a plain success on axis 1.
    m_drv.RegisterAxisPrevHomeCallBack([&before](int axis) {
        before.push_back(axis);
        return axis != 2;
    });
    m_drv.RegisterAxisAfterHomeCallBack([&after](int axis) {
        after.push_back(axis);
        return axis != 3;
    });
    EXPECT_EQ(1, m_drv.home(2, 10, 1, 0.5, 17));
    EXPECT_TRUE(gtssim::Journal().empty()) << "refused before homing";
    EXPECT_EQ(0, m_drv.home(1, 10, 1, 0.5, 17));
    EXPECT_EQ((std::vector<std::string>{"1,1,6", "1,1,8"}), Args("GTN_SetHomingMode"));
    // The method comes last in the call to home but directly after the axis in the kit call.
    EXPECT_EQ(std::vector<std::string>{"1,1,17,10,1,0.5,0,0"}, Args("GTN_SetEcatHomingPrm"));
    EXPECT_EQ(kFinishedAtOffset, m_log.Texts());
    EXPECT_EQ(8, gtssim::Axis(1).mode);
    EXPECT_TRUE(m_drv.IsHome(1));
    EXPECT_EQ(1, m_drv.home(3, 10, 1, 0.5, 17)) << "the after-homing veto turns it into failure";
    // The second callback is asked only once the axis has been homed and zeroed, so its refusal
    // changes the result but not the position.
    EXPECT_DOUBLE_EQ(0.0, gtssim::Axis(3).prfPos) << "homed all the same";
    EXPECT_EQ((std::vector<int>{2, 1, 3}), before);
    // Axis 2 is missing because a refused homing never gets as far as the second callback.
    EXPECT_EQ((std::vector<int>{1, 3}), after);
}

TEST_F(Homing, InterfaceHomeWatchesEvery200ms)
{
    // At normal speed 700 ms watched every 200 ms give about four or five reads; the bounds allow
    // for a slow machine but not for a loop without pauses.
    gtssim::SetTimeScale(1.0);
    gtssim::AxisSetup s = gtssim::AxisConfig(1);
    s.homingMs = 700.0;
    gtssim::ConfigureAxis(1, s);
    EXPECT_EQ(0, m_drv.home(1, 10, 1, 0.5, 17));
    const auto reads = Calls("GTN_GetEcatHomingStatus");
    // The journal folds equal calls into one entry with a repeat count, so the entries alone would
    // give too low a number.
    uint64_t n = 0;
    for (const auto &e : reads)
        n += e.repeat;
    EXPECT_GE(n, 2u);
    EXPECT_LE(n, 6u);
}

TEST_F(Homing, TableHomeUsesTheRecordAndMarksIt)
{
    // Every value is different, so each can be recognised in the kit call. The 9.0 of ReturnDec
    // does not appear there.
    MotorAttr m = Record(4);
    m.ReturnHomeMode(35);
    m.ReturnHomeStartVel(20.0);
    m.ReturnHomeEndVel(2.5);
    m.ReturnAcc(0.75);
    m.ReturnDec(9.0);
    m_drv.AddMotor(m);
    m_drv.AddMotor(Record(4)); // a second record of the axis is never used
    EXPECT_EQ(0, m_drv.Home(4, false));
    EXPECT_EQ(std::vector<std::string>{"1,4,35,20,2.5,0.75,0,0"}, Args("GTN_SetEcatHomingPrm"));
    EXPECT_TRUE((*m_drv.m_motorList)[0].IsHomed());
    // The first record of an axis is the one used and marked; a duplicate stays untouched.
    EXPECT_FALSE((*m_drv.m_motorList)[1].IsHomed());
    EXPECT_EQ(kFinishedAtOffset, PositionLines());
    EXPECT_EQ(std::vector<std::string>{"1,4,1"}, Args("GTN_ClrSts"));
    EXPECT_EQ(std::vector<std::string>{"1,4,1"}, Args("GTN_ZeroPos"));

    gtssim::ClearJournal();
    EXPECT_EQ(0, m_drv.Home(2, true));
    EXPECT_EQ(std::vector<std::string>{"1,2,1,0,0,0,0,0"}, Args("GTN_SetEcatHomingPrm"))
        << "no record: method 1 and zero speeds";
    // Homing an axis without a record does not create one.
    EXPECT_EQ(2u, m_drv.m_motorList->size());
}

struct HomingFailure {
    const char *function;
    // Calls of the function that succeed before the failure starts.
    int after;
    int result;
    std::vector<std::string> texts; // log lines other than the positions
};

// Readable and the same at every build (the default would print the
// record's bytes, pointers included, into the CTest name).
void PrintTo(const HomingFailure &c, std::ostream *os)
{
    *os << c.function << " fails after " << c.after << ", result " << c.result;
}

class HomingStep : public Homing, public ::testing::WithParamInterface<HomingFailure> {};

TEST_P(HomingStep, FailsOrGoesOn)
{
    const HomingFailure &c = GetParam();
    m_drv.AddMotor(Record(3));
    Fail(c.function, 3, c.after);
    EXPECT_EQ(c.result, m_drv.Home(3, true));
    std::vector<std::string> others;
    for (const std::string &t : m_log.Texts())
        if (t.find("position after") == std::string::npos && t.find("location after") == std::string::npos)
            others.push_back(t);
    EXPECT_EQ(c.texts, others);
    // The homed mark has to follow the result exactly, also where a step failed but homing went
    // on.
    EXPECT_EQ(c.result == 0, m_drv.QueryMotor(3).IsHomed());
}

// GTN_SetHomingMode is called twice in a run. Failing from the first call, it gives two lines,
// since the way back is tried as well; failing from the second, it gives one line and homing still
// succeeds. Failed parameter and start calls return 1 without a line, while failed clearing or
// zeroing is logged and does not change the result.
INSTANTIATE_TEST_SUITE_P(
    Steps, HomingStep,
    ::testing::Values(
        HomingFailure{"GTN_SetHomingMode", 0, 1,
                      {"function: Home -> GTN_SetHomingMode is error", "function: Home -> GTN_SetHomingMode is error"}},
        HomingFailure{"GTN_SetEcatHomingPrm", 0, 1, {}}, HomingFailure{"GTN_StartEcatHoming", 0, 1, {}},
        HomingFailure{"GTN_GetEcatHomingStatus", 0, 1, {"function: Home -> GTN_GetEcatHomingStatus is error"}},
        HomingFailure{"GTN_ClrSts", 0, 0, {"function:Home, GTN_ClrSts is error"}},
        HomingFailure{"GTN_ZeroPos", 0, 0, {"function:Home, GTN_ZeroPos is error"}},
        HomingFailure{"GTN_SetHomingMode", 1, 0, {"function: Home -> GTN_SetHomingMode is error"}}),
    [](const ::testing::TestParamInfo<HomingFailure> &info) {
        return std::string(info.param.function) + "_" + std::to_string(info.param.after);
    });

TEST_F(Homing, FailedPositionReadsOnlyDropTheirLines)
{
    // Each line comes from its own read: with one kind of read failing, the
    // other kind's lines remain, with their own values.
    struct Case {
        const char *failing;
        int axis;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"GTN_GetEncPos", 1,
         {"Plan location after returning to zero: 1234.500000", "Plan location after clear(GTN_ZeroPos): 0.000000"}},
        {"GTN_GetPrfPos", 2,
         {"Encoder position after returning to zero: 1234.500000",
          "Encoder position after clear(GTN_ZeroPos): 0.000000"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failing);
        LogDir log;
        DriverLog::getInstance()->SetLogDir(log.Path());
        // Removes the fault of the case before, otherwise both kinds of read would fail in the
        // second one.
        gtssim::ClearFaults();
        Fail(c.failing);
        EXPECT_EQ(0, m_drv.Home(c.axis, true));
        EXPECT_EQ(c.lines, log.Texts());
    }
    // The last case's LogDir object no longer exists here, so the logger is pointed back at the
    // fixture's own.
    DriverLog::getInstance()->SetLogDir(m_log.Path());
}

TEST_F(Homing, DriveThatNeverFinishesIsGivenUp)
{
    gtssim::AxisSetup s = gtssim::AxisConfig(2);
    s.homingNeverEnds = true;
    gtssim::ConfigureAxis(2, s);
    m_drv.SetHomingTimeout(std::chrono::milliseconds(300));
    const auto start = Clock::now();
    EXPECT_EQ(1, m_drv.Home(2, true));
    EXPECT_EQ(1, m_drv.home(2, 1, 1, 1, 1));
    // Two runs of 300 ms each end well below this limit, which is there to catch a wait that does
    // not end.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
    const auto texts = m_log.Texts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ("function: Home -> homing of axis 2 not finished within 300 ms, status 0, axis stopped", texts[0]);
}

TEST_F(Homing, GivenUpHomingStopsTheAxisAndLeavesItNotHomed)
{
    // Axis 2 was homed once; its next homing never finishes.
    m_drv.AddMotor(Record(2));
    // Homed successfully first, so that the mark checked below must have been removed and was not
    // merely never set.
    ASSERT_EQ(0, m_drv.Home(2, true));
    ASSERT_TRUE(m_drv.QueryMotor(2).IsHomed());
    gtssim::AxisSetup s = gtssim::AxisConfig(2);
    s.homingNeverEnds = true;
    gtssim::ConfigureAxis(2, s);
    m_drv.SetHomingTimeout(std::chrono::milliseconds(300));
    LogDir log;
    DriverLog::getInstance()->SetLogDir(log.Path());
    gtssim::ClearJournal();

    EXPECT_EQ(1, m_drv.Home(2, true));
    // The stop of this axis alone reached the controller, then the drive went
    // back to the mode for moves.
    EXPECT_EQ(std::vector<std::string>{"1,2,2"}, Args("GTN_Stop"));
    // Mode 8 is set again although homing failed, so the drive is not left in homing mode.
    EXPECT_EQ((std::vector<std::string>{"1,2,6", "1,2,8"}), Args("GTN_SetHomingMode"));
    const gtssim::AxisState state = gtssim::Axis(2);
    EXPECT_FALSE(state.homing);
    EXPECT_FALSE(state.moving);
    EXPECT_EQ(8, state.mode);
    EXPECT_FALSE(m_drv.QueryMotor(2).IsHomed()) << "the old reference is gone";
    EXPECT_EQ(std::vector<std::string>{"function: Home -> homing of axis 2 not finished within 300 ms, status 0, "
                                       "axis stopped"},
              log.Texts())
        << "one line, no position lines";
    // The axis was stopped somewhere on its way, so its position must not be declared zero.
    EXPECT_EQ(0u, gtssim::CallCount("GTN_ZeroPos"));

    // A later move meets a drive that is standing in the mode for moves.
    gtssim::ClearJournal();
    EXPECT_EQ(0, m_drv.AbsMove(2, 1000, 2.0, 1, 1, 50, true));
    EXPECT_EQ(0u, gtssim::CallCount("GTN_SetEcatAxisMode"));
    // 2.0 mm at 1000 pulses per mm: the drive accepts and completes an ordinary move after the
    // failed homing.
    EXPECT_DOUBLE_EQ(2000.0, gtssim::Axis(2).prfPos);

    // The interface's homing gives up the same way.
    gtssim::ClearJournal();
    EXPECT_EQ(1, m_drv.home(2, 1, 1, 1, 1));
    EXPECT_EQ(std::vector<std::string>{"1,2,2"}, Args("GTN_Stop"));
    EXPECT_FALSE(gtssim::Axis(2).homing);
    EXPECT_EQ(8, gtssim::Axis(2).mode);
    DriverLog::getInstance()->SetLogDir(m_log.Path());
}

TEST_F(Homing, AllAxesHomeAtOnce)
{
    // One after the other the homings would take at least 3 s, so less than 2.9 s shows that they
    // overlap, and at least 1.0 s that the call waits for them. At 50 times the speed the
    // difference would be too small to measure.
    gtssim::SetTimeScale(1.0);
    for (int axis : {1, 2, 3})
        m_drv.AddMotor(Record(axis));
    const auto start = Clock::now();
    EXPECT_EQ(0, m_drv.allAxisHome({1, 2, 3}, true));
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_GE(took, 1.0);
    EXPECT_LT(took, 2.9) << "three homings of 1 s each, side by side";
    for (int axis : {1, 2, 3})
        EXPECT_TRUE(m_drv.QueryMotor(axis).IsHomed()) << axis;
    // Three axes with four position lines each; lines of different axes may mix, so only their
    // number is checked.
    EXPECT_EQ(12u, PositionLines().size());
    // An empty list counts as success.
    EXPECT_EQ(0, m_drv.allAxisHome({}, true));
}

TEST_F(Homing, OneFailingAxisStillJoinsTheOthers)
{
    for (int axis : {1, 2, 3})
        m_drv.AddMotor(Record(axis));
    Fail("GTN_StartEcatHoming", 2);
    // One failed axis makes the whole call fail, so the caller has to look at the records to see
    // which axes were homed.
    EXPECT_EQ(1, m_drv.allAxisHome({1, 2, 3}, true));
    EXPECT_TRUE(m_drv.QueryMotor(1).IsHomed());
    EXPECT_FALSE(m_drv.QueryMotor(2).IsHomed());
    EXPECT_TRUE(m_drv.QueryMotor(3).IsHomed());
    // Mode 8 is set at the end of a run, so axis 3 had finished when the call returned despite the
    // failure of axis 2.
    EXPECT_EQ(8, gtssim::Axis(3).mode);
}

TEST_F(DriverFixture, AllAxisHomeOnAClosedCardStartsNothing)
{
    EXPECT_EQ(1, m_drv.allAxisHome({1, 2}, true));
    EXPECT_TRUE(gtssim::Journal().empty());
    // The single-axis homing does not look at the card state.
    EXPECT_EQ(1, m_drv.Home(1, true));
    // One call to enter homing and one to go back; the second is made even though the first has
    // failed.
    EXPECT_EQ(2u, gtssim::CallCount("GTN_SetHomingMode"));
}

} // namespace
