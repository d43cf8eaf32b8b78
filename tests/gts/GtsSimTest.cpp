/*
 * Exercises the simulated motion controller through the same C calls a driver would make, and
 * checks the outcome through the gtssim side: axis state, I/O points, journal and faults. The
 * calls carry no handle, so the tests share one controller and the fixture resets it around each
 * of them. A motion test configures the axis, brings the controller and bus up, readies the axis,
 * sets a target, starts it with GTN_Update and polls the status until the moving bit drops. Time
 * is real time, sped up by SetTimeScale where a profile would take too long.
 */
#include "gts.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdlib.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int16_t kCore = 1;

// Shared start-up, motion and polling steps for the tests below. The helpers are static because
// the state they work on lives in the simulator, not in the fixture.
class GtsSim : public ::testing::Test {
protected:
    // Axis setups, plant rules, faults and journal entries outlive a test unless they are reset,
    // and would then change the next test's results.
    void SetUp() override { gtssim::Reset(); }
    void TearDown() override { gtssim::Reset(); }

    // Opens the controller, then starts the bus and the remote I/O in the order the simulator
    // accepts. Axis setups, rules and positions given before this call stay in force. A failed
    // ASSERT leaves this helper but not the test that called it.
    static void BringUp()
    {
        ASSERT_EQ(0, GTN_Open(5, 1));
        ASSERT_EQ(0, GTN_InitEcatComm(kCore));
        // The bus must report ready on the first poll here, so a test that raises the number of
        // polls needed has to run these steps itself.
        int16_t ready = 0;
        ASSERT_EQ(0, GTN_IsEcatReady(kCore, &ready));
        ASSERT_EQ(1, ready);
        ASSERT_EQ(0, GTN_StartEcatComm(kCore));
        ASSERT_EQ(0, GT_GLinkInit(0));
    }

    // Servo on, mode 8, trapezoid profile with the given speed (pulse/ms)
    // and acceleration (pulse/ms^2).
    static void ReadyAxis(int16_t axis, double vel, double acc, double dec = 0.0)
    {
        ASSERT_EQ(0, GTN_AxisOn(kCore, axis));
        ASSERT_EQ(0, GTN_SetEcatAxisMode(kCore, axis, GTS_MODE_POSITION));
        ASSERT_EQ(0, GTN_PrfTrap(kCore, axis));
        // Without a dec both ramps use acc: ReadyAxis(3, 12.5, 0.25) sends 0.25,0.25,0,0, while
        // ReadyAxis(1, 10.0, 0.01, 0.001) slows down ten times more gently than it speeds up.
        TTrapPrm prm{acc, dec > 0.0 ? dec : acc, 0.0, 0};
        ASSERT_EQ(0, GTN_SetTrapPrm(kCore, axis, &prm));
        ASSERT_EQ(0, GTN_SetVel(kCore, axis, vel));
    }

    // EXPECT is used because gtest's ASSERT macros need a function returning void. A failed read
    // therefore marks the test as failed, and the caller still gets a value.
    static int32_t Status(int16_t axis)
    {
        int32_t sts = 0;
        EXPECT_EQ(0, GTN_GetSts(kCore, axis, &sts, 1, nullptr));
        return sts;
    }

    static double PrfPos(int16_t axis)
    {
        double pos = 0.0;
        EXPECT_EQ(0, GTN_GetPrfPos(kCore, axis, &pos, 1, nullptr));
        return pos;
    }

