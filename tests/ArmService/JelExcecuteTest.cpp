// The command engine against the simulated robot over a real pseudo-terminal.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "JelExcecute.h"
#include "SimRobot.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRobotPort = 2;
constexpr int kRobotBaud = 9600;

// The cast truncates, so a gap of 999.9 ms counts as 999 and does not meet a lower bound of 1000.
long long MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

class JelExcecuteTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on an
    // initialised engine. Init itself sends three lines; dropping them lets WaitForLines(1, ...)
    // in a test wait for that test's own command and not for an old one.
    void SetUp() override
    {
        ASSERT_TRUE(robot.IsValid());
        ASSERT_TRUE(jel.InitJelRobot(kRobotPort, kRobotBaud));
        robot.ClearLines();
    }

    // Strips the three init lines from the raw text so a test compares only what it caused, line
    // ends included. Text that does not begin with them comes back whole, so an unexpected init
    // shows up in the failing comparison instead of being cut at the wrong place.
    std::string ReceivedSinceInit() const
    {
        const std::string all = robot.Received();
        const std::string init = "$1RD\r\n$1G2\r\n$1G2\r\n";
        return all.compare(0, init.size(), init) == 0 ? all.substr(init.size()) : all;
    }

    // Declared before the engine, so it is built first and destroyed last: the port has its robot
    // for as long as the engine may use it.
    SimRobot robot{kRobotPort};
    JelExcecute jel;
};

} // namespace

// Builds its own robot and engine because the fixture throws the init lines away, and here they
// are the subject. The two gaps are measured between arrival times at the robot, and the lower
// bound for the whole call is 1500 + 2 * 200 = 1900 ms.
TEST(JelExcecuteInit, SendsResetThenHomeTwiceWithItsPauses)
{
    SimRobot robot(kRobotPort);
    ASSERT_TRUE(robot.IsValid());
    JelExcecute jel;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(jel.InitJelRobot(kRobotPort, kRobotBaud));
    const Clock::time_point end = Clock::now();

    EXPECT_EQ(robot.Received(), "$1RD\r\n$1G2\r\n$1G2\r\n");
    const std::vector<SimRobot::ReceivedLine> lines = robot.Lines();
    // Must be fatal: the lines below index up to element 2.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_GE(MsBetween(lines[0].at, lines[1].at), 1000);
    EXPECT_GE(MsBetween(lines[1].at, lines[2].at), 500);
    // Reset pause, home pause, two discard reads and two echo waits.
    EXPECT_GE(MsBetween(start, end), 1500 + 2 * 200);
    EXPECT_EQ(jel.GetPortNumber(), kRobotPort);
}

// The reset passes and the first home gets the error, so init returns false and the second home is
// never sent.
TEST(JelExcecuteInit, FailsWhenTheFirstHomeIsRefused)
{
    SimRobot robot(kRobotPort);
    robot.SetErrorFor("$1G2");
    JelExcecute jel;
    EXPECT_FALSE(jel.InitJelRobot(kRobotPort, kRobotBaud));
    EXPECT_EQ(robot.Commands(), (std::vector<std::string>{"$1RD", "$1G2"}));
}

TEST(JelExcecuteInit, PortThatDoesNotOpenSendsNothing)
{
    SimRobot robot(kRobotPort);
    JelExcecute jel;
    // Nothing is linked as COM9 in this process's serial directory.
    EXPECT_FALSE(jel.InitJelRobot(9, kRobotBaud));
    EXPECT_EQ(robot.Received(), "");
}

// One row of the command table test: the record's inputs, what it holds beforehand, and the line
// and wait mode it must end with. Type 34 appends the position to "$1G1", so position 6 gives
// "$1G16". Type 31 gives "$1G71", "$1G75" and "$1G79" for selectors 1 to 3, while selector 4
// leaves the bare "$1G", which is still sent.
struct TableCase
{
    const char *name;
    int type;
    int position;
    int slot;
    int selector;
    // -1 stands for no variant and is also the record's default. Type 37 then keeps the held text,
    // while type 36 at position 2 still builds a line, "$1G71" as against "$1G77" for variant 1.
    int variant;
    int secondVariant;
    const char *parameter;
    const char *heldCommand; // text the record carries before the table
    // Differs from the expected mode in the rows whose type has a table entry, so a pass shows
    // that the table set it: Home goes from 0 to 2, Reset from 2 to 0. Types 99 and 26 have no
    // entry and must keep the mode they came with.
    int heldWaitMode;
    const char *expectedLine;
    int expectedWaitMode;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TableCase &c, std::ostream *os)
{
    *os << c.name;
}

class JelCommandTable : public JelExcecuteTest, public ::testing::WithParamInterface<TableCase>
{
};

