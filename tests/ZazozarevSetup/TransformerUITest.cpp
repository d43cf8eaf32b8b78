// The cylinder page on the offscreen platform, driving the process's cylinder
// object against the simulated cylinder line: the frames each button puts on
// the wire, and the presses that must put nothing there.

#include "CylinderTestSupport.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"
#include "SetupPageTestSupport.h"
#include "TransformerUI.h"

#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace CylinderTest;
using setuptest::Child;

namespace {

struct Row {
    const char *edit;
    const char *button;
    bool framed;  // cylinders 0 and 1 speak the framed protocol, 2 to 5 Modbus
};

// The page's rows, top to bottom.
const Row kRows[] = {
    {"lineEdit", "pushButton_absZazozarevPT", true},
    {"lineEdit_6", "pushButton_absSaparatePT", true},
    {"lineEdit_2", "pushButton_absLeftTop", false},
    {"lineEdit_3", "pushButton_absRightTop", false},
    {"lineEdit_4", "pushButton_absLeftBottom", false},
    {"lineEdit_5", "pushButton_absRightButtom", false},
};

std::vector<Bytes> MoveFrames(bool framed, std::int16_t stroke)
{
    return framed ? std::vector<Bytes>{framedMove(stroke), framedQuery()}
                  : std::vector<Bytes>{modbusMove(stroke), positionQuery()};
}

// One simulated line per cylinder (the Modbus cylinders all answer as slave
// 1, so only their ports tell them apart), the hub's cylinder object set to
// them with short pauses, and the page.
struct Rig {
    static constexpr unsigned kFirstPort = 11;

    setuptest::Application app;
    std::vector<std::unique_ptr<SimCylinderBus>> buses;
    TransformerUI page;

    Rig()
    {
        TransformerExport &cylinders = GlobalObjCenter::getInstance()->m_transformerExport;
        cylinders.SetTiming(shortTiming());
        for (int pos = 0; pos < 6; ++pos) {
            buses.push_back(std::make_unique<SimCylinderBus>(kFirstPort + static_cast<unsigned>(pos)));
            EXPECT_TRUE(buses.back()->IsValid());
            EXPECT_TRUE(cylinders.SetCommPort(static_cast<TransformerExport::TransformerPos>(pos),
                                              static_cast<int>(kFirstPort) + pos));
        }
        page.show();
    }

    SimCylinderBus &Bus(std::size_t row) { return *buses[row]; }
    QLineEdit *Edit(const Row &row) { return Child<QLineEdit>(page, row.edit); }
    void Press(const Row &row) { Child<QPushButton>(page, row.button)->click(); }

    void ClearRecords()
    {
        for (auto &bus : buses)
            bus->ClearRecord();
    }
    // The move is over when the click returns; its last bytes may still be
    // on their way through the pseudo-terminal.
    std::vector<Bytes> FramesAfter(std::size_t row, std::size_t expected)
    {
        Bus(row).WaitForFrames(expected, 2000);
        return framesOf(Bus(row));
    }
    // Bytes that reached any line but `except`.
    std::size_t ReceivedElsewhere(std::size_t except)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        std::size_t count = 0;
        for (std::size_t i = 0; i < buses.size(); ++i) {
            if (i != except)
                count += buses[i]->ReceivedCount();
        }
        return count;
    }
    bool NothingSent() { return ReceivedElsewhere(buses.size()) == 0; }
};

}  // namespace