    // Polls about once a millisecond until the moving bit clears, and returns false once the bound
    // has passed. The bound is real time whatever the time scale. Settling also counts as moving,
    // so it must allow for the settle time as well as the profile.
    static bool WaitStopped(int16_t axis, std::chrono::milliseconds bound)
    {
        const auto end = Clock::now() + bound;
        while (Clock::now() < end) {
            if (!(Status(axis) & GTS_STS_MOVING))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    static std::vector<gtssim::JournalEntry> Calls(const std::string &function)
    {
        return gtssim::JournalOf(function);
    }
};

// Relies on SetUp having left the controller closed. Even GTN_Close has to fail here, as there is
// nothing to close.
TEST_F(GtsSim, ClosedControllerRefusesEveryCall)
{
    int32_t sts = 0;
    double pos = 0.0;
    uint8_t bit = 0;
    EXPECT_NE(0, GTN_Reset(kCore));
    EXPECT_NE(0, GTN_InitEcatComm(kCore));
    EXPECT_NE(0, GTN_AxisOn(kCore, 1));
    EXPECT_NE(0, GTN_GetSts(kCore, 1, &sts, 1, nullptr));
    EXPECT_NE(0, GTN_GetPrfPos(kCore, 1, &pos, 1, nullptr));
    EXPECT_NE(0, GT_GLinkInit(0));
    EXPECT_NE(0, GT_GetGLinkDiBit(1, 0, &bit));
    EXPECT_NE(0, GTN_Close());
}

// Opening twice without a close in between, and terminating a bus that was never started, both
// have to count as success.
TEST_F(GtsSim, ReopenAndTerminateWithoutBusSucceed)
{
    ASSERT_EQ(0, GTN_Open(5, 1));
    EXPECT_EQ(0, GTN_TerminateEcatComm(kCore));
    EXPECT_EQ(0, GTN_Open(5, 1));
    EXPECT_EQ(0, GTN_Reset(kCore));
    EXPECT_TRUE(gtssim::Controller().open);
    EXPECT_EQ(0, GTN_Close());
    EXPECT_FALSE(gtssim::Controller().open);
}

TEST_F(GtsSim, BusReadyAfterConfiguredPolls)
{
    struct Case {
        int readyAfter;
        int polls;
        int16_t expectReady;
    };
    // The pair of rows with 3 pins the boundary: two polls are not enough, the third is. A
    // readyAfter of -1 means the bus never gets ready, for which 25 polls stand in.
    const Case cases[] = {{1, 1, 1}, {3, 2, 0}, {3, 3, 1}, {-1, 25, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.readyAfter);
        // The polls of the previous case would otherwise count towards this one.
        gtssim::Reset();
        gtssim::SetEcatReadyAfter(c.readyAfter);
        ASSERT_EQ(0, GTN_Open(5, 1));
        ASSERT_EQ(0, GTN_InitEcatComm(kCore));
        // Starts at a value that is neither ready nor not ready, so a call that leaves it
        // untouched cannot pass for a 0.
        int16_t ready = -1;
        for (int i = 0; i < c.polls; ++i)
            ASSERT_EQ(0, GTN_IsEcatReady(kCore, &ready));
        EXPECT_EQ(c.expectReady, ready);
        // Starting the bus has to be refused until a poll has reported ready, and a refused start
        // must leave busRunning false.
        EXPECT_EQ(c.expectReady == 1, GTN_StartEcatComm(kCore) == 0);
        EXPECT_EQ(c.expectReady == 1, gtssim::Controller().busRunning);
    }
}

TEST_F(GtsSim, LoadConfigNeedsReadableFile)
{
    ASSERT_EQ(0, GTN_Open(5, 1));
    char dir[] = "/tmp/gts_cfg_XXXXXX";
    // A fresh private directory guarantees that the file does not exist yet, which the first load
    // needs in order to fail.
    ASSERT_NE(nullptr, mkdtemp(dir));
    const std::string path = std::string(dir) + "/gtn_core1.cfg";
    EXPECT_NE(0, GTN_LoadConfig(kCore, path.c_str()));
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the next load reads it.
    std::ofstream(path) << "# test\n";
    EXPECT_EQ(0, GTN_LoadConfig(kCore, path.c_str()));
    EXPECT_EQ(path, gtssim::Controller().configPath);
    // rmdir removes empty directories only, so the file has to go first.
    std::remove(path.c_str());
    rmdir(dir);
}

TEST_F(GtsSim, ServoEnablesAfterConfiguredTries)
{
    gtssim::AxisSetup late;
    // Counts GTN_AxisOn calls: the first two leave the servo off and the third turns it on. With
    // -1 it never comes on.
    late.enableAfter = 3;
    gtssim::AxisSetup never;
    never.enableAfter = -1;
    gtssim::ConfigureAxis(2, late);
    gtssim::ConfigureAxis(3, never);
    BringUp();
    // The fourth round shows that a late servo stays on once enabled. GTN_AxisOn returns 0 in all
    // rounds, even for axis 3, so the status bit alone tells whether the servo is on.
    for (int i = 1; i <= 4; ++i) {
        for (int16_t axis : {1, 2, 3})
            ASSERT_EQ(0, GTN_AxisOn(kCore, axis));
        EXPECT_TRUE(Status(1) & GTS_STS_SERVO_ON);
        EXPECT_EQ(i >= 3, (Status(2) & GTS_STS_SERVO_ON) != 0) << i;
        EXPECT_FALSE(Status(3) & GTS_STS_SERVO_ON);
    }
    ASSERT_EQ(0, GTN_AxisOff(kCore, 1));
    EXPECT_FALSE(Status(1) & GTS_STS_SERVO_ON);
}

TEST_F(GtsSim, MoveTakesItsProfileTime)
{
    BringUp();
    // 10 pulse/ms with 0.1 pulse/ms^2: 100 ms up, 100 ms down, 9900 ms
    // cruise over 100000 pulses, 10100 ms in all; at scale 10, 1010 ms.
    gtssim::SetTimeScale(10.0);
    ReadyAxis(1, 10.0, 0.1);
    ASSERT_EQ(0, GTN_SetPos(kCore, 1, 100000));
    const auto start = Clock::now();
    ASSERT_EQ(0, GTN_Update(kCore, 1 << 0));
    EXPECT_TRUE(Status(1) & GTS_STS_MOVING);
    // 250 ms at scale 10 are 2500 ms of profile: 500 pulses in the ramp and 2400 ms at 10
    // pulse/ms, about 24500. The bounds are kept wide because a sleep may last longer than asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const double mid = PrfPos(1);
    EXPECT_GT(mid, 2000.0);
    EXPECT_LT(mid, 100000.0);
    ASSERT_TRUE(WaitStopped(1, std::chrono::seconds(5)));
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // The clock was read before GTN_Update, so the measured time cannot be shorter than the
    // profile. The 1500 ms above it are slack for a busy machine.
    EXPECT_GE(took, 1010.0);
    EXPECT_LT(took, 1010.0 + 1500.0);
    EXPECT_DOUBLE_EQ(100000.0, PrfPos(1));
    double enc = 0.0;
    ASSERT_EQ(0, GTN_GetAxisEncPos(kCore, 1, &enc, 1, nullptr));
    EXPECT_DOUBLE_EQ(100000.0, enc);
}

TEST_F(GtsSim, FinishedMoveStandsExactlyOnItsTarget)
{
    // The driver waits until the planned position equals the target, so a
    // move must not end a rounding error short of it, whatever the profile.
    BringUp();
    // The longest move, about 1.25 million pulses at 50 pulse/ms, takes some 25 s of profile and
    // so about 25 ms here.
    gtssim::SetTimeScale(1000.0);
    struct Case { double vel, acc, dec; int32_t target; } cases[] = {
        {3.7, 0.37, 0.29, 5000},
        {12.3, 0.7, 1.9, -12345},
        {0.9, 0.013, 0.017, 7},
        {50.0, 2.5, 2.5, 1234567},
        {7.77, 0.333, 0.111, 5001},
    };
    // Targets are absolute and the position carries over, so the second move runs from 5000 to
    // -12345. Each move must have stopped before the next round, since a profile cannot be chosen
    // while the axis moves.
    for (const Case &c : cases) {
        ReadyAxis(1, c.vel, c.acc, c.dec);
        ASSERT_EQ(0, GTN_SetPos(kCore, 1, c.target));
        ASSERT_EQ(0, GTN_Update(kCore, 1 << 0));
        ASSERT_TRUE(WaitStopped(1, std::chrono::seconds(10))) << c.target;
        // Compares exactly on purpose: EXPECT_DOUBLE_EQ would accept a few rounding steps of
        // difference.
        EXPECT_EQ(static_cast<double>(c.target), PrfPos(1)) << c.target;
    }
}

TEST_F(GtsSim, AFinishedMoveSettlesOnItsTargetBeforeItReportsStopped)
{
    gtssim::AxisSetup s;
    s.settleMs = 400.0;
    gtssim::ConfigureAxis(1, s);
    BringUp();
    // 1000 pulses at 100 pulse/ms with 10 pulse/ms^2: 20 ms of profile.
    ReadyAxis(1, 100.0, 10.0);
    ASSERT_EQ(0, GTN_SetPos(kCore, 1, 1000));
    const auto start = Clock::now();
    ASSERT_EQ(0, GTN_Update(kCore, 1 << 0));
    // Spins without sleeping to catch the axis on its target while the 400 ms of settling still
    // run. The two seconds keep a broken move from hanging the test.
    while (PrfPos(1) != 1000.0 && Clock::now() - start < std::chrono::seconds(2)) {
    }
    ASSERT_EQ(1000.0, PrfPos(1));
    // On the target, still settling: reported moving, and a new profile
    // cannot be chosen.
    EXPECT_TRUE(Status(1) & GTS_STS_MOVING);
    EXPECT_TRUE(gtssim::Axis(1).moving);
    EXPECT_NE(0, GTN_PrfTrap(kCore, 1));
    ASSERT_TRUE(WaitStopped(1, std::chrono::seconds(2)));
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // 20 ms of profile plus 400 ms of settling. A move that reported stopped on reaching the
    // target would come in far below this.
    EXPECT_GE(took, 420.0);
    EXPECT_LT(took, 420.0 + 1000.0);
    EXPECT_EQ(1000.0, PrfPos(1));

    // What ends the settling at once: a stop, a position set by hand, a
    // limit switch on the way (the profile did not run to its end).
    struct Case {
        const char *name;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"stop", [] { ASSERT_EQ(0, GTN_Stop(kCore, 1 << 0, 0)); }},
        {"position set", [] { gtssim::SetAxisPosition(1, 0.0); }},
    };
    // Grows by 1000 before each case, so that the axis always has a way to go: first from 1000 to
    // 2000, then from 2000 to 3000.
    int32_t target = 1000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        target += 1000;
        ASSERT_EQ(0, GTN_SetPos(kCore, 1, target));
        ASSERT_EQ(0, GTN_Update(kCore, 1 << 0));
        const auto began = Clock::now();
        while (PrfPos(1) != target && Clock::now() - began < std::chrono::seconds(2)) {
        }
        ASSERT_EQ(target, PrfPos(1));
        // Proves that settling is under way, as otherwise the check after c.end() would pass
        // without c.end() having done anything.
        ASSERT_TRUE(Status(1) & GTS_STS_MOVING);
        c.end();
        EXPECT_FALSE(Status(1) & GTS_STS_MOVING);
    }
    // The last case left the axis at 0, so the way to 2000 crosses the switch at 500.
    s.hasPositiveLimit = true;
    s.positiveLimit = 500.0;
    gtssim::ConfigureAxis(1, s);
    ASSERT_EQ(0, GTN_SetPos(kCore, 1, 2000));
    ASSERT_EQ(0, GTN_Update(kCore, 1 << 0));
    // The switch is reached after about 10 ms. The bound lies below the 400 ms settle time, so a
    // move cut short by the limit that still settled would fail here.
    ASSERT_TRUE(WaitStopped(1, std::chrono::milliseconds(200)));
    EXPECT_EQ(500.0, PrfPos(1));
}

