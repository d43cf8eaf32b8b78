// The aligner's 20 s echo time-out, at its real length.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ArmPort.h"
#include "SimRobot.h"

TEST(ArmPortSlow, AlignmentWithoutEchoTimesOutQueriesTheErrorAndRehomes)
{
    SimRobot robot(2);
    ASSERT_TRUE(robot.IsValid());
    ArmPort arm;
    ASSERT_TRUE(arm.InitJEL());
    // Drops the lines InitJEL sent, so the list compared at the end holds only what DOAlign
    // caused.
    robot.ClearLines();
    robot.SetSilentFor("$1G294");

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(arm.DOAlign(1, 1));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 20000);
    // The clock stops after DOAlign returns, so the bound also leaves room for the error query and
    // the rehoming.
    EXPECT_LT(ms, 40000);
    EXPECT_EQ(robot.Commands(), (std::vector<std::string>{"$1G294", "$1ERLG", "$1G299"}));
}
