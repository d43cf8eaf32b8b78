// The robot service as the main program uses it, against the simulated robot.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "JelRobotExportManage.h"
#include "SimRobot.h"

namespace {

constexpr int kRobotPort = 2;

// Starts each test with an initialised service and an empty line list, so Commands() holds just
// what the test caused. The robot is declared first and therefore outlives the service that talks
// to it.
class RobotServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(robot.IsValid());
        ASSERT_TRUE(manage.Initjel(kRobotPort, 9600));
        robot.ClearLines();
    }

    SimRobot robot{kRobotPort};
    JelRobotExportManage manage;
};

using Lines = std::vector<std::string>;

} // namespace

// One take or put with the lines it must cause. In these rows the lines follow from kind and
// station alone: IronRingWafer selects "$1G3", BareWafer "$1G4", and station 6 gives "$1G16". Slot
// and deal vary without showing up in the lines.
struct TakeCase
{
    const char *name;
    JudgeCassMappingType kind;
    int station;
    int slot;
    eDealWaferType deal;
    Lines lines;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const TakeCase &c, std::ostream *os)
{
    *os << c.name;
}

class RobotTakeWafer : public RobotServiceTest, public ::testing::WithParamInterface<TakeCase>
{
};

// The comparison covers order and count, so the bank switch must come first and nothing else may
// be sent.
TEST_P(RobotTakeWafer, SwitchesToTheKindsBankThenRunsTheStationProgram)
{
    const TakeCase &c = GetParam();
    EXPECT_TRUE(manage.TakeWafer(c.kind, c.station, c.slot, c.deal));
    EXPECT_EQ(robot.Commands(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RobotTakeWafer,
    ::testing::Values(TakeCase{"RingToLaserTable", IronRingWafer, 6, 3, eTakeWafer, {"$1G3", "$1G16"}},
                      TakeCase{"BareToAligner", BareWafer, 5, 7, ePutWafer, {"$1G4", "$1G15"}},
                      TakeCase{"RingFromCassette", IronRingWafer, 1, 25, eTakeWafer, {"$1G3", "$1G11"}}),
    [](const ::testing::TestParamInfo<TakeCase> &info) { return std::string(info.param.name); });

TEST_F(RobotServiceTest, UnknownWaferKindIsRefusedWithNothingSent)
{
    // The raw byte count catches even a partial line, which the list of commands might not show.
    const std::size_t before = robot.Received().size();
    EXPECT_FALSE(manage.TakeWafer(static_cast<JudgeCassMappingType>(3), 6, 1, eTakeWafer));
    EXPECT_FALSE(manage.TakeWafer(static_cast<JudgeCassMappingType>(-1), 6, 1, eTakeWafer));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(robot.Received().size(), before);
}

TEST_F(RobotServiceTest, FailedBankSwitchStopsTheMove)
{
    robot.SetErrorFor("$1G4");
    EXPECT_FALSE(manage.TakeWafer(BareWafer, 6, 1, eTakeWafer));
    // Leaves time for a station line to arrive, so the check proves the move was dropped and not
    // merely late.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(robot.Commands(), Lines{"$1G4"});
}

// The bank switch succeeds here, so both lines are sent and the false result comes from the
// second.
TEST_F(RobotServiceTest, FailedStationMoveFailsTheTake)
{
    robot.SetErrorFor("$1G17");
    EXPECT_FALSE(manage.TakeWafer(IronRingWafer, 7, 1, ePutWafer));
    EXPECT_EQ(robot.Commands(), (Lines{"$1G3", "$1G17"}));
}

// A move is a pair of lines, and a station program run under the other thread's bank would use the
// wrong one. Either thread may go first, but each pair has to stay together.
TEST_F(RobotServiceTest, MovesFromTwoThreadsNeverInterleave)
{
    // Stretches every motion so that the second thread asks while the first move is still under
    // way.
    robot.SetMotionTimeMs(100);
    // Each flag is written by one thread and read only after both joins, so neither needs a lock.
    bool ringOk = false;
    bool bareOk = false;
    std::thread ring([&]() { ringOk = manage.TakeWafer(IronRingWafer, 6, 1, eTakeWafer); });
    std::thread bare([&]() { bareOk = manage.TakeWafer(BareWafer, 5, 1, eTakeWafer); });
    ring.join();
    bare.join();
    EXPECT_TRUE(ringOk);
    EXPECT_TRUE(bareOk);
    const Lines got = robot.Commands();
    const Lines ringFirst{"$1G3", "$1G16", "$1G4", "$1G15"};
    const Lines bareFirst{"$1G4", "$1G15", "$1G3", "$1G16"};
    EXPECT_TRUE(got == ringFirst || got == bareFirst) << ::testing::PrintToString(got);
}

// The line is "$1G" followed by the bank number plus 3, so bank 2 gives "$1G5".
struct BankCase
{
    int bank;
    const char *line;
};

void PrintTo(const BankCase &c, std::ostream *os)
{
    *os << "bank " << c.bank;
}

class RobotSwitchBank : public RobotServiceTest, public ::testing::WithParamInterface<BankCase>
{
};

TEST_P(RobotSwitchBank, SendsTheBankProgram)
{
    EXPECT_TRUE(manage.SwitchBank(GetParam().bank));
    EXPECT_EQ(robot.Commands(), Lines{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(Banks, RobotSwitchBank,
                         ::testing::Values(BankCase{0, "$1G3"}, BankCase{1, "$1G4"}, BankCase{2, "$1G5"}));

TEST_F(RobotServiceTest, SwitchBankFailsOnError)
{
    robot.SetErrorFor("$1G3");
    EXPECT_FALSE(manage.SwitchBank(0));
}

struct FinderServiceCase
{
    const char *name;
    const char *reply;
    bool wafer;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const FinderServiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class RobotFinder : public RobotServiceTest, public ::testing::WithParamInterface<FinderServiceCase>
{
};

// An empty reply gives false just like ">$10", so a false result means that no wafer was reported,
// not that the robot confirmed an empty finder.
TEST_P(RobotFinder, ReportsAWaferOnlyForItsMarker)
{
    robot.SetReplyFor("$1CS8", GetParam().reply);
    EXPECT_EQ(manage.CheckFinderExistWafer(), GetParam().wafer);
    EXPECT_EQ(robot.Commands(), Lines{"$1CS8"});
}

INSTANTIATE_TEST_SUITE_P(Replies, RobotFinder,
                         ::testing::Values(FinderServiceCase{"Wafer", ">$11\r\n", true},
                                           FinderServiceCase{"NoWafer", ">$10\r\n", false},
                                           FinderServiceCase{"MarkerOnly", ">\r\n", false},
                                           FinderServiceCase{"Empty", "", false}),
                         [](const ::testing::TestParamInfo<FinderServiceCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(RobotServiceClosed, FinderCheckOnAClosedPortReportsNoWafer)
{
    JelRobotExportManage manage;
    EXPECT_FALSE(manage.CheckFinderExistWafer());
}

// No port is opened. Slots count from 1 and entries from 0, so slot 21 is entry 20.
TEST(RobotServiceClosed, MapIsTheFixedOccupancyAndNeedsNoPort)
{
    JelRobotExportManage manage;
    // Starts too long and filled with 7, so the result shows that the call both cuts the map to 25
    // entries and overwrites every one. The empty vector further down shows that it also grows.
    std::vector<char> map(30, 7);
    EXPECT_TRUE(manage.MappingCass(1, map));
    std::vector<char> expected(25, 1);
    expected[1] = 0;  // slot 2
    expected[20] = 0; // slot 21
    EXPECT_EQ(map, expected);

    std::vector<char> other;
    EXPECT_TRUE(manage.MappingCass(3, other));
    EXPECT_EQ(other, expected);
}

TEST(RobotServiceClosed, PortNumberSetterTouchesNoPort)
{
    // Sits on port 2, the service's default number, so a stray write there would be noticed.
    SimRobot robot(kRobotPort);
    JelRobotExportManage manage;
    EXPECT_EQ(manage.GetPortNumber(), 2);
    manage.SetPortNumber(5);
    EXPECT_EQ(manage.GetPortNumber(), 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(robot.Received(), "");
}

// The service is destroyed at the end of each round while the robot stays, so the next round also
// proves that the port was released and can be opened again.
TEST(RobotServiceLifetime, DestroyedWhileTheRobotKeepsTalking)
{
    SimRobot robot(kRobotPort);
    for (int round = 0; round < 3; ++round) {
        JelRobotExportManage manage;
        ASSERT_TRUE(manage.Initjel(kRobotPort, 9600));
        // Unread bytes keep the watch thread notifying until the port closes.
        robot.Send("unasked\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
    }
    // Nothing is left to compare: reaching this point without a crash or a hang is the result.
    SUCCEED();
}