TEST_F(GtsSim, UpdateRefusesAxesThatCannotMove)
{
    BringUp();
    ReadyAxis(1, 10.0, 1.0);
    ReadyAxis(2, 10.0, 1.0);
    ASSERT_EQ(0, GTN_SetPos(kCore, 1, 100));
    ASSERT_EQ(0, GTN_SetPos(kCore, 2, 100));
    // Servo, profile and target of axis 2 stay as they were; the homing mode alone has to make it
    // unfit to start.
    ASSERT_EQ(0, GTN_SetHomingMode(kCore, 2, GTS_MODE_HOMING));
    // Neither axis starts when one of them is not ready.
    EXPECT_NE(0, GTN_Update(kCore, 0x3));
    // The mask 0x3 names axes 1 and 2. Axis 1 was ready, so it would be moving if the update
    // started axes one by one.
    EXPECT_FALSE(Status(1) & GTS_STS_MOVING);
    ASSERT_EQ(0, GTN_SetEcatAxisMode(kCore, 2, GTS_MODE_POSITION));
    // Now the mode is right again and the missing servo is the one reason left to refuse.
    ASSERT_EQ(0, GTN_AxisOff(kCore, 2));
    EXPECT_NE(0, GTN_Update(kCore, 0x3));
    // Axis 1 starts on its own, which shows that the refusals above came from axis 2.
    EXPECT_EQ(0, GTN_Update(kCore, 0x1));
}

