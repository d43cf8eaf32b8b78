// The 60 s reply time-out, kept at its real length. A silent robot and a robot
// whose echo comes in two pieces are timed in parallel, on two ports.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "JelExcecute.h"
#include "SimRobot.h"

namespace {

using Clock = std::chrono::steady_clock;

// ok starts as true, so a run that stops at a failed init cannot pass for a time-out, which must
// leave it false.
struct Outcome
{
    bool ok = true;
    std::string error;
    long long elapsedMs = 0;
    std::vector<std::string> lines;
};

// Runs one move with its own engine and hands the results back through out. The robot is made
// silent or slow only after init, because init needs working echoes.
void RunStationMove(SimRobot &robot, bool split, Outcome &out)
{
    JelExcecute jel;
    if (!jel.InitJelRobot(static_cast<int>(robot.Port()), 9600)) {
        out.error = "init failed";
        return;
    }
    robot.ClearLines();
    if (split)
        robot.SetSplitReplies(true, 1500);
    else
        robot.SetSilent(true);
    CRobotCmdInfo info;
    info.cmdType = 34;
    info.position = 6;
    const Clock::time_point start = Clock::now();
    out.ok = jel.SendRobotCmd(info);
    out.elapsedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    out.error = info.error;
    out.lines = robot.Commands();
}

} // namespace

// With 1500 ms between its pieces the split echo never arrives whole, so it must end exactly like
// silence.
TEST(JelTimeout, SilenceAndASplitEchoBothTimeOutAfterSixtySeconds)
{
    SimRobot silent(2);
    SimRobot splitting(3);
    ASSERT_TRUE(silent.IsValid());
    ASSERT_TRUE(splitting.IsValid());

    Outcome silence;
    Outcome split;
    std::thread a([&]() { RunStationMove(silent, false, silence); });
    std::thread b([&]() { RunStationMove(splitting, true, split); });
    // The outcomes are read only after both joins, so they need no lock.
    a.join();
    b.join();

    for (const Outcome *out : {&silence, &split}) {
        EXPECT_FALSE(out->ok);
        EXPECT_EQ(out->error, "Cmd Over Time:$1G16");
        EXPECT_GE(out->elapsedMs, 60000);
        EXPECT_LT(out->elapsedMs, 90000);
        EXPECT_EQ(out->lines, std::vector<std::string>{"$1G16"});
    }
}
