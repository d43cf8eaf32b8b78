/*
 * Runs the driver against the simulated controller and checks three things: what each call
 * returns, which kit calls it made with which arguments, and what it wrote to the log. A case
 * first arranges simulator state such as positions, forced status bits or injected faults, then
 * calls the driver and reads the journal, the simulated axis and the log directory. The journal is
 * empty once the card is open, and a case that adds kit calls of its own clears it again before
 * counting. Simulated time runs 50 times faster, except where a case sets the scale to 1.0 to
 * watch a move in progress. The last case uses the bare fixture, so its card is never opened.
 */
#include "DriverFixture.h"

#include <chrono>
#include <limits>

namespace {

class CardMove : public DriverFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it resets the simulator and points the logger at this
        // case's directory, and a reset after Open would discard the opened card.
        DriverFixture::SetUp();
        Open({1, 2, 3});
    }
};

TEST_F(CardMove, SendsProfileVelocityTargetAndMask)
{
    struct Case {
        int axis;
        int pulsesPerMm;
        double mm;
        const char *target;
        const char *mask;
    };
    // Targets are mm times pulses per mm with the fraction cut off, not rounded: 1.9 mm at 3
    // pulses is 5.7 and becomes 5. The mask has one bit per axis counted from bit 0, so axis 3
    // gives 4.
    const Case cases[] = {
        {2, 1000, 10.5, "1,2,10500", "1,2"},
        {1, 1000, 0.0004, "1,1,0", "1,1"},
        {3, 1000, -20.7, "1,3,-20700", "1,4"},
        {1, 3, 1.9, "1,1,5", "1,1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        // Args collects every matching call since the last clear, so without this the second case
        // would also see the first one's arguments.
        gtssim::ClearJournal();
        EXPECT_EQ(0, m_drv.AbsMove(c.axis, c.pulsesPerMm, c.mm, 0.5, 0.25, 20.0, true));
        const std::string ax = "1," + std::to_string(c.axis);
        // The closing 50 is not among the values handed to AbsMove, so a change of the driver's
        // own settings shows up here.
        EXPECT_EQ(std::vector<std::string>{ax + ",0.5,0.25,20,50"}, Args("GTN_SetTrapPrm"));
        EXPECT_EQ(std::vector<std::string>{ax + ",20"}, Args("GTN_SetVel"));
        EXPECT_EQ(std::vector<std::string>{c.target}, Args("GTN_SetPos"));
        EXPECT_EQ(std::vector<std::string>{c.mask}, Args("GTN_Update"));
        EXPECT_EQ(1u, gtssim::CallCount("GTN_PrfTrap"));
    }
    EXPECT_TRUE(m_log.Texts().empty());
    // Axis 3 still stands where the third case left it, because the fourth moves axis 1 only.
    EXPECT_DOUBLE_EQ(-20700.0, gtssim::Axis(3).prfPos);
}

TEST_F(CardMove, NotWaitingReturnsWhileTheAxisMoves)
{
    // 100 mm are 100000 pulses, at 10 pulses per ms about 10 s. Sped up 50 times that would be 0.2
    // s, no longer than the pauses, and the axis could be standing before it is queried.
    gtssim::SetTimeScale(1.0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, m_drv.AbsMove(1, 1000, 100.0, 0.5, 0.5, 10.0, false));
    // The pauses after the target and after the start, but no wait: the
    // move itself takes about 10 s.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_TRUE(m_drv.IsMoveing(1));
    EXPECT_FALSE(m_drv.IsMoveEnd(1));
    // A second move of the moving axis is refused.
    EXPECT_EQ(1, m_drv.AbsMove(1, 1000, 5.0, 0.5, 0.5, 10.0, false));
    EXPECT_EQ(std::vector<std::string>{"轴正在运动"}, m_log.Texts());
    m_drv.StopAllAxisMotion();
    // A mask of -1 has all bits set, so a single call reaches every axis.
    EXPECT_EQ(std::vector<std::string>{"1,-1,-1"}, Args("GTN_Stop"));
    EXPECT_TRUE(m_drv.IsMoveEnd(1));
}

TEST_F(CardMove, WaitMoveEndWaitsOutTheSettlingOfAnAxisOnItsTarget)
{
    gtssim::SetTimeScale(1.0);
    // Starts from the present configuration so that only the settling time changes.
    gtssim::AxisSetup settling = gtssim::AxisConfig(1);
    settling.settleMs = 300.0;
    gtssim::ConfigureAxis(1, settling);
    EXPECT_EQ(0, m_drv.AbsMove(1, 1000, 1.0, 10, 10, 100, false));
    // Past the end of its 20 ms profile the axis reads its target while
    // it still reports motion, and a move then is refused.
    while (m_drv.GetCurPos(1, 1000) != 1.0) {
    }
    // Guards the timing below: an axis that had already settled would let WaitMoveEnd return at
    // once, and the measured time would prove nothing.
    ASSERT_TRUE(m_drv.IsMoveing(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(0, m_drv.WaitMoveEnd(1));
    // Less than the configured 300 ms is asked for, because part of the settling has passed by the
    // time the clock starts.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_FALSE(m_drv.IsMoveing(1));
    // Accepted only because the wait lasted until the motion report ended; the empty log shows
    // that no refusal was written.
    EXPECT_EQ(0, m_drv.AbsMove(1, 1000, 0.0, 10, 10, 100, false));
    EXPECT_TRUE(m_log.Texts().empty());

    // An axis standing still answers at once; an unreadable status fails.
    EXPECT_EQ(0, m_drv.WaitMoveEnd(2));
    // The fault is limited to axis 2. Unlike the yes-or-no queries, WaitMoveEnd can report an
    // unreadable status, and it does so with 1 and a log line.
    Fail("GTN_GetSts", 2);
    EXPECT_EQ(1, m_drv.WaitMoveEnd(2));
    EXPECT_EQ(std::vector<std::string>{"function: WaitMoveEnd -> GTN_GetSts is error"}, m_log.Texts());
}

TEST_F(CardMove, VetoRefusesWithoutAKitCall)
{
    std::vector<std::pair<int, double>> asked;
    m_drv.RegisterAxisMoveSafeCallBack([&asked](int axis, double mm) {
        asked.emplace_back(axis, mm);
        return mm < 50.0;
    });
    gtssim::ClearJournal();
    EXPECT_EQ(1, m_drv.AbsMove(2, 1000, 60.0, 1, 1, 10, true));
    // The callback is asked before anything else, so a veto leaves neither a kit call nor a log
    // line.
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_TRUE(m_log.Texts().empty());
    EXPECT_EQ(0, m_drv.AbsMove(2, 1000, 40.0, 1, 1, 10, true));
    // The callback is given the target in mm, 60.0 and not 60000 pulses, and it is asked for
    // refused and accepted moves alike.
    EXPECT_EQ((std::vector<std::pair<int, double>>{{2, 60.0}, {2, 40.0}}), asked);
    m_drv.RegisterAxisMoveSafeCallBack(nullptr);
    EXPECT_EQ(0, m_drv.AbsMove(2, 1000, 60.0, 1, 1, 10, true)) << "an empty callback vetoes nothing";
}

TEST_F(CardMove, DisabledAxisAndWrongModeAndOversizedTarget)
{
    // Switched off through the kit and not through the driver, so AbsMove can learn of it only
    // from the controller.
    ASSERT_EQ(0, GTN_AxisOff(1, 2));
    EXPECT_EQ(1, m_drv.AbsMove(2, 1000, 1.0, 1, 1, 10, true));
    EXPECT_EQ(std::vector<std::string>{"轴未使能"}, m_log.Texts());

    // A drive left in homing mode is put back into the mode for moves.
    ASSERT_EQ(0, GTN_SetHomingMode(1, 3, 6));
    gtssim::ClearJournal();
    EXPECT_EQ(0, m_drv.AbsMove(3, 1000, 1.0, 1, 1, 10, true));
    EXPECT_EQ(std::vector<std::string>{"1,3,8"}, Args("GTN_SetEcatAxisMode"));

    gtssim::ClearJournal();
    // 3.0e6 mm at 1000 pulses are 3000000000 pulses, more than the 2147483647 a signed 32-bit
    // number holds. NaN has no pulse value at all and is refused at the same early point.
    EXPECT_EQ(1, m_drv.AbsMove(1, 1000, 3.0e6, 1, 1, 10, true));
    EXPECT_EQ(1, m_drv.AbsMove(1, 1000, std::numeric_limits<double>::quiet_NaN(), 1, 1, 10, true));
    EXPECT_TRUE(gtssim::Journal().empty()) << "refused before the card is touched";
    // The count includes the line about the disabled axis from the start of this case.
    EXPECT_EQ(3u, m_log.Texts().size());
}

TEST_F(CardMove, WaitAtTheTargetEndsInTheFirstPass)
{
    // 5000 pulses are 5.0 mm at 1000 pulses per mm, so the axis already stands on the target of
    // the move.
    gtssim::SetAxisPosition(1, 5000.0);
    EXPECT_EQ(0, m_drv.AbsMove(1, 1000, 5.0, 1, 1, 10, true));
    EXPECT_EQ(1u, gtssim::CallCount("GTN_GetPrfPos"));
    EXPECT_EQ(2u, gtssim::CallCount("GTN_GetSts")) << "the check before and one pass";
}

TEST_F(CardMove, FaultBitsAreReportedFirstSetFirst)
{
    struct Case {
        int32_t bits;
        const char *text;
    };
    // Rows with two bits fix the order of the checks: 0x2 | 0x20 must report only the driver
    // alarm, although the positive limit bit is set too. The single-bit rows show that the later
    // texts are reachable.
    const Case cases[] = {
        {0x2 | 0x20, "Driver alarm flag"},  {0x10 | 0x40, "跟随误差越限标志"},
        {0x20 | 0x100, "正限位触发标志"},   {0x40, "负限位触发标志"},
        {0x80 | 0x100, "IO平滑停止触发标志"}, {0x100, "IO急停触发标志"},
    };
    gtssim::SetTimeScale(1.0);
    double to = 0.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A directory for each case keeps the reports of earlier cases out of the count.
        LogDir log;
        DriverLog::getInstance()->SetLogDir(log.Path());
        gtssim::SetForcedStatus(1, c.bits);
        // Each case aims 1 mm further, otherwise every case after the first would start on its
        // target and not move.
        to += 1.0;
        // The wait goes on through the reports and ends at the target.
        EXPECT_EQ(0, m_drv.AbsMove(1, 1000, to, 10, 10, 100, true));
        const auto texts = log.Texts();
        ASSERT_FALSE(texts.empty());
        // Equal numbers mean that every line carries the expected text; how many passes the wait
        // takes is left open.
        EXPECT_EQ(texts.size(), log.Count(c.text)) << "one text per pass, no other";
    }
}

struct KitFailure {
    const char *function;
    // How many calls succeed before the failure starts, which selects one of several calls of the
    // same function.
    int after;
    const char *text; // empty: the move still succeeds
};

// Readable and the same at every build (the default would print the
// record's bytes, pointers included, into the CTest name).
void PrintTo(const KitFailure &c, std::ostream *os)
{
    *os << c.function << " fails after " << c.after;
}

class CardMoveFailure : public CardMove, public ::testing::WithParamInterface<KitFailure> {};

TEST_P(CardMoveFailure, LogsItsTextAndFails)
{
    const KitFailure &c = GetParam();
    // A first move leaves the axis in trapezoid mode with its parameters.
    ASSERT_EQ(0, m_drv.AbsMove(2, 1000, 1.0, 1, 1, 20, true));
    // Injected after the first move, so that the calls let through are counted from the second
    // one.
    Fail(c.function, -1, c.after);
    // The text decides the expected result too: a row without one expects success and an empty
    // log.
    const int expected = std::string(c.text).empty() ? 0 : 1;
    EXPECT_EQ(expected, m_drv.AbsMove(2, 1000, 3.0, 1, 1, 20, true));
    if (expected)
        EXPECT_EQ(std::vector<std::string>{c.text}, m_log.Texts());
    else
        EXPECT_TRUE(m_log.Texts().empty());
}

// GTN_GetSts has two rows because AbsMove reads the status at two places: with 0 the check before
// the move fails, with 1 that check passes and the wait fails, each with its own text. The two
// rows without a text fail calls that the second move can do without, since the first one has
// already set the mode.
INSTANTIATE_TEST_SUITE_P(
    Steps, CardMoveFailure,
    ::testing::Values(KitFailure{"GTN_GetEcatAxisMode", 0, ""}, KitFailure{"GTN_PrfTrap", 0, ""},
                      KitFailure{"GTN_GetSts", 0, "AbsMotion中的GTN_GetSts失败"},
                      KitFailure{"GTN_GetTrapPrm", 0, "SetPointMotionParam中的GTN_GetTrapPrm失败"},
                      KitFailure{"GTN_SetTrapPrm", 0, "GTN_SetTrapPrm is error"},
                      KitFailure{"GTN_SetVel", 0, "GTN_SetVel is error"},
                      KitFailure{"GTN_SetPos", 0, "GTN_SetPos is error"},
                      KitFailure{"GTN_Update", 0, "GTN_Update is error"},
                      KitFailure{"GTN_GetSts", 1, "GTN_GetSts is error"},
                      KitFailure{"GTN_GetPrfPos", 0, "function:GetCurPos, GTN_GetPrfPos is error"}),
    [](const ::testing::TestParamInfo<KitFailure> &info) {
        // The count is part of the name because GTN_GetSts occurs twice and test names within a
        // suite must differ.
        return std::string(info.param.function) + "_" + std::to_string(info.param.after);
    });

TEST_F(CardMove, PlannedPositionInMillimetres)
{
    gtssim::SetAxisPosition(2, 12500.0);
    struct Case {
        int pulsesPerMm;
        double expected;
    };
    // A factor of zero or below means no conversion: 12500 pulses stay 12500, where 1000 gives
    // 12.5 and 4 gives 3125. This also keeps 0 from being used as a divisor.
    for (const Case &c : {Case{1000, 12.5}, Case{0, 12500.0}, Case{-5, 12500.0}, Case{4, 3125.0}})
        EXPECT_DOUBLE_EQ(c.expected, m_drv.GetCurPos(2, c.pulsesPerMm)) << c.pulsesPerMm;
    Fail("GTN_GetPrfPos");
    // A failed read answers 0.0, the same as a real position of zero; only the log line tells them
    // apart.
    EXPECT_DOUBLE_EQ(0.0, m_drv.GetCurPos(2, 1000));
    EXPECT_EQ(std::vector<std::string>{"function:GetCurPos, GTN_GetPrfPos is error"}, m_log.Texts());
}

TEST_F(CardMove, StatusQueries)
{
    // The forced bits are added to the axis's own status, which is why it still counts as enabled
    // and standing below.
    gtssim::SetForcedStatus(1, 0x2 | 0x20 | 0x40);
    EXPECT_TRUE(m_drv.IsAxisError(1));
    EXPECT_TRUE(m_drv.IsAxisPaslimit(1));
    EXPECT_TRUE(m_drv.isAxisNagLimit(1));
    EXPECT_TRUE(m_drv.IsAxisEnable(1));
    EXPECT_TRUE(m_drv.IsMoveEnd(1));
    EXPECT_FALSE(m_drv.IsMoveing(1));
    EXPECT_FALSE(m_drv.IsAxisError(2));
    // The alarm bit in the status word does not by itself produce an error code.
    EXPECT_FALSE(m_drv.GetAxisErrorCode(1));
    EXPECT_FALSE(m_drv.IsHome(1));
    EXPECT_FALSE(m_drv.IsHoming(1));
    // A drive homing of its own: status 0 while it runs.
    gtssim::SetTimeScale(1.0);
    // Homing is started through the kit, so IsHoming has to ask the controller and cannot rely on
    // anything the driver remembers. At normal speed it is still running when queried.
    ASSERT_EQ(0, GTN_SetHomingMode(1, 2, 6));
    ASSERT_EQ(0, GTN_StartEcatHoming(1, 2));
    EXPECT_TRUE(m_drv.IsHoming(2));
    EXPECT_FALSE(m_drv.IsHome(2));
    m_drv.StopAllAxisMotion();
    // A failed status read answers as a word of 0.
    Fail("GTN_GetSts");
    // A word of 0 has no motion bit, so the axis counts as finished although nothing was read.
    // WaitMoveEnd treats the same failure as an error.
    EXPECT_TRUE(m_drv.IsMoveEnd(1));
    EXPECT_FALSE(m_drv.IsAxisEnable(1));
    EXPECT_FALSE(m_drv.isAxisNagLimit(1));
    Fail("GTN_GetEcatHomingStatus");
    EXPECT_FALSE(m_drv.IsHome(1));
    EXPECT_FALSE(m_drv.IsHoming(1));
    EXPECT_TRUE(m_log.Texts().empty());
}

TEST_F(CardMove, RemoteIo)
{
    gtssim::SetPoint({gtssim::PointKind::DigitalInput, 1, 5}, 1);
    gtssim::SetPoint({gtssim::PointKind::AnalogInput, 1, 2}, -321);
    EXPECT_EQ(0, m_drv.WriteIO(1, 7, 1));
    EXPECT_EQ(1, gtssim::GetPoint({gtssim::PointKind::DigitalOutput, 1, 7}));
    EXPECT_EQ(0, m_drv.WriteAO(2, 1, 2500));
    EXPECT_EQ(2500, gtssim::GetPoint({gtssim::PointKind::AnalogOutput, 2, 1}));
    EXPECT_EQ(1, m_drv.ReadDi(1, 5));
    // ReadDo answers from the analog input point set above, not from a digital output.
    EXPECT_EQ(-321, m_drv.ReadDo(1, 2));
    EXPECT_EQ(std::vector<std::string>{"2,1,1,2500"}, Args("GT_SetGLinkAo"));
    EXPECT_TRUE(m_log.Texts().empty());

    struct Case {
        const char *function;
        const char *text; // empty: no line
    };
    const Case cases[] = {{"GT_SetGLinkDoBit", "function:writeIO, GT_SetGLinkDoBit is error"},
                          {"GT_SetGLinkAo", "function:writeAO, GT_SetGLinkAo is error"},
                          {"GT_GetGLinkDiBit", "function:ReadIO, GT_GetGLinkDiBit is error"},
                          {"GT_GetGLinkAi", ""}};
    // All four functions fail from here on, and each driver call below meets its own fault.
    for (const Case &c : cases)
        Fail(c.function);
    EXPECT_EQ(1, m_drv.WriteIO(1, 7, 0));
    EXPECT_EQ(1, m_drv.WriteAO(2, 1, 7));
    EXPECT_EQ(0, m_drv.ReadDi(1, 5));
    EXPECT_EQ(0, m_drv.ReadDo(1, 2));
    // Four failures but three lines: the analog read fails silently and answers 0.
    EXPECT_EQ((std::vector<std::string>{cases[0].text, cases[1].text, cases[2].text}), m_log.Texts());
    // The failed write tried to store 0, so the 1 from the first write shows that the output was
    // left alone.
    EXPECT_EQ(1, gtssim::GetPoint({gtssim::PointKind::DigitalOutput, 1, 7}));
}

TEST_F(CardMove, OutputVetoSeesBitAndValue)
{
    std::vector<std::pair<int, unsigned char>> asked;
    m_drv.RegisterSetIoSageCallBack([&asked](int bit, unsigned char value) {
        asked.emplace_back(bit, value);
        return value == 0;
    });
    gtssim::ClearJournal();
    // Bit and value differ from module 3, so the recorded pairs show that the callback is told the
    // bit and the value but not the module.
    EXPECT_EQ(1, m_drv.WriteIO(3, 9, 1));
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_EQ(0, gtssim::GetPoint({gtssim::PointKind::DigitalOutput, 3, 9}));
    EXPECT_EQ(0, m_drv.WriteIO(3, 9, 0));
    EXPECT_EQ((std::vector<std::pair<int, unsigned char>>{{9, 1}, {9, 0}}), asked);
    EXPECT_TRUE(m_log.Texts().empty());
}

} // namespace

// Closed card: answers without the kit, except the negative-limit query and
// the calls that never look at the card state.
TEST_F(DriverFixture, ClosedCardAnswers)
{
    EXPECT_DOUBLE_EQ(0.0, m_drv.GetCurPos(1, 1000));
    EXPECT_DOUBLE_EQ(0.0, m_drv.GetCurPos(1));
    // Both forms of GetCurPos log the closed card, one line each.
    EXPECT_EQ(std::vector<std::string>(2, "function:GetCurPos, device is not open"), m_log.Texts());
    EXPECT_FALSE(m_drv.IsHome(1));
    EXPECT_FALSE(m_drv.IsHoming(1));
    EXPECT_FALSE(m_drv.IsMoveing(1));
    // With the card closed an axis is neither moving nor finished, so the two queries are not
    // opposites of each other.
    EXPECT_FALSE(m_drv.IsMoveEnd(1));
    EXPECT_FALSE(m_drv.IsAxisEnable(1));
    EXPECT_FALSE(m_drv.IsAxisError(1));
    EXPECT_FALSE(m_drv.IsAxisPaslimit(1));
    EXPECT_EQ(1, m_drv.home(1, 1, 1, 1, 1));
    // Has to stand before the negative-limit query, which does reach the kit and would fill the
    // journal.
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_FALSE(m_drv.isAxisNagLimit(1));
    EXPECT_EQ(1u, gtssim::CallCount("GTN_GetSts"));
    // Moves, I/O and the stop reach the (closed) kit and fail there.
    EXPECT_EQ(1, m_drv.WriteIO(1, 1, 1));
    EXPECT_EQ(1, m_drv.AbsMove(1, 1000, 1.0, 1, 1, 1, true));
    m_drv.StopAllAxisMotion();
    EXPECT_EQ(1u, gtssim::CallCount("GTN_Stop"));
    EXPECT_EQ(1u, gtssim::CallCount("GT_SetGLinkDoBit"));
}