TEST_F(GtsSim, HardwareLimitStopsTheMoveAndLatches)
{
    gtssim::AxisSetup s;
    s.hasPositiveLimit = true;
    s.positiveLimit = 500.0;
    gtssim::ConfigureAxis(4, s);
    BringUp();
    ReadyAxis(4, 100.0, 10.0);
    ASSERT_EQ(0, GTN_SetPos(kCore, 4, 2000));
    // Axis n is bit n - 1 of the mask, so axis 4 is 1 << 3.
    ASSERT_EQ(0, GTN_Update(kCore, 1 << 3));
    ASSERT_TRUE(WaitStopped(4, std::chrono::seconds(5)));
    // The axis stops on the switch at 500 and not at its target of 2000.
    EXPECT_DOUBLE_EQ(500.0, PrfPos(4));
    EXPECT_TRUE(Status(4) & GTS_STS_POSITIVE_LIMIT);
    auto moveTo = [](int32_t target) {
        ASSERT_EQ(0, GTN_SetPos(kCore, 4, target));
        ASSERT_EQ(0, GTN_Update(kCore, 1 << 3));
        ASSERT_TRUE(WaitStopped(4, std::chrono::seconds(5)));
    };
    // Moving away from the switch has to work while the limit bit is still set.
    moveTo(0);
    EXPECT_DOUBLE_EQ(0.0, PrfPos(4));
    EXPECT_TRUE(Status(4) & GTS_STS_POSITIVE_LIMIT) << "latched until cleared";
    ASSERT_EQ(0, GTN_ClrSts(kCore, 4, 1));
    EXPECT_FALSE(Status(4) & GTS_STS_POSITIVE_LIMIT);
    // Standing on the switch, clearing does not hide it.
    moveTo(2000);
    ASSERT_EQ(0, GTN_ClrSts(kCore, 4, 1));
    EXPECT_TRUE(Status(4) & GTS_STS_POSITIVE_LIMIT);
}