TEST(TransformerUI, EachButtonSendsItsCylinderToTheStrokeOfItsRow)
{
    Rig rig;
    setuptest::SaveGrab(rig.page, QStringLiteral("TransformerUI"));
    // A different stroke in every row, so the frames tell which row was read.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        rig.Edit(kRows[i])->setText(QString::number(1100 + 100 * static_cast<int>(i)));

    // The devices were never initialised: the page moves all the same.
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row &row = kRows[i];
        SCOPED_TRACE(row.button);
        rig.ClearRecords();
        const auto stroke = static_cast<std::int16_t>(1100 + 100 * static_cast<int>(i));
        rig.Press(row);
        EXPECT_EQ(rig.FramesAfter(i, 2), MoveFrames(row.framed, stroke));
        EXPECT_EQ(rig.Bus(i).Target(row.framed ? SimCylinderBus::Device::Framed : SimCylinderBus::Device::Modbus),
                  stroke);
        EXPECT_EQ(rig.ReceivedElsewhere(i), 0u);
        // The typed texts stay for the next press and the next visit.
        EXPECT_EQ(rig.Edit(row)->text(), QString::number(stroke));
        EXPECT_FALSE(MachineActionLock::IsHeld());
    }
    rig.page.hide();
    rig.page.show();
    EXPECT_EQ(rig.Edit(kRows[5])->text(), QStringLiteral("1600"));
}

TEST(TransformerUI, WholeNumbersOfSixteenBitsAreStrokes)
{
    struct Case {
        QString text;
        std::int16_t stroke;
    };
    const Case cases[] = {{"1500", 1500},     {" 1500", 1500},    {"1500 ", 1500}, {"-20", -20},
                          {"+7", 7},          {"0", 0},           {"32767", 32767}, {"-32768", -32768}};
    Rig rig;
    for (std::size_t i : {0u, 2u}) {
        const Row &row = kRows[i];
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << row.button << " '" << c.text.toStdString() << "'");
            rig.Bus(i).ClearRecord();
            rig.Edit(row)->setText(c.text);
            rig.Press(row);
            EXPECT_EQ(rig.FramesAfter(i, 2), MoveFrames(row.framed, c.stroke));
        }
    }
}

TEST(TransformerUI, AnyOtherTextSendsNothing)
{
    const QString texts[] = {"", " ", "1500.5", "1.5e3", "40000", "32768", "-32769", "abc", "12 5", "0x10", "1,500"};
    Rig rig;
    for (const Row &row : kRows) {
        for (const QString &text : texts) {
            SCOPED_TRACE(testing::Message() << row.button << " '" << text.toStdString() << "'");
            rig.Edit(row)->setText(text);
            rig.Press(row);
        }
    }
    EXPECT_TRUE(rig.NothingSent());
}

TEST(TransformerUI, NoMoveWhileAnotherMachineActionRuns)
{
    Rig rig;
    const Row &row = kRows[3];
    SimCylinderBus &bus = rig.Bus(3);
    rig.Edit(row)->setText(QStringLiteral("1600"));
    // The operator is told why the cylinder stays still, before the press
    // returns.
    const auto expectBusyBox = [&] {
        const guitest::BoxSeen seen = setuptest::Press(rig.page, row.button);
        EXPECT_TRUE(seen.answered);
        EXPECT_EQ(seen.title, QString::fromUtf8("提示"));
        EXPECT_EQ(seen.text, QString::fromUtf8("设备运行中，请等待"));
    };
    {
        MachineActionHold step = MachineActionHold::TryTake();
        ASSERT_TRUE(step);
        expectBusyBox();
    }
    ASSERT_TRUE(MachineActionLock::TryTakeForCycle());
    expectBusyBox();
    MachineActionLock::ReleaseCycle();
    EXPECT_TRUE(rig.NothingSent());
    EXPECT_EQ(rig.Edit(row)->text(), QStringLiteral("1600"));

    // Free again: the press moves, and holds the lock while the cylinder
    // travels.
    bus.SetSpeed(SimCylinderBus::Device::Modbus, 2000);  // 1600 in 800 ms
    bool heldDuringMove = false;
    std::thread watcher([&] {
        if (bus.WaitForFrames(1, 2000))
            heldDuringMove = MachineActionLock::IsHeld();
    });
    rig.Press(row);
    watcher.join();
    EXPECT_TRUE(heldDuringMove);
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_EQ(bus.Position(SimCylinderBus::Device::Modbus), 1600);
}