// Fills a record from the row, sends it, then checks both the record and the bytes on the wire.
// The record's command stays without a line end; "\r\n" appears only in what the robot receives.
TEST_P(JelCommandTable, SendsTheLineOfTheType)
{
    const TableCase &c = GetParam();
    // The two queries answer with ">" the way the robot's status replies do.
    robot.SetReplyFor("$1G274", ">0\r\n");
    robot.SetReplyFor("$1RD", "");

    CRobotCmdInfo info;
    info.cmdType = c.type;
    info.position = c.position;
    info.slot = c.slot;
    info.selector = c.selector;
    info.variant = c.variant;
    info.secondVariant = c.secondVariant;
    info.parameter = c.parameter;
    info.command = c.heldCommand;
    info.waitMode = c.heldWaitMode;

    EXPECT_TRUE(jel.SendRobotCmd(info)) << info.error;
    EXPECT_EQ(info.command, c.expectedLine);
    EXPECT_EQ(info.waitMode, c.expectedWaitMode);
    // A new record starts with a timeout of 1, so 60 shows that sending overwrites it.
    EXPECT_EQ(info.timeout, 60);
    EXPECT_TRUE(info.error.empty()) << info.error;
    // In wait mode 0 the call may return before the robot has read the line, so the comparison
    // below has to wait for it.
    EXPECT_TRUE(robot.WaitForLines(1, 1000));
    EXPECT_EQ(ReceivedSinceInit(), std::string(c.expectedLine) + "\r\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, JelCommandTable, ::testing::Values(
    //         name                 type pos slot sel  var v2  param   held      mode  line       mode
    TableCase{"Home",                 2,  0,  0,   0,  -1, 0,  "",     "",       0,    "$1G2",    2},
    TableCase{"Reset",                3,  0,  0,   0,  -1, 0,  "",     "",       2,    "$1RD",    0},
    TableCase{"Bank0",               28,  0,  0,   0,   0, 0,  "",     "",       0,    "$1G3",    2},
    TableCase{"Bank1",               28,  0,  0,   0,   1, 0,  "",     "",       0,    "$1G4",    2},
    TableCase{"FinderUp",            29,  0,  0,   0,  -1, 0,  "up",   "",       0,    "$1CS4",   3},
    TableCase{"FinderDown",          29,  0,  0,   0,  -1, 0,  "down", "",       0,    "$1CS8",   3},
    TableCase{"FinderOtherKeepsText",29,  0,  0,   0,  -1, 0,  "side", "$1CS8",  0,    "$1CS8",   3},
    TableCase{"MapA1",               31,  0,  0,   1,  -1, 0,  "",     "",       0,    "$1G71",   2},
    TableCase{"MapA2",               31,  0,  0,   2,  -1, 0,  "",     "",       0,    "$1G75",   2},
    TableCase{"MapA3",               31,  0,  0,   3,  -1, 0,  "",     "",       0,    "$1G79",   2},
    TableCase{"MapAOther",           31,  0,  0,   4,  -1, 0,  "",     "",       0,    "$1G",     2},
    TableCase{"MapB1",               32,  0,  0,   1,  -1, 0,  "",     "",       0,    "$1G61",   2},
    TableCase{"MapB3",               32,  0,  0,   3,  -1, 0,  "",     "",       0,    "$1G63",   2},
    TableCase{"MapBOther",           32,  0,  0,   0,  -1, 0,  "",     "",       0,    "$1G",     2},
    TableCase{"MapQuery",            33,  0,  0,   0,  -1, 0,  "",     "",       0,    "$1G274",  3},
    TableCase{"Station6",            34,  6,  0,   0,  -1, 0,  "",     "",       0,    "$1G16",   2},
    TableCase{"Station1",            34,  1,  0,   0,  -1, 0,  "",     "",       0,    "$1G11",   2},
    TableCase{"SlotPos2Slot5",       35,  2,  5,   0,  -1, 0,  "",     "",       0,    "$1G25",   2},
    TableCase{"SlotPos4",            35,  4, 17,   0,  -1, 0,  "",     "",       0,    "$1G21",   2},
    TableCase{"PosVariant210",       36,  2,  0,   0,   1, 0,  "",     "",       0,    "$1G77",   2},
    TableCase{"PosVariantNone",      36,  2,  0,   0,  -1, 0,  "",     "",       0,    "$1G71",   2},
    TableCase{"Variant11",           37,  0,  0,   0,   1, 1,  "",     "",       0,    "$1G53",   2},
    TableCase{"Variant00",           37,  0,  0,   0,   0, 0,  "",     "",       0,    "$1G50",   2},
    TableCase{"VariantNoneKeepsText",37,  0,  0,   0,  -1, 0,  "",     "$1G52",  0,    "$1G52",   2},
    TableCase{"NoRowSentAsHeld",     99,  0,  0,   0,  -1, 0,  "",     "$1XYZ",  2,    "$1XYZ",   2},
    TableCase{"NoRowNoWait",         26,  0,  0,   0,  -1, 0,  "",     "$1G5",   0,    "$1G5",    0}),
    [](const ::testing::TestParamInfo<TableCase> &info) { return std::string(info.param.name); });