TEST_F(GtsSim, StopRampsDownOrStopsAtOnce)
{
    BringUp();
    // Axis 1 ramps down from 3 pulse/ms at 0.001 pulse/ms^2: 3 s.
    ReadyAxis(1, 10.0, 0.01, 0.001);
    ReadyAxis(2, 10.0, 0.01);
    for (int16_t axis : {1, 2})
        ASSERT_EQ(0, GTN_SetPos(kCore, axis, 1000000));
    ASSERT_EQ(0, GTN_Update(kCore, 0x3));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The first mask picks the axes to stop, the second those that stop abruptly: 0x2 makes axis 2
    // stop at once while axis 1 ramps down.
    ASSERT_EQ(0, GTN_Stop(kCore, 0x3, 0x2));
    EXPECT_FALSE(Status(2) & GTS_STS_MOVING);
    EXPECT_TRUE(Status(1) & GTS_STS_MOVING) << "smooth stop takes its deceleration";
    const double abruptAt = PrfPos(2);
    ASSERT_TRUE(WaitStopped(1, std::chrono::seconds(10)));
    // By now axis 1 has spent about 3 s ramping down, and axis 2 must not have crept on meanwhile.
    EXPECT_DOUBLE_EQ(abruptAt, PrfPos(2));
    // About 450 pulses while speeding up and 4500 while slowing down put axis 1 near 5000, far
    // from its target.
    EXPECT_LT(PrfPos(1), 1000000.0);
}

