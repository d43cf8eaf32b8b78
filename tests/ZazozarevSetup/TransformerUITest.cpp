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
#include <thread>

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

// The cylinder line on its own port, the hub's cylinder object set to it
// with short pauses, and the page.
struct Rig {
    setuptest::Application app;
    SimCylinderBus bus{7};
    TransformerUI page;

    Rig()
    {
        TransformerExport &cylinders = GlobalObjCenter::getInstance()->m_transformerExport;
        cylinders.SetTiming(shortTiming());
        EXPECT_TRUE(cylinders.SetCommPort(static_cast<int>(bus.Port())));
        page.show();
    }

    QLineEdit *Edit(const Row &row) { return Child<QLineEdit>(page, row.edit); }
    void Press(const Row &row) { Child<QPushButton>(page, row.button)->click(); }

    // The move is over when the click returns; its last bytes may still be
    // on their way through the pseudo-terminal.
    std::vector<Bytes> FramesAfter(std::size_t expected)
    {
        bus.WaitForFrames(expected, 2000);
        return framesOf(bus);
    }
    bool NothingSent()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        return bus.ReceivedCount() == 0;
    }
};

}  // namespace

TEST(TransformerUI, EachButtonSendsItsCylinderToTheStrokeOfItsRow)
{
    Rig rig;
    ASSERT_TRUE(rig.bus.IsValid());
    setuptest::SaveGrab(rig.page, QStringLiteral("TransformerUI"));
    // A different stroke in every row, so the frames tell which row was read.
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        rig.Edit(kRows[i])->setText(QString::number(1100 + 100 * static_cast<int>(i)));

    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const Row &row = kRows[i];
        SCOPED_TRACE(row.button);
        rig.bus.ClearRecord();
        const auto stroke = static_cast<std::int16_t>(1100 + 100 * static_cast<int>(i));
        rig.Press(row);
        EXPECT_EQ(rig.FramesAfter(2), MoveFrames(row.framed, stroke));
        EXPECT_EQ(rig.bus.Target(row.framed ? SimCylinderBus::Device::Framed : SimCylinderBus::Device::Modbus),
                  stroke);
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
    ASSERT_TRUE(rig.bus.IsValid());
    for (const Row &row : {kRows[0], kRows[2]}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << row.button << " '" << c.text.toStdString() << "'");
            rig.bus.ClearRecord();
            rig.Edit(row)->setText(c.text);
            rig.Press(row);
            EXPECT_EQ(rig.FramesAfter(2), MoveFrames(row.framed, c.stroke));
        }
    }
}

TEST(TransformerUI, AnyOtherTextSendsNothing)
{
    const QString texts[] = {"", " ", "1500.5", "1.5e3", "40000", "32768", "-32769", "abc", "12 5", "0x10", "1,500"};
    Rig rig;
    ASSERT_TRUE(rig.bus.IsValid());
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
    ASSERT_TRUE(rig.bus.IsValid());
    rig.Edit(kRows[3])->setText(QStringLiteral("1600"));
    {
        MachineActionHold step = MachineActionHold::TryTake();
        ASSERT_TRUE(step);
        rig.Press(kRows[3]);
    }
    ASSERT_TRUE(MachineActionLock::TryTakeForCycle());
    rig.Press(kRows[3]);
    MachineActionLock::ReleaseCycle();
    EXPECT_TRUE(rig.NothingSent());

    // Free again: the press moves, and holds the lock while the cylinder
    // travels.
    rig.bus.SetSpeed(SimCylinderBus::Device::Modbus, 2000);  // 1600 in 800 ms
    bool heldDuringMove = false;
    std::thread watcher([&] {
        if (rig.bus.WaitForFrames(1, 2000))
            heldDuringMove = MachineActionLock::IsHeld();
    });
    rig.Press(kRows[3]);
    watcher.join();
    EXPECT_TRUE(heldDuringMove);
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_EQ(rig.bus.Position(SimCylinderBus::Device::Modbus), 1600);
}