// clang-format on

TEST_F(JelExcecuteTest, ErrorBeforeTheEchoFailsAtOnceWithItsText)
{
    // The robot answers this command with an error instead of its echo.
    robot.SetErrorFor("$1G16");
    CRobotCmdInfo info;
    info.cmdType = 34;
    info.position = 6;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(jel.SendRobotCmd(info));
    // Far below the 60 s time-out, so the failure came from reading the error and not from running
    // out of time.
    EXPECT_LT(MsBetween(start, Clock::now()), 5000);
    EXPECT_EQ(info.error, "$1G16Cmd Execute Error:手臂有片或无片错误");
}

// The robot answers "BUSY" at once and the true echo follows a second later from another thread.
// Success after at least 1000 ms shows that the engine neither took the first piece for the echo
// nor gave up on it.
TEST_F(JelExcecuteTest, PiecesThatMatchNothingAreDroppedUntilTheEcho)
{
    robot.SetReplyFor("$1G16", "BUSY\r\n");
    // Waits for the command to arrive before the pause starts, so the echo cannot get there ahead
    // of the command it answers.
    std::thread late([&]() {
        robot.WaitForLines(1, 2000);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        robot.Send("$1G16\r\n");
    });
    CRobotCmdInfo info;
    info.cmdType = 34;
    info.position = 6;
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(jel.SendRobotCmd(info)) << info.error;
    EXPECT_GE(MsBetween(start, Clock::now()), 1000);
    EXPECT_TRUE(info.error.empty());
    // The checks above are non-fatal on purpose of reaching this line: leaving the scope with the
    // thread still joinable would end the whole process.
    late.join();
}

// With wait mode 1 a reply holding ">" counts as success and is stored complete, line end
// included.
TEST_F(JelExcecuteTest, QueryModeKeepsAReplyHoldingTheMarker)
{
    robot.SetReplyFor("$1ER", ">STATE 0\r\n");
    CRobotCmdInfo info;
    info.cmdType = 4; // no row: sent as built
    info.command = "$1ER";
    info.waitMode = 1;
    EXPECT_TRUE(jel.SendRobotCmd(info));
    EXPECT_EQ(info.reply, ">STATE 0\r\n");
}

// One robot answer to the finder query. Whether the send succeeded and whether a wafer was seen
// are separate results: ">$10" is a good reply that reports no wafer, while an echo without ">"
// fails the send itself.
struct FinderCase
{
    const char *name;
    const char *reply; // nullptr: the robot stays silent
    bool sendOk;
    bool wafer;
    const char *error;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FinderCase &c, std::ostream *os)
{
    *os << c.name;
}

class JelFinderCheck : public JelExcecuteTest, public ::testing::WithParamInterface<FinderCase>
{
};