TEST_F(GtsSim, DriveHoming)
{
    // The first three rows start and differ in how homing ends; the last two must be refused, one
    // for the mode and one for the servo.
    struct Case {
        const char *name;
        bool servo;
        int16_t mode;
        bool neverEnds;
        uint16_t result;
        bool starts;
        uint16_t finalStatus;
    };
    const Case cases[] = {
        {"finishes", true, GTS_MODE_HOMING, false, GTS_HOMING_FINISHED, true, GTS_HOMING_FINISHED},
        {"other code", true, GTS_MODE_HOMING, false, 9, true, 9},
        {"never ends", true, GTS_MODE_HOMING, true, GTS_HOMING_FINISHED, true, GTS_HOMING_IN_PROGRESS},
        {"wrong mode", true, GTS_MODE_POSITION, false, GTS_HOMING_FINISHED, false, GTS_HOMING_IDLE},
        {"servo off", false, GTS_MODE_HOMING, false, GTS_HOMING_FINISHED, false, GTS_HOMING_IDLE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the homing status and servo state of the previous case, which the rows expecting
        // an idle status depend on.
        gtssim::Reset();
        gtssim::AxisSetup s;
        s.homingMs = 500.0;
        s.homeOffset = 1234.5;
        s.homingNeverEnds = c.neverEnds;
        s.homingResult = c.result;
        gtssim::ConfigureAxis(5, s);
        // Differs from homeOffset, so the final position tells whether homing ended (1234.5) or
        // left the axis alone (777).
        gtssim::SetAxisPosition(5, 777.0);
        BringUp();
        if (c.servo) {
            ASSERT_EQ(0, GTN_AxisOn(kCore, 5));
        }
        ASSERT_EQ(0, GTN_SetHomingMode(kCore, 5, c.mode));
        ASSERT_EQ(0, GTN_SetEcatHomingPrm(kCore, 5, 17, 20.0, 2.0, 0.5, 0, 0));
        EXPECT_EQ(c.starts, GTN_StartEcatHoming(kCore, 5) == 0);
        // No expected status has this value, so a call that writes nothing is noticed.
        uint16_t st = 0xFFFF;
        ASSERT_EQ(0, GTN_GetEcatHomingStatus(kCore, 5, &st));
        EXPECT_EQ(c.starts ? GTS_HOMING_IN_PROGRESS : GTS_HOMING_IDLE, st);
        EXPECT_EQ(c.starts, (Status(5) & GTS_STS_MOVING) != 0);
        // Outlasts the 500 ms of homing with room to spare. The row that never ends must still be
        // in progress afterwards.
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        ASSERT_EQ(0, GTN_GetEcatHomingStatus(kCore, 5, &st));
        EXPECT_EQ(c.finalStatus, st);
        const bool ended = c.starts && !c.neverEnds;
        // The axis takes the home offset even when homing ends with another code, as in the row
        // with 9. The status has to be read to know whether it succeeded.
        EXPECT_DOUBLE_EQ(ended ? 1234.5 : 777.0, PrfPos(5));
        // The parameters are kept even when the start was refused.
        EXPECT_EQ(17, gtssim::Axis(5).homingParams.method);
    }
}

TEST_F(GtsSim, InjectedFaultsReachTheCaller)
{
    BringUp();
    gtssim::Fault f;
    f.function = "GTN_AxisOn";
    f.axis = 2;
    // Lets one matching call through before the fault begins. Calls for axis 1 do not use it up.
    f.after = 1;
    f.status = -7;
    f.times = 2;
    gtssim::InjectFault(f);
    // Axis 1 is not concerned; axis 2 succeeds once, fails twice, recovers.
    EXPECT_EQ(0, GTN_AxisOn(kCore, 1));
    EXPECT_EQ(0, GTN_AxisOn(kCore, 2));
    EXPECT_EQ(-7, GTN_AxisOn(kCore, 2));
    EXPECT_EQ(-7, GTN_AxisOn(kCore, 2));
    EXPECT_EQ(0, GTN_AxisOn(kCore, 2));

    // No axis is set, as a gLink output call names a station and a bit instead.
    gtssim::Fault any;
    any.function = "GT_SetGLinkDoBit";
    any.status = 3;
    gtssim::InjectFault(any);
    EXPECT_EQ(3, GT_SetGLinkDoBit(1, 4, 1));
    EXPECT_EQ(0, gtssim::GetPoint({gtssim::PointKind::DigitalOutput, 1, 4})) << "a failed call changes nothing";
    gtssim::ClearFaults();
    EXPECT_EQ(0, GT_SetGLinkDoBit(1, 4, 1));
    EXPECT_EQ(1, gtssim::GetPoint({gtssim::PointKind::DigitalOutput, 1, 4}));
}

TEST_F(GtsSim, JournalRecordsArgumentsAndFoldsPolling)
{
    BringUp();
    ReadyAxis(3, 12.5, 0.25);
    ASSERT_EQ(0, GTN_SetPos(kCore, 3, -20));
    int32_t sts = 0;
    // Identical calls in a row become one journal entry with a repeat count, so long polling does
    // not swamp the journal.
    for (int i = 0; i < 1000; ++i)
        GTN_GetSts(kCore, 3, &sts, 1, nullptr);
    gtssim::Fault f;
    f.function = "GTN_Update";
    f.status = 5;
    f.times = 1;
    gtssim::InjectFault(f);
    EXPECT_EQ(5, GTN_Update(kCore, 1 << 2));

    auto trap = Calls("GTN_SetTrapPrm");
    ASSERT_EQ(1u, trap.size());
    // Arguments are joined by commas with the structure written out field by field: core, axis,
    // then the four values of TTrapPrm.
    EXPECT_EQ("1,3,0.25,0.25,0,0", trap[0].args);
    ASSERT_EQ(1u, Calls("GTN_SetVel").size());
    EXPECT_EQ("1,3,12.5", Calls("GTN_SetVel")[0].args);
    EXPECT_EQ("1,3,-20", Calls("GTN_SetPos")[0].args);
    auto polls = Calls("GTN_GetSts");
    ASSERT_EQ(1u, polls.size());
    EXPECT_EQ(1000u, polls[0].repeat);
    // Adds up the repeats, so it gives 1000 where the journal holds a single entry.
    EXPECT_EQ(1000u, gtssim::CallCount("GTN_GetSts"));
    auto update = Calls("GTN_Update");
    ASSERT_EQ(1u, update.size());
    // The mask 1 << 2 is logged as the number 4. A failed call is journalled too, with the status
    // it returned.
    EXPECT_EQ("1,4", update[0].args);
    EXPECT_EQ(5, update[0].status);
    // The journal keeps call order, so the open made by BringUp comes first.
    EXPECT_EQ("GTN_Open", gtssim::Journal().front().function);
    EXPECT_EQ("5,1", gtssim::Journal().front().args);
}

TEST_F(GtsSim, RemoteIoPointsAndRanges)
{
    uint8_t bit = 9;
    int16_t ai = 0;
    int16_t ao = 1500;
    ASSERT_EQ(0, GTN_Open(5, 1));
    EXPECT_NE(0, GT_SetGLinkDoBit(1, 0, 1)) << "before the gLink start";
    ASSERT_EQ(0, GT_GLinkInit(0));
    struct Case {
        int16_t station, point;
        bool ok;
    };
    // Both ends of each range: stations run from 0 to 15 and digital points from 0 to 63, with the
    // nearest value outside on either side refused.
    const Case cases[] = {{0, 0, true}, {15, 63, true}, {16, 0, false}, {1, 64, false}, {-1, 0, false}, {1, -1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.station) + "/" + std::to_string(c.point));
        EXPECT_EQ(c.ok, GT_SetGLinkDoBit(c.station, c.point, 1) == 0);
        EXPECT_EQ(c.ok, GT_GetGLinkDiBit(c.station, c.point, &bit) == 0);
    }
    EXPECT_EQ(0, GT_SetGLinkAo(2, 15, &ao, 1));
    int16_t aoPair[2] = {ao, ao};  // two values that would run past the last channel
    EXPECT_NE(0, GT_SetGLinkAo(2, 15, aoPair, 2));
    // Analog channels end at 15, well before the digital points do.
    EXPECT_NE(0, GT_GetGLinkAi(2, 16, &ai, 1));
    EXPECT_EQ(1500, gtssim::GetPoint({gtssim::PointKind::AnalogOutput, 2, 15}));
    // The GT_ calls can only read inputs, so the test sets them from the simulator's side. The
    // negative value checks that the sign survives.
    ASSERT_TRUE(gtssim::SetPoint({gtssim::PointKind::AnalogInput, 1, 3}, -1200));
    ASSERT_TRUE(gtssim::SetPoint({gtssim::PointKind::DigitalInput, 1, 7}, 1));
    EXPECT_EQ(0, GT_GetGLinkAi(1, 3, &ai, 1));
    EXPECT_EQ(-1200, ai);
    EXPECT_EQ(0, GT_GetGLinkDiBit(1, 7, &bit));
    EXPECT_EQ(1, bit);
}

