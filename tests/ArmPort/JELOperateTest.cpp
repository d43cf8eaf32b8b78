// The older engine's command table and result rules.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "JELOperate.h"
#include "SimRobot.h"

namespace {

using Clock = std::chrono::steady_clock;
using Lines = std::vector<std::string>;

// Runs the engine against a robot on port 2. The lines sent by InitJEL are cleared, so the command
// lists in the tests begin with the first SendRobotCmd.
class JELOperateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(robot.IsValid());
        ASSERT_TRUE(jel.InitJEL());
        robot.ClearLines();
    }

    SimRobot robot{2};
    JELOperate jel;
};

} // namespace

// The fields from type to parameter go into the record; line, waitMode and timeout are what
// SendRobotCmd must have written back into it.
struct RowCase
{
    const char *name;
    int type;
    int from;
    int to;
    // Chooses the cassette range in a transfer: type 0 from 3 to 1 with slot 5 gives "$1G14" at
    // position 1 and "$1G84" at position 2, which is 70 higher.
    int position;
    int slot;
    // Picks among the mapping commands: type 31 with 1 gives "$1G301", type 32 with 2 gives
    // "$1G9".
    int selector;
    // Matters for type 29, where "down" gives "$1CS8"; the closed-port test at the end uses "up"
    // and gets "$1CS4".
    const char *parameter;
    const char *line;
    // 2 is the echo wait, where a failed exchange makes SendRobotCmd return false and sends
    // "$1ERLG". In the query modes 1 and 3 a failed exchange still returns true and only leaves a
    // text in info.error.
    int waitMode;
    int timeout; // after the table, for a fresh record (held: 1)
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const RowCase &c, std::ostream *os)
{
    *os << c.name;
}

class JELOperateTable : public JELOperateTest, public ::testing::WithParamInterface<RowCase>
{
};

// Checks the row twice, in the record that SendRobotCmd filled in and on the wire, so a correct
// table entry that is sent wrongly also fails.
TEST_P(JELOperateTable, FillsAndSendsTheRow)
{
    const RowCase &c = GetParam();
    CRobotCmdInfo info;
    info.cmdType = c.type;
    info.fromStation = c.from;
    info.toStation = c.to;
    info.position = c.position;
    info.slot = c.slot;
    info.selector = c.selector;
    info.parameter = c.parameter;
    EXPECT_TRUE(jel.SendRobotCmd(info)) << info.error;
    EXPECT_EQ(info.command, c.line);
    EXPECT_EQ(info.waitMode, c.waitMode);
    EXPECT_EQ(info.timeout, c.timeout);
    // The robot logs lines on its own schedule, so the call may return before the line is
    // recorded. Without this wait front() could be called on an empty list.
    ASSERT_TRUE(robot.WaitForLines(1, 2000));
    EXPECT_EQ(robot.Commands().front(), c.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, JELOperateTable, ::testing::Values(
    //      name                 type from to pos slot sel param   line       mode timeout
    RowCase{"CassToArm1",          0,  3,  1,  1,  5,  0, "",     "$1G14",    2, 60},
    RowCase{"CassToArm1Second",    0,  3,  1,  2,  5,  0, "",     "$1G84",    2, 60},
    RowCase{"Arm1ToCassSecond",    0,  1,  3,  0,  1,  0, "",     "$1G110",   2, 60},
    RowCase{"Arm2ToAligner",       0,  2,  4,  0,  0,  0, "",     "$1G293",   2, 60},
    RowCase{"Type1AlignerToArm2",  1,  4,  2,  0,  0,  0, "",     "$1G287",   2, 60},
    RowCase{"Type1TableToArm2",    1,  5,  2,  0,  0,  0, "",     "$1G289",   2, 60},
    RowCase{"Home",                2,  0,  0,  0,  0,  0, "",     "$1G3",     2, 60},
    RowCase{"Reset",               3,  0,  0,  0,  0,  0, "",     "$1RD",     0, 1},
    RowCase{"QueryState",          4,  0,  0,  0,  0,  0, "",     "$1ER",     1, 1},
    RowCase{"QueryCoord1",         5,  0,  0,  0,  0,  0, "",     "$16X",     3, 1},
    RowCase{"QueryCoord3",         7,  0,  0,  0,  0,  0, "",     "$16Y",     3, 1},
    RowCase{"DS20",                9,  0,  0,  0,  0,  0, "",     "$1DS20",   0, 1},
    RowCase{"MergePos",           11,  0,  0,  0,  0,  0, "",     "$1G295",   2, 20},
    RowCase{"AlignerExt",         12,  0,  0,  0,  0,  0, "",     "$1G294",   2, 20},
    RowCase{"AlignerOrg",         13,  0,  0,  0,  0,  0, "",     "$1G112",   0, 60},
    RowCase{"AlignerVacOn",       15,  0,  0,  0,  0,  0, "",     "$2WUC",    0, 1},
    RowCase{"AlignerVacOff",      16,  0,  0,  0,  0,  0, "",     "$2WDF",    0, 1},
    RowCase{"AlignerSetPar",      17,  0,  0,  0,  0,  0, "",     "$2WOP0",   0, 1},
    RowCase{"G105",               21,  0,  0,  0,  0,  0, "",     "$1G105",   2, 60},
    RowCase{"G82",                24,  0,  0,  0,  0,  0, "",     "$1G82",    0, 1},
    RowCase{"SelectArm1",         25,  1,  0,  0,  0,  0, "",     "$1G36",    2, 1},
    RowCase{"SelectArm2",         25,  2,  0,  0,  0,  0, "",     "$1G37",    2, 1},
    RowCase{"AlignerHome",        26,  0,  0,  0,  0,  0, "",     "$1G299",   2, 60},
    RowCase{"Bank1",              28,  0,  0,  0,  1,  0, "",     "$1G5",     0, 60},
    RowCase{"Bank0",              28,  0,  0,  0,  0,  0, "",     "$1G4",     0, 60},
    RowCase{"FinderDown",         29,  0,  0,  0,  0,  0, "down", "$1CS8",    3, 60},
    RowCase{"WaferIdPos",         30,  0,  0,  0,  0,  0, "",     "$1G310",   2, 60},
    RowCase{"MappingPoint1",      31,  0,  0,  0,  0,  1, "",     "$1G301",   3, 1},
    RowCase{"Mapping2",           32,  0,  0,  0,  0,  2, "",     "$1G9",     2, 60},
    RowCase{"ReadMapping",        33,  0,  0,  0,  0,  0, "",     "$1G35",    3, 1}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.name); });
