// The configured serial ports reach the cylinders and the laser source as
// soon as the configuration is read, not only in the device
// initialisation: the main window built on a serial.ini layout, nothing
// initialised, and each button of the cylinder page pressed. Every line the
// layout names, and the driver's default line COM1, has a simulated peer,
// so a frame on the wrong line is seen.

#include "SetupWindowRig.h"

#include "CylinderTestSupport.h"
#include "SimLaserSource.h"

#include "GlobalDataCenter.h"
#include "GlobalObjCenter.h"
#include "ParamConfigUI.h"
#include "TransformerUI.h"

#include <QLineEdit>

#include <array>
#include <chrono>
#include <map>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace CylinderTest;
using setuptest::Child;
using setuptest::SetupWindowRig;

namespace {

struct Row {
    const char *edit;
    const char *button;
    bool framed;  // the lifts speak the framed protocol, the corners Modbus
};

// The cylinder page's rows, by cylinder number.
const Row kRows[6] = {
    {"lineEdit", "pushButton_absZazozarevPT", true},   {"lineEdit_6", "pushButton_absSaparatePT", true},
    {"lineEdit_2", "pushButton_absLeftTop", false},    {"lineEdit_3", "pushButton_absRightTop", false},
    {"lineEdit_4", "pushButton_absLeftBottom", false}, {"lineEdit_5", "pushButton_absRightButtom", false},
};

struct Layout {
    const char *name;
    const char *serialIni;
    std::array<int, 6> cylinderPorts;  // where each cylinder must be reached
    int laserPort;
};

const Layout kLayouts[] = {
    // All six on one line other than COM1, the laser source on COM1: the
    // driver's default would put the cylinders' frames on the laser's line.
    {"SharedPortOtherThanOne", "[serial]\nrobotPort=2\ncylinderPort=12\nlaserPort=1\n", {12, 12, 12, 12, 12, 12}, 1},
    // The two lifts take identical frames: only the separation lift's own
    // port keeps a press for it from moving the laser-table lift.
    {"OneLiftOnItsOwnLine", "[serial]\nrobotPort=2\ncylinderPort=12\ncylinderPort1=14\nlaserPort=3\n",
     {12, 14, 12, 12, 12, 12}, 3},
    // The corners all answer as slave 1: one of them on a line of its own,
    // another on the line without a "cylinderPort".
    {"CornersOnTheirOwnLines", "[serial]\nrobotPort=2\ncylinderPort2=15\ncylinderPort5=16\nlaserPort=3\n",
     {1, 1, 15, 1, 1, 16}, 3},
};

void PrintTo(const Layout &layout, std::ostream *out)
{
    *out << layout.name;
}

std::vector<Bytes> MoveFrames(bool framed, std::int16_t stroke)
{
    return framed ? std::vector<Bytes>{framedMove(stroke), framedQuery()}
                  : std::vector<Bytes>{modbusMove(stroke), positionQuery()};
}

// The simulated lines: a cylinder bus on every cylinder port and on COM1
// when no device of the layout is there, the laser source on its port.
class Lines
{
public:
    Lines(const std::array<int, 6> &cylinderPorts, int laserPort) : m_laserPort(laserPort)
    {
        std::set<int> ports(cylinderPorts.begin(), cylinderPorts.end());
        if (laserPort != TransformerExport::kDefaultCommNum)
            ports.insert(TransformerExport::kDefaultCommNum);
        for (int port : ports) {
            m_buses[port] = std::make_unique<SimCylinderBus>(static_cast<unsigned>(port));
            EXPECT_TRUE(m_buses[port]->IsValid()) << port;
        }
        m_laser = std::make_unique<SimLaserSource>(static_cast<unsigned>(laserPort));
        EXPECT_TRUE(m_laser->IsValid());
    }

    SimCylinderBus &Bus(int port) { return *m_buses.at(port); }

    void Clear()
    {
        for (auto &bus : m_buses)
            bus.second->ClearRecord();
        m_laser->ClearCommands();
        m_laser->Peer().ClearJournal();
    }

    // Bytes that reached any line but the cylinder line `except`.
    std::string ReceivedElsewhere(int except)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::string lines;
        for (auto &bus : m_buses) {
            if (bus.first != except && bus.second->ReceivedCount() != 0)
                lines += "COM" + std::to_string(bus.first) + " ";
        }
        if (m_laser->Peer().ReceivedCount() != 0)
            lines += "COM" + std::to_string(m_laserPort) + " (laser source)";
        return lines;
    }

private:
    int m_laserPort;
    std::map<int, std::unique_ptr<SimCylinderBus>> m_buses;
    std::unique_ptr<SimLaserSource> m_laser;
};

