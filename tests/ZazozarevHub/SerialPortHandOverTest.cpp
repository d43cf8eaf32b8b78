// The hub hands the configured serial ports to the cylinder driver and the
// laser source: no port is opened by the hand-over, the devices then talk on
// their configured lines, and a hand-over that changes nothing does not wait
// for a cylinder move that another thread has under way.

#include "GlobalObjCenter.h"
#include "HubTestSupport.h"

#include "CylinderShortTiming.h"
#include "ReadConfigFile.h"
#include "SimCylinderBus.h"
#include "SimLaserSource.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using hubtest::ProgramHome;
using Clock = std::chrono::steady_clock;

namespace {

void WriteSerialIni(const ProgramHome &home, const char *text)
{
    ASSERT_TRUE(QDir().mkpath(home.Path() + QStringLiteral("/config")));
    QFile file(home.Path() + QStringLiteral("/config/serial.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

long long MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

TEST(SerialPortHandOver, TheDevicesTalkOnTheConfiguredLinesAndTheHandOverOpensNone)
{
    ProgramHome home;
    SimCylinderBus shared(5);
    SimCylinderBus ownLine(8);
    SimCylinderBus defaultLine(TransformerExport::kDefaultCommNum);
    SimLaserSource laser(6);
    ASSERT_TRUE(shared.IsValid() && ownLine.IsValid() && defaultLine.IsValid() && laser.IsValid());
    WriteSerialIni(home, "[serial]\nrobotPort=2\ncylinderPort=5\ncylinderPort1=8\nlaserPort=6\n");
    ReadConfigFile config;
    config.ReadAllConfig();

    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    hub->m_transformerExport.SetTiming(CylinderTest::shortTiming());
    hub->HandSerialPorts(config);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(shared.ReceivedCount() + ownLine.ReceivedCount() + defaultLine.ReceivedCount(), 0u);
    EXPECT_EQ(laser.Peer().ReceivedCount(), 0u);
    EXPECT_EQ(hub->m_layserManager.GetPortNumber(), 6);

    EXPECT_TRUE(hub->m_transformerExport.TransformerAbsMove(TransformerExport::LeftBottom, 300));
    EXPECT_EQ(shared.Target(SimCylinderBus::Device::Modbus), 300);
    EXPECT_TRUE(hub->m_transformerExport.TransformerAbsMove(TransformerExport::SaparatePT, 1500));
    EXPECT_EQ(ownLine.Target(SimCylinderBus::Device::Framed), 1500);
    EXPECT_EQ(shared.Target(SimCylinderBus::Device::Framed), 0);
    hub->m_layserManager.SetEFreq(30.0);
    EXPECT_TRUE(laser.WaitForCommands(1, 2000));
    EXPECT_EQ(laser.Commands(), std::vector<std::string>{"EPRF:30.000000"});
    EXPECT_EQ(defaultLine.ReceivedCount(), 0u);
}

TEST(SerialPortHandOver, OnlyAChangedPortWaitsForTheMoveUnderWay)
{
    ProgramHome home;
    SimCylinderBus before(5);
    SimCylinderBus after(7);
    ASSERT_TRUE(before.IsValid() && after.IsValid());
    WriteSerialIni(home, "[serial]\ncylinderPort=5\nlaserPort=6\n");
    ReadConfigFile config;
    config.ReadAllConfig();
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    TransformerExport::Timing timing = CylinderTest::shortTiming();
    timing.positionRetryMs = 100;  // 30 polls outlast the slow travel below
    hub->m_transformerExport.SetTiming(timing);
    hub->HandSerialPorts(config);

    // 1600 at 1000 per second: the move takes about 1.6 s.
    before.SetSpeed(SimCylinderBus::Device::Modbus, 1000);
    std::atomic<bool> arrived{false};
    std::thread mover([&] {
        arrived = hub->m_transformerExport.TransformerAbsMove(TransformerExport::RightTop, 1600);
    });
    ASSERT_TRUE(before.WaitForFrames(1, 2000));

    // The same file read again: nothing to hand over, nothing to wait for.
    config.ReadAllConfig();
    Clock::time_point start = Clock::now();
    hub->HandSerialPorts(config);
    EXPECT_LT(MsSince(start), 300);
    EXPECT_LT(before.Position(SimCylinderBus::Device::Modbus), 1500);

    // A new port for the moving cylinder takes effect once its move is over.
    WriteSerialIni(home, "[serial]\ncylinderPort=5\ncylinderPort3=7\nlaserPort=6\n");
    config.ReadAllConfig();
    hub->HandSerialPorts(config);
    EXPECT_GE(before.Position(SimCylinderBus::Device::Modbus), 1595);
    mover.join();
    EXPECT_TRUE(arrived);
    EXPECT_EQ(after.ReceivedCount(), 0u);

    before.ClearRecord();
    EXPECT_TRUE(hub->m_transformerExport.TransformerAbsMove(TransformerExport::RightTop, 800));
    EXPECT_EQ(after.Target(SimCylinderBus::Device::Modbus), 800);
    EXPECT_EQ(before.ReceivedCount(), 0u);
    // The others stay where they were.
    EXPECT_TRUE(hub->m_transformerExport.TransformerAbsMove(TransformerExport::LeftTop, 900));
    EXPECT_EQ(before.Target(SimCylinderBus::Device::Modbus), 900);
}