TEST_F(GtsSim, PlantRulesFollowOutputsAndAxes)
{
    // Vacuum appears only with all four cup outputs on; the pulling force
    // rises once the axis has passed 3000 pulses.
    gtssim::PlantRule vacuum;
    vacuum.target = {gtssim::PointKind::AnalogInput, 1, 2};
    // All conditions in the list must hold at once.
    for (int bit = 10; bit <= 13; ++bit) {
        gtssim::Condition c;
        c.point = {gtssim::PointKind::DigitalOutput, 1, bit};
        c.value = 1;
        vacuum.when.push_back(c);
    }
    vacuum.value = 500;
    vacuum.hasOtherwise = true;
    vacuum.otherwise = 20;
    gtssim::AddRule(vacuum);
    // Has no otherwise value, so the channel keeps the 100 set below until the rule first applies.
    gtssim::PlantRule force;
    force.target = {gtssim::PointKind::AnalogInput, 1, 4};
    gtssim::Condition past;
    past.onAxis = true;
    past.axis = 7;
    past.op = gtssim::CompareOp::Greater;
    past.value = 3000;
    force.when.push_back(past);
    force.value = 40000; // beyond 16 bits: clamped
    gtssim::AddRule(force);
    gtssim::SetPoint({gtssim::PointKind::AnalogInput, 1, 4}, 100);

    BringUp();
    auto read = [](int16_t ch) {
        int16_t v = 0;
        EXPECT_EQ(0, GT_GetGLinkAi(1, ch, &v, 1));
        return v;
    };
    for (int bit = 10; bit <= 12; ++bit)
        ASSERT_EQ(0, GT_SetGLinkDoBit(1, bit, 1));
    // Three of the four outputs are on, so the rule still gives its otherwise value.
    EXPECT_EQ(20, read(2));
    ASSERT_EQ(0, GT_SetGLinkDoBit(1, 13, 1));
    EXPECT_EQ(500, read(2));
    EXPECT_EQ(100, read(4));
    // Just past the mark, because Greater does not hold at 3000 itself.
    gtssim::SetAxisPosition(7, 3000.5);
    EXPECT_EQ(32767, read(4));
}

