// The older robot and aligner driver against the simulated robot.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ArmPort.h"
#include "SerialPeerDir.h"
#include "SimRobot.h"

namespace {

using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

// duration_cast drops the fraction, so 499.9 ms becomes 499 and fails a check for at least 500.
long long MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// The engine always opens COM2.
constexpr unsigned kRobotPort = 2;

// Gives each test an initialised arm and an empty line list. The robot is declared before the arm,
// so COM2 is linked before the arm exists and goes away only after the arm is destroyed.
class ArmPortTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running against a half-prepared arm.
        ASSERT_TRUE(robot.IsValid());
        ASSERT_TRUE(arm.InitJEL());
        robot.ClearLines();
    }

    SimRobot robot{kRobotPort};
    ArmPort arm;
};

} // namespace

// Builds robot and arm by hand, because the fixture would clear the very lines that InitJEL sends.
TEST(ArmPortInit, ResetsThenRunsHomeAndAlignerHomeWithPauses)
{
    SimRobot robot(kRobotPort);
    ArmPort arm;
    ASSERT_TRUE(arm.InitJEL());
    EXPECT_EQ(robot.Received(), "$1RD\r\n$1G3\r\n$1G299\r\n");
    const std::vector<SimRobot::ReceivedLine> lines = robot.Lines();
    ASSERT_EQ(lines.size(), 3u);
    // The robot's arrival times are compared pair by pair, so one long pause cannot make up for a
    // missing one.
    EXPECT_GE(MsBetween(lines[0].at, lines[1].at), 500);
    EXPECT_GE(MsBetween(lines[1].at, lines[2].at), 500);
}

TEST(ArmPortInit, FailedHomeSendsTheErrorQueryAndStops)
{
    SimRobot robot(kRobotPort);
    // Must be set before InitJEL, which sends "$1G3" itself. The aligner home "$1G299" is absent
    // from the expected list because a failed home ends the sequence.
    robot.SetErrorFor("$1G3");
    ArmPort arm;
    EXPECT_FALSE(arm.InitJEL());
    EXPECT_EQ(robot.Commands(), (Lines{"$1RD", "$1G3", "$1ERLG"}));
}

// Stands outside the fixture, whose robot member would occupy COM2.
TEST(ArmPortInit, NoPortNoInit)
{
    // No robot linked as COM2 in this process's serial directory. The
    // directory must exist: without it COM2 would name the machine's own
    // second serial device.
    ASSERT_FALSE(SerialPeerDir::Path().empty());
    ArmPort arm;
    EXPECT_FALSE(arm.InitJEL());
    EXPECT_FALSE(arm.InitAlign());
}

// One row of the table: the operation to run, the commands the robot must see in this order, and
// the value the operation must return.
struct OperationCase
{
    const char *name;
    // Wrapping the call in a lambda lets operations with different parameter lists share one
    // table.
    std::function<bool(ArmPort &)> run;
    Lines lines;
    bool result;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const OperationCase &c, std::ostream *os)
{
    *os << c.name;
}

class ArmPortOperations : public ArmPortTest, public ::testing::WithParamInterface<OperationCase>
{
};

TEST_P(ArmPortOperations, SendsItsCommandsInOrder)
{
    const OperationCase &c = GetParam();
    // The two arm finder rows expect true, which needs a wafer reported; the setting is made for
    // every row alike.
    robot.SetWaferOnFinder(true);
    EXPECT_EQ(c.run(arm), c.result);
    EXPECT_TRUE(robot.WaitForLines(c.lines.size(), 2000));
    // The wait above is satisfied once the expected number of lines is there. This pause gives a
    // surplus command time to arrive and spoil the comparison; for CassetteFinder, which expects
    // no lines, it is what would expose a stray one.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(robot.Commands(), c.lines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ArmPortOperations, ::testing::Values(
    OperationCase{"TakeOutFirstRange",   [](ArmPort &a) { return a.TakeOutWafer(1, 3); },        {"$1G12"}, true},
    OperationCase{"TakeOutSecondRange",  [](ArmPort &a) { return a.TakeOutWafer(2, 3); },        {"$1G82"}, true},
    OperationCase{"Arm1ToCassFirst",     [](ArmPort &a) { return a.Arm1ToCass(1, 3); },          {"$1G42"}, true},
    OperationCase{"Arm1ToCassSecond",    [](ArmPort &a) { return a.Arm1ToCass(2, 3); },          {"$1G112"}, true},
    OperationCase{"ToAlign",             [](ArmPort &a) { return a.ToAlign(1, 1); },             {"$1G299", "$1G291"}, true},
    OperationCase{"TwoArm2ToAlign",      [](ArmPort &a) { return a.TwoArm2ToAlign(1, 1); },      {"$1G299", "$1G293"}, true},
    OperationCase{"AlignToArm1",         [](ArmPort &a) { return a.AlignToArm1(1, 1); },         {"$1G290"}, true},
    OperationCase{"AlignToArm",          [](ArmPort &a) { return a.AlignToArm(1, 1); },          {"$1G292"}, true},
    OperationCase{"AlignmentWafer",      [](ArmPort &a) { return a.AlignmentWafer(1, 1); },      {"$1G291", "$1G294"}, true},
    OperationCase{"DOAlign",             [](ArmPort &a) { return a.DOAlign(1, 1); },             {"$1G294"}, true},
    OperationCase{"ArmToWorkPlat",       [](ArmPort &a) { return a.ArmToWorkPlat(1, 1); },       {"$1G298"}, true},
    OperationCase{"PlatformToTwoArm2",   [](ArmPort &a) { return a.PlatformToTwoArm2(1, 1); },   {"$1G297"}, true},
    OperationCase{"PutWaferOnWorkbench", [](ArmPort &a) { return a.PutWaferOnWorkbench(1, 1); }, {"$1G292", "$1G298"}, true},
    OperationCase{"RotateToWaferIdPos",  [](ArmPort &a) { return a.RotateToWaferIdPos(1, 1); },  {"$1G310"}, true},
    // The mapping point is a query without ">" in the echo: it still counts.
    OperationCase{"MappingPoint0",       [](ArmPort &a) { return a.RunToMappingCassPoint(0); },  {"$1G300"}, true},
    OperationCase{"MappingPoint2",       [](ArmPort &a) { return a.RunToMappingCassPoint(2); },  {"$1G302"}, true},
    OperationCase{"MappingBank1",        [](ArmPort &a) { return a.JELMapping(1, 1); },          {"$1G5", "$1G301", "$1G8"}, true},
    OperationCase{"MappingBank0",        [](ArmPort &a) { return a.JELMapping(0, 0); },          {"$1G4", "$1G300", "$1G7"}, true},
    OperationCase{"FinderArm1",          [](ArmPort &a) { return a.JudgeJelArmIsExistWafer(1); }, {"$1CS4"}, true},
    OperationCase{"FinderArm2",          [](ArmPort &a) { return a.JudgeJelArmIsExistWafer(2); }, {"$1CS8"}, true},
    OperationCase{"CassetteFinder",      [](ArmPort &a) { return a.CheckFinderExistWafer(); },   {}, false}),
    [](const ::testing::TestParamInfo<OperationCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ArmPortTest, FinderWithoutWaferIsFalse)
{
    robot.SetWaferOnFinder(false);
    EXPECT_FALSE(arm.JudgeJelArmIsExistWafer(1));
}