// Presses the row's button with a stroke of its own and expects the move's
// frames on `port` and nothing anywhere else.
void ExpectMoveOn(Lines &lines, TransformerUI &page, int cylinder, int port)
{
    const Row &row = kRows[cylinder];
    SCOPED_TRACE(std::string(row.button) + " on COM" + std::to_string(port));
    const auto stroke = static_cast<std::int16_t>(1100 + 100 * cylinder);
    lines.Clear();
    Child<QLineEdit>(page, row.edit)->setText(QString::number(stroke));
    Child<QPushButton>(page, row.button)->click();
    EXPECT_TRUE(guitest::WaitUntil([] { return !MachineActionLock::IsHeld(); }, 20000));
    EXPECT_TRUE(lines.Bus(port).WaitForFrames(2, 5000));
    EXPECT_EQ(framesOf(lines.Bus(port)), MoveFrames(row.framed, stroke));
    EXPECT_EQ(lines.Bus(port).Target(row.framed ? SimCylinderBus::Device::Framed : SimCylinderBus::Device::Modbus),
              stroke);
    EXPECT_EQ(lines.ReceivedElsewhere(port), "");
}

std::map<QString, QString> SerialIni(const QString &text)
{
    return {{QStringLiteral("/config/serial.ini"), text}};
}

class SerialPortsBeforeInitialisation : public testing::TestWithParam<Layout>
{
};

}  // namespace

// Program start reads the configuration and hands its ports over: every
// cylinder button, before any initialisation, reaches its own line only.
TEST_P(SerialPortsBeforeInitialisation, EachCylinderButtonReachesItsConfiguredLineOnly)
{
    const Layout &layout = GetParam();
    setuptest::Application app;
    Lines lines(layout.cylinderPorts, layout.laserPort);
    SetupWindowRig rig(SerialIni(QString::fromLatin1(layout.serialIni)));
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    hub->m_transformerExport.SetTiming(shortTiming());
    ASSERT_FALSE(GlobalDataCenter::getInstance()->m_isDeviceInit);

    // The laser source is reached only by the initialisation; until then it
    // holds its configured port.
    EXPECT_EQ(hub->m_layserManager.GetPortNumber(), layout.laserPort);

    TransformerUI *page = rig.Show<TransformerUI>("pushButton_transformer");
    ASSERT_NE(page, nullptr);
    for (int cylinder = 0; cylinder < 6; ++cylinder)
        ExpectMoveOn(lines, *page, cylinder, layout.cylinderPorts[static_cast<std::size_t>(cylinder)]);
}

INSTANTIATE_TEST_SUITE_P(Layouts, SerialPortsBeforeInitialisation, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout> &info) { return std::string(info.param.name); });

// serial.ini changed on disk is read with the next save of the parameter
// page, which re-reads every file: from then on the cylinders use the new
// lines.
TEST(SerialPortsAfterAReread, ASaveOfTheParameterPageHandsTheNewPortsOver)
{
    setuptest::Application app;
    Lines lines({12, 12, 12, 12, 12, 14}, 3);
    SetupWindowRig rig(SerialIni(QStringLiteral("[serial]\nrobotPort=2\ncylinderPort=12\nlaserPort=3\n")));
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    hub->m_transformerExport.SetTiming(shortTiming());

    rig.home.WriteFile(QStringLiteral("/config/serial.ini"),
                       QStringLiteral("[serial]\nrobotPort=2\ncylinderPort=12\ncylinderPort5=14\nlaserPort=1\n"));
    TransformerUI *cylinders = rig.Show<TransformerUI>("pushButton_transformer");
    ASSERT_NE(cylinders, nullptr);
    // Not read yet.
    ExpectMoveOn(lines, *cylinders, 5, 12);
    EXPECT_EQ(hub->m_layserManager.GetPortNumber(), 3);

    ParamConfigUI *parameters = rig.Show<ParamConfigUI>("pushButton_paramConfig");
    ASSERT_NE(parameters, nullptr);
    const guitest::BoxSeen saved = setuptest::Press(*parameters, "pushButton_setProductParam");
    EXPECT_EQ(saved.text, QStringLiteral("设置成功"));
    EXPECT_EQ(hub->m_layserManager.GetPortNumber(), 1);

    cylinders = rig.Show<TransformerUI>("pushButton_transformer");
    ExpectMoveOn(lines, *cylinders, 5, 14);
    ExpectMoveOn(lines, *cylinders, 4, 12);
}