TEST_F(GtsSim, ScenarioFileSetsUpTheMachine)
{
    char path[] = "/tmp/gts_scenario_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp is used for its unique name; the streams below open the file by path.
    close(fd);
    // A # starts a comment, also after a value, and a semicolon joins the conditions of a rule.
    // Numbers may be written in hex, as forcedStatus shows.
    std::ofstream(path) << "# machine\n"
                           "[controller]\n"
                           "ecatReadyAfter=2\n"
                           "[axis3]\n"
                           "homingMs=50 # short\n"
                           "homeOffset=-12\n"
                           "positiveLimit=9000\n"
                           "position=42\n"
                           "forcedStatus=0x10\n"
                           "settleMs=25\n"
                           "[inputs]\n"
                           "di 1 5=1\n"
                           "ai 1 0=1200\n"
                           "[rule vacuum]\n"
                           "target=ai 1 1\n"
                           "when=do 1 10 = 1; axis 3 >= 40\n"
                           "value=300\n"
                           "otherwise=0\n"
                           "[fault on]\n"
                           "function=GTN_AxisOn\n"
                           "axis=2\n"
                           "status=-3\n";
    std::string error;
    ASSERT_TRUE(gtssim::LoadScenario(path, &error)) << error;
    const gtssim::AxisSetup s = gtssim::AxisConfig(3);
    EXPECT_DOUBLE_EQ(50.0, s.homingMs);
    EXPECT_DOUBLE_EQ(-12.0, s.homeOffset);
    EXPECT_TRUE(s.hasPositiveLimit);
    EXPECT_FALSE(s.hasNegativeLimit);
    EXPECT_EQ(0x10, s.forcedStatus);
    EXPECT_DOUBLE_EQ(25.0, s.settleMs);
    EXPECT_DOUBLE_EQ(42.0, gtssim::Axis(3).prfPos);
    EXPECT_EQ(1, gtssim::GetPoint({gtssim::PointKind::DigitalInput, 1, 5}));
    EXPECT_EQ(1200, gtssim::GetPoint({gtssim::PointKind::AnalogInput, 1, 0}));
    // Axis 3 stands at 42 and meets its condition, but output 10 is still off, so the rule gives
    // 0. Switching the output on completes it.
    EXPECT_EQ(0, gtssim::GetPoint({gtssim::PointKind::AnalogInput, 1, 1}));
    gtssim::SetPoint({gtssim::PointKind::DigitalOutput, 1, 10}, 1);
    EXPECT_EQ(300, gtssim::GetPoint({gtssim::PointKind::AnalogInput, 1, 1}));

    // BringUp cannot be used, since it expects the bus to be ready after one poll and this
    // scenario asks for two.
    ASSERT_EQ(0, GTN_Open(5, 1));
    ASSERT_EQ(0, GTN_InitEcatComm(kCore));
    int16_t ready = 0;
    GTN_IsEcatReady(kCore, &ready);
    EXPECT_EQ(0, ready);
    GTN_IsEcatReady(kCore, &ready);
    EXPECT_EQ(1, ready);
    ASSERT_EQ(0, GTN_StartEcatComm(kCore));
    EXPECT_EQ(-3, GTN_AxisOn(kCore, 2));

    // In order: an axis out of range, an unknown key, a negative time, an output as rule target,
    // an unknown comparison, a key outside any section and a fault without a function.
    const char *bad[] = {"[axis40]\n", "[axis1]\nspeed=3\n", "[axis1]\nsettleMs=-1\n", "[rule r]\ntarget=do 1 1\nvalue=1\n",
                         "[rule r]\ntarget=ai 1 1\nwhen=axis 3 ~ 4\nvalue=1\n", "key=1\n", "[fault f]\naxis=1\n"};
    for (const char *text : bad) {
        SCOPED_TRACE(text);
        std::ofstream(path, std::ios::trunc) << text;
        EXPECT_FALSE(gtssim::LoadScenario(path, &error));
        EXPECT_FALSE(error.empty());
    }
    std::remove(path);
    // A file that does not exist is an error as well, not an empty scenario.
    EXPECT_FALSE(gtssim::LoadScenario(path, &error));
}

TEST_F(GtsSim, ConcurrentCallersKeepTheControllerConsistent)
{
    BringUp();
    for (int16_t axis = 1; axis <= 8; ++axis)
        ReadyAxis(axis, 1000.0, 100.0);
    // Drops the start-up calls, so the counts at the end cover the threads alone.
    gtssim::ClearJournal();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    constexpr int kRounds = 200;
    for (int16_t axis = 1; axis <= 8; ++axis) {
        // The axis is captured by value because the loop changes it while the threads run.
        // Failures go to an atomic counter and are judged after the join.
        threads.emplace_back([axis, &failures] {
            for (int i = 0; i < kRounds; ++i) {
                int32_t sts = 0;
                double pos = 0.0;
                // Targets alternate between 0 and 100 but no update follows, so the axes stand
                // still. The first call that fails ends the round's chain and counts once.
                if (GTN_SetPos(kCore, axis, (i % 2) ? 100 : 0) != 0 || GTN_GetSts(kCore, axis, &sts, 1, nullptr) != 0 ||
                    GTN_GetPrfPos(kCore, axis, &pos, 1, nullptr) != 0 || GT_SetGLinkDoBit(1, axis, i % 2) != 0)
                    ++failures;
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(0, failures.load());
    // 8 threads with 200 rounds each make 1600 calls; an entry lost between threads would show as
    // a lower count.
    EXPECT_EQ(8u * kRounds, gtssim::CallCount("GTN_SetPos"));
    EXPECT_EQ(8u * kRounds, gtssim::CallCount("GT_SetGLinkDoBit"));
}

} // namespace