TEST_F(ArmPortTest, ReadMappingDataLeavesTheVectorAsItWas)
{
    // The mixed pattern makes a cleared, resized or overwritten vector show up in the comparison
    // below.
    std::vector<char> data{1, 0, 1};
    EXPECT_TRUE(arm.JELReadMappingData(data));
    EXPECT_EQ(data, (std::vector<char>{1, 0, 1}));
    EXPECT_EQ(robot.Commands(), Lines{"$1G35"});
}

// An argument for switchBank and the single command it must produce.
struct BankCase
{
    int n;
    const char *line;
};

void PrintTo(const BankCase &c, std::ostream *os)
{
    *os << "n " << c.n;
}

class ArmPortSwitchBank : public ArmPortTest, public ::testing::WithParamInterface<BankCase>
{
};

// With the robot silent, a switchBank that waited for an echo would get none; the test pins down
// the rest of at least 1.5 s and the one command sent, with no error query after it.
TEST_P(ArmPortSwitchBank, SendsWithoutWaitingAndRests)
{
    robot.SetSilent(true); // no reply is read
    const Clock::time_point start = Clock::now();
    arm.switchBank(GetParam().n);
    EXPECT_GE(MsBetween(start, Clock::now()), 1500);
    // No WaitForLines is needed, as the rest inside switchBank has already given the line time to
    // arrive.
    EXPECT_EQ(robot.Commands(), Lines{GetParam().line});
}

// 25 selects "$1G4", while 7 and 0 both select "$1G5", so zero does not get a bank command of its
// own.
INSTANTIATE_TEST_SUITE_P(Banks, ArmPortSwitchBank,
                         ::testing::Values(BankCase{25, "$1G4"}, BankCase{7, "$1G5"}, BankCase{0, "$1G5"}));

// The error is set for "$1G42" alone; the driver must report false and then ask for the cause with
// "$1ERLG", without repeating the move.
TEST_F(ArmPortTest, FailedEchoIsFollowedByTheErrorQuery)
{
    robot.SetErrorFor("$1G42");
    EXPECT_FALSE(arm.Arm1ToCass(1, 3));
    EXPECT_EQ(robot.Commands(), (Lines{"$1G42", "$1ERLG"}));
}

// Unlike the plain moves, a failed alignment is followed by "$1G299" after the error query, and
// the result stays false even though that rehoming is answered normally.
TEST_F(ArmPortTest, FailedAlignmentQueriesTheErrorThenRehomesTheAligner)
{
    robot.SetErrorFor("$1G294");
    EXPECT_FALSE(arm.DOAlign(1, 1));
    EXPECT_EQ(robot.Commands(), (Lines{"$1G294", "$1ERLG", "$1G299"}));
}

// The successful row sends "$1G291" and then "$1G294". Here the first one fails, so neither the
// alignment nor the aligner's rehoming may follow.
TEST_F(ArmPortTest, AlignmentStopsWhenTheArmCannotReachTheAligner)
{
    robot.SetErrorFor("$1G291");
    EXPECT_FALSE(arm.AlignmentWafer(1, 1));
    EXPECT_EQ(robot.Commands(), (Lines{"$1G291", "$1ERLG"}));
}