// clang-format on

struct EmptyCase
{
    // Doubles as the test name suffix, so it may hold only letters, digits and underscores.
    const char *name;
    int type;
    int from;
    int to;
    int selector;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const EmptyCase &c, std::ostream *os)
{
    *os << c.name;
}

class JELOperateEmptyText : public JELOperateTest, public ::testing::WithParamInterface<EmptyCase>
{
};

// When the table yields no command text, SendRobotCmd must return false with a fixed error and put
// nothing on the wire, not even the error query.
TEST_P(JELOperateEmptyText, IsRefusedUnsent)
{
    const EmptyCase &c = GetParam();
    CRobotCmdInfo info;
    info.cmdType = c.type;
    info.fromStation = c.from;
    info.toStation = c.to;
    info.selector = c.selector;
    // Only the growth is compared, so bytes that InitJEL sent earlier do not matter.
    const std::size_t before = robot.Received().size();
    EXPECT_FALSE(jel.SendRobotCmd(info));
    EXPECT_EQ(info.error, "GetSendCmd Failed");
    // Silence cannot be waited for, so the test allows time for a wrongly sent byte to arrive
    // before it counts.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(robot.Received().size(), before);
}

// The refusals come from different places: a station pair that type 0 or type 1 does not know, a
// selector beyond the mapping commands, and type 99, which has no row and so leaves a fresh record
// without text.
INSTANTIATE_TEST_SUITE_P(Cases, JELOperateEmptyText,
                         ::testing::Values(EmptyCase{"PairOutsideTable", 0, 3, 3, 0},
                                           EmptyCase{"Type1OtherPair", 1, 1, 2, 0},
                                           EmptyCase{"MappingSelector3", 32, 0, 0, 3},
                                           EmptyCase{"NoRowFreshRecord", 99, 0, 0, 0}),
                         [](const ::testing::TestParamInfo<EmptyCase> &info) { return std::string(info.param.name); });

TEST_F(JELOperateTest, QueryWithoutMarkerStillSucceedsButLeavesTheText)
{
    CRobotCmdInfo info;
    info.cmdType = 5; // the robot only echoes "$16X"
    EXPECT_TRUE(jel.SendRobotCmd(info));
    // Taken straight after the call, so that the checks below do not add to the measured delay.
    const Clock::time_point end = Clock::now();
    // The error is the command, the fixed middle part and the reason joined without separators,
    // hence "$16XCmd".
    EXPECT_EQ(info.error, "$16XCmd Execute Error:Read Feed back Err");
    // This robot is read one second after the query, not two.
    const std::vector<SimRobot::ReceivedLine> lines = robot.Lines();
    ASSERT_EQ(lines.size(), 1u);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - lines[0].at).count();
    // Measured from the line's arrival at the robot to the return of the call; the upper bound of
    // 1.8 s is what tells a one-second delay from a two-second one.
    EXPECT_GE(ms, 1000);
    EXPECT_LT(ms, 1800);
}

// The scripted answer must come back whole in info.reply, with the leading ">" and the line end
// still in place.
TEST_F(JELOperateTest, QueryStateKeepsTheReply)
{
    robot.SetReplyFor("$1ER", ">0000\r\n");
    CRobotCmdInfo info;
    info.cmdType = 4;
    EXPECT_TRUE(jel.SendRobotCmd(info));
    EXPECT_EQ(info.reply, ">0000\r\n");
}

