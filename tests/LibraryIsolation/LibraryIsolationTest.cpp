// The robot service, the older robot driver, the cylinder driver and the
// laser library in one process, as in the program and its tools: each must
// run its own code on its own objects, whatever the others carry.
#include "CylinderTestSupport.h"
#include "LayserManager.h"
#include "RecordProbes.h"
#include "SimCylinderBus.h"
#include "SimLaserSource.h"
#include "SimRobot.h"
#include "TransformerExport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kCylinderPort = 1;
constexpr int kRobotPort = 2;
constexpr int kLaserPort = 3;
constexpr int kRounds = 3;

TEST(LibraryIsolation, BothRobotRecordLayoutsStayInsideTheirStorage)
{
    // The two layouts are not interchangeable: a record of one library built
    // by the other's code would be written past its end or left half set.
    EXPECT_NE(ArmServiceCommandRecordSize(), ArmPortCommandRecordSize());
    EXPECT_EQ("", CheckArmServiceRecords());
    EXPECT_EQ("", CheckArmPortRecords());
}

TEST(LibraryIsolation, SerialDevicesOfThreeLibrariesAtOnce)
{
    SimCylinderBus bus(kCylinderPort);
    SimRobot robot(kRobotPort);
    SimLaserSource laser(kLaserPort);
    ASSERT_TRUE(bus.IsValid());
    ASSERT_TRUE(robot.IsValid());
    ASSERT_TRUE(laser.IsValid());

    std::atomic<bool> robotDone{false};
    std::atomic<int> cylinderMoves{0};
    std::atomic<int> laserCommands{0};
    std::thread robotThread([&] { robotDone = SwitchRobotBanks(kRobotPort, kRounds); });
    std::thread cylinderThread([&] {
        TransformerExport cylinders;
        cylinders.SetTiming(CylinderTest::shortTiming());
        cylinders.SetCommPort(kCylinderPort);
        for (int i = 0; i < kRounds; ++i)
            if (cylinders.TransformerAbsMove(TransformerExport::LeftTop, 100.0 * (i + 1)))
                ++cylinderMoves;
    });
    std::thread laserThread([&] {
        LayserManager source;
        source.SetPortNumber(kLaserPort);
        for (int i = 0; i < kRounds; ++i) {
            std::string command = "ON";
            if (source.SendCommand(command))
                ++laserCommands;
        }
    });
    robotThread.join();
    cylinderThread.join();
    laserThread.join();

    EXPECT_TRUE(robotDone);
    const std::vector<std::string> lines = robot.Commands();
    ASSERT_GE(lines.size(), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(std::vector<std::string>(lines.end() - kRounds, lines.end()),
              (std::vector<std::string>{"$1G3", "$1G4", "$1G3"}))
        << "after the robot's initialisation";
    EXPECT_EQ(kRounds, cylinderMoves.load());
    EXPECT_EQ(100 * kRounds, bus.Target(SimCylinderBus::Device::Modbus));
    EXPECT_EQ(kRounds, laserCommands.load());
    EXPECT_EQ(laser.Commands(), std::vector<std::string>(kRounds, "ON"));
}

} // namespace