// Runs the "down" query, which the table turns into "$1CS8" with wait mode 3. That mode looks for
// ">" in the reply, and the wafer flag is set only when the reply holds the full ">$11".
TEST_P(JelFinderCheck, SetsTheWaferFlagFromTheReply)
{
    const FinderCase &c = GetParam();
    // A null reply cannot be passed on as text, so it selects silence instead.
    if (c.reply)
        robot.SetReplyFor("$1CS8", c.reply);
    else
        robot.SetSilentFor("$1CS8");
    CRobotCmdInfo info;
    info.cmdType = 29;
    info.parameter = "down";
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(jel.SendRobotCmd(info), c.sendOk);
    // Holds for the cases with a prompt reply too: the query takes its 2 s whether or not the
    // answer is already there.
    EXPECT_GE(MsBetween(start, Clock::now()), 2000);
    EXPECT_EQ(jel.IsWaferExist(), c.wafer);
    EXPECT_EQ(info.error, c.error);
    // Guards the comparison as well: the silent case has a null reply, which must not be compared
    // with a string.
    if (c.sendOk) {
        EXPECT_EQ(info.reply, c.reply);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, JelFinderCheck,
    ::testing::Values(FinderCase{"Wafer", ">$11\r\n", true, true, ""},
                      FinderCase{"NoWafer", ">$10\r\n", true, false, ""},
                      FinderCase{"MarkerOnly", ">\r\n", true, false, ""},
                      FinderCase{"NoMarker", "$1CS8\r\n", false, false, "$1CS8Cmd Execute Error:Read Feed back Err"},
                      FinderCase{"Silent", nullptr, false, false, "$1CS8Cmd Execute Error:Read Feed back Err"}),
    [](const ::testing::TestParamInfo<FinderCase> &info) { return std::string(info.param.name); });

TEST_F(JelExcecuteTest, ReplyIsCutAtItsFirstZeroByte)
{
    // The length is given because construction from a plain literal would stop at the zero byte:
    // ">", "$", "1", zero, "1", "\r", "\n" make 7. The literal is split so that the "1" after "\0"
    // is not read as part of the octal escape.
    robot.SetReplyFor("$1CS8", std::string(">$1\0" "1\r\n", 7));
    CRobotCmdInfo info;
    info.cmdType = 29;
    info.parameter = "down";
    EXPECT_TRUE(jel.SendRobotCmd(info));
    // What is left, ">$1", is one character short of the wafer marker, although the robot did send
    // both ones.
    EXPECT_FALSE(jel.IsWaferExist());
    EXPECT_EQ(info.reply, ">$1");
}

// Pins the limit from both sides. 2 + 124 = 126 characters pass, which makes 128 bytes with the
// line end; one character more is refused before anything is written.
TEST_F(JelExcecuteTest, CommandTooLongForOneLineIsRefusedUnsent)
{
    CRobotCmdInfo longest;
    longest.cmdType = 99;
    longest.command = "$1" + std::string(124, 'A');
    longest.waitMode = 0;
    EXPECT_TRUE(jel.SendRobotCmd(longest));
    ASSERT_TRUE(robot.WaitForLines(1, 1000));
    EXPECT_EQ(ReceivedSinceInit(), longest.command + "\r\n");

    robot.ClearLines();
    // Taken only after the longest line has fully arrived, so any later growth could come only
    // from the refused command.
    const std::size_t before = robot.Received().size();
    CRobotCmdInfo tooLong;
    tooLong.cmdType = 99;
    tooLong.command = "$1" + std::string(125, 'A');
    tooLong.waitMode = 0;
    EXPECT_FALSE(jel.SendRobotCmd(tooLong));
    EXPECT_EQ(tooLong.error, tooLong.command + "Cmd Execute Error:Cmd Too Long");
    // An unwanted send would need time to arrive, so its absence is checked after a pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(robot.Received().size(), before);
}

TEST_F(JelExcecuteTest, EmptyCommandTextIsRefusedUnsent)
{
    // Type 37 keeps the record's text for a variant other than 0 or 1; a
    // record without one would go out as a bare line end, which any answer
    // "echoes", an "ERROR" included.
    robot.SetErrorFor("");
    struct Case { const char *what; int type; int variant; int waitMode; };
    const Case cases[] = {{"variant 2, no text", 37, 2, 0}, {"type without a row, no text", 99, -1, 2},
                          {"type without a row, no wait", 99, -1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Measured again for each case, so one case cannot spoil the check of the next.
        const std::size_t before = robot.Received().size();
        CRobotCmdInfo info;
        info.cmdType = c.type;
        info.variant = c.variant;
        info.secondVariant = 0;
        info.waitMode = c.waitMode;
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(jel.SendRobotCmd(info));
        EXPECT_LT(MsBetween(start, Clock::now()), 1000) << "no wait for an answer";
        EXPECT_EQ(info.error, "GetSendCmd Failed");
        EXPECT_TRUE(info.reply.empty());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(robot.Received().size(), before) << "nothing sent";
    }
}

// The engine is never initialised here. The query then ends like one that got no marker: same
// error text, empty reply, and no wafer reported.
TEST(JelExcecuteClosed, QueryOnAClosedPortFailsWithoutReadingGarbage)
{
    JelExcecute jel;
    CRobotCmdInfo info;
    info.cmdType = 29;
    info.parameter = "down";
    EXPECT_FALSE(jel.SendRobotCmd(info));
    EXPECT_FALSE(jel.IsWaferExist());
    EXPECT_EQ(info.reply, "");
    EXPECT_EQ(info.error, "$1CS8Cmd Execute Error:Read Feed back Err");
}

TEST(JelExcecuteClosed, SendOnlyCommandOnAClosedPortReportsSuccess)
{
    // Writes are not checked; the mode without a wait cannot see the failure.
    JelExcecute jel;
    CRobotCmdInfo info;
    info.cmdType = 3;
    EXPECT_TRUE(jel.SendRobotCmd(info));
    // The table is applied even though the port is closed, so the record still shows the line that
    // was meant to go out.
    EXPECT_EQ(info.command, "$1RD");
}