// The call returns true although the robot answered with an error, so a caller who needs to know
// must look at info.error as well.
TEST_F(JELOperateTest, FailedEchoInQueryModeIsNotAFailure)
{
    robot.SetErrorFor("$1ER");
    CRobotCmdInfo info;
    info.cmdType = 4;
    EXPECT_TRUE(jel.SendRobotCmd(info));
    EXPECT_EQ(info.error, "$1ERCmd Execute Error:手臂有片或无片错误");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(robot.Commands(), Lines{"$1ER"}); // no error query after a non-echo wait
}

TEST_F(JELOperateTest, CommandTooLongIsRefusedUnsent)
{
    CRobotCmdInfo info;
    // Type 99 has no table row, so the command and wait mode put into the record here are used as
    // they stand.
    info.cmdType = 99;
    // Two characters plus 125 make 127, which is over the length the engine accepts.
    info.command = "$1" + std::string(125, 'A');
    info.waitMode = 2;
    const std::size_t before = robot.Received().size();
    EXPECT_FALSE(jel.SendRobotCmd(info));
    EXPECT_EQ(info.error, info.command + "Cmd Execute Error:Cmd Too Long");
    ASSERT_TRUE(robot.WaitForLines(1, 2000));
    // Only the error query that follows a failed echo wait went out.
    EXPECT_EQ(robot.Commands(), Lines{"$1ERLG"});
    // "$1ERLG" is 6 characters and CR LF adds 2, which makes 8. Counting raw bytes also rules out
    // that a piece of the refused command was sent.
    EXPECT_EQ(robot.Received().size(), before + 8);
}

TEST_F(JELOperateTest, CommandTooLongFailsInEveryOtherWaitMode)
{
    // Outside the echo wait a failed exchange still counts as done, but a
    // command that never left must not.
    for (int waitMode : {0, 1, 3}) {
        // A fresh record for each mode keeps the error text of one pass from satisfying the check
        // of the next.
        CRobotCmdInfo info;
        info.cmdType = 99;
        info.command = "$1" + std::string(125, 'A');
        info.waitMode = waitMode;
        EXPECT_FALSE(jel.SendRobotCmd(info)) << "wait mode " << waitMode;
        EXPECT_EQ(info.error, info.command + "Cmd Execute Error:Cmd Too Long") << "wait mode " << waitMode;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // One check covers all three passes: no refused command was sent, and no error query followed,
    // as it does in mode 2.
    EXPECT_EQ(robot.Commands(), Lines{});
}

struct NameCase
{
    const char *name;
    int type;
    int from;
    int to;
    int slot;
    const char *text;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

// Does without the robot fixture, because the text is made from the record alone and no port has
// to be open.
class JELOperateLogName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(JELOperateLogName, NamesTheType)
{
    const NameCase &c = GetParam();
    JELOperate jel;
    CRobotCmdInfo info;
    info.cmdType = c.type;
    info.fromStation = c.from;
    info.toStation = c.to;
    info.slot = c.slot;
    EXPECT_EQ(jel.GetRobotCmdInfoStr(info), c.text);
}

// The slot appears only in type 0 transfers: slot 7 gives "Slot: 7" there, while the type 1 row
// with the same slot ends after the arrow. Types 2 and 99 yield an empty string, so a caller must
// expect one.
INSTANTIATE_TEST_SUITE_P(
    Names, JELOperateLogName,
    ::testing::Values(NameCase{"CassetteTransfer", 0, 3, 1, 7, "TransferWafer :  ->  Slot: 7"},
                      NameCase{"ToCassette", 0, 1, 3, 12, "TransferWafer :  ->  Slot: 12"},
                      NameCase{"ArmTransfer", 1, 4, 2, 7, "TransferWafer :  -> "},
                      NameCase{"Reset", 3, 0, 0, 0, "_RobotCmd_ResetErr"},
                      NameCase{"QueryCoord2", 6, 0, 0, 0, "_RobotCmd_QueryCoord2"},
                      NameCase{"AlignerSetPar", 17, 0, 0, 0, "_RobotCmd_AlignerSetPar"},
                      NameCase{"Unnamed", 2, 0, 0, 0, ""},
                      NameCase{"NoRow", 99, 0, 0, 0, ""}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

// InitJEL is not called, so no port is open. The true result therefore says nothing about the
// robot; the empty reply, the error text and the false from IsWaferExist do.
TEST(JELOperateClosed, QueryOnAClosedPortReadsNothing)
{
    JELOperate jel;
    CRobotCmdInfo info;
    info.cmdType = 29;
    info.parameter = "up";
    EXPECT_TRUE(jel.SendRobotCmd(info)); // wait mode 3 failures are not failures here
    EXPECT_FALSE(jel.IsWaferExist());
    EXPECT_EQ(info.reply, "");
    EXPECT_EQ(info.error, "$1CS4Cmd Execute Error:Read Feed back Err");
}
