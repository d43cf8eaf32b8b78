#include "StepScreensTestSupport.h"

#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "GlobalDataCenter.h"
#include "GlobalFuncCenter.h"
#include "StationStepPage.h"
#include "MachineActionLock.h"
#include "RunTipUI.h"

#include "GuiTestSupport.h"
#include "MarkingServerSim.h"
#include "SimAligner.h"
#include "SimCylinderBus.h"
#include "SimRobot.h"
#include "SimVision.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <sstream>

void InitZazozarevResources()
{
    Q_INIT_RESOURCE(Zazozarev);
}

namespace steptest {

namespace {
const char kYellow[] = "background-color: rgb(255, 242, 0);";
const char kLightBlue[] = "background-color: rgb(168, 221, 255);";
}  // namespace

void PrepareScreens()
{
    guitest::EnsureApplication();
    InitZazozarevResources();
    QFile sheet(QStringLiteral(":/Zazozarev/style/global.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    GlobalFuncCenter::getInstance();
    // The machine rig moves the current directory to a temporary one:
    // pictures go where the test started.
    if (qEnvironmentVariableIsEmpty("ZZ_SCREENSHOT_DIR"))
        qputenv("ZZ_SCREENSHOT_DIR", guitest::ScreenshotDir().toUtf8());
}

MachineTest::MachineTest() = default;
MachineTest::~MachineTest() = default;

void MachineTest::SetUp()
{
    PrepareScreens();
    rig = std::make_unique<MachineRig>();
    ASSERT_TRUE(rig->Ready()) << rig->Problems();
}

void MachineTest::TearDown()
{
    rig.reset();
}

void WhileTheMachineIsHeld(const std::function<void()> &check)
{
    for (bool cycle : {false, true}) {
        SCOPED_TRACE(cycle ? "held by the cycle" : "held by a manual action");
        ASSERT_TRUE(cycle ? MachineActionLock::TryTakeForCycle() : MachineActionLock::TryTake());
        check();
        if (cycle)
            MachineActionLock::ReleaseCycle();
        else
            MachineActionLock::Release();
    }
}

TipRecorder::TipRecorder() : m_tip(GlobalFuncCenter::getInstance()->RunTip())
{
    m_tip->installEventFilter(this);
}

TipRecorder::~TipRecorder()
{
    m_tip->removeEventFilter(this);
}

bool TipRecorder::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Show)
        seen << QStringLiteral("show:") + m_tip->findChild<QLabel *>(QStringLiteral("label"))->text();
    else if (event->type() == QEvent::Hide)
        seen << QStringLiteral("hide");
    return false;
}

QStringList TipFlash()
{
    return {QString::fromUtf8("show:设备运行中，请等待"), QStringLiteral("hide")};
}

QStringList PressAndWait(QAbstractButton *button, int timeoutMs)
{
    TipRecorder tip;
    button->click();
    EXPECT_TRUE(guitest::WaitUntil([] { return !MachineActionLock::IsHeld(); }, timeoutMs))
        << "the action of " << button->objectName().toStdString() << " did not end";
    // The worker sent "END" before it gave the interlock back; let the GUI
    // thread take the queued texts.
    guitest::WaitUntil([] { return !GlobalFuncCenter::getInstance()->RunTip()->isVisible(); }, 2000);
    QCoreApplication::processEvents();
    return tip.seen;
}

QAbstractButton *Button(QWidget *page, const char *name)
{
    auto *button = page->findChild<QAbstractButton *>(QString::fromLatin1(name));
    EXPECT_TRUE(button) << name;
    return button;
}

QString Style(QWidget *page, const char *name)
{
    QAbstractButton *button = Button(page, name);
    return button ? button->styleSheet() : QStringLiteral("<missing>");
}

bool OnlyHighlighted(QWidget *page, const std::vector<const char *> &buttons, const char *current)
{
    for (const char *name : buttons) {
        const QString want = QString::fromLatin1(QByteArray(name) == current ? kYellow : kLightBlue);
        if (Style(page, name) != want)
            return false;
    }
    return true;
}

bool NoneStyled(QWidget *page, const std::vector<const char *> &buttons)
{
    for (const char *name : buttons) {
        if (!Style(page, name).isEmpty())
            return false;
    }
    return true;
}

bool Traffic::Empty() const
{
    return robot.empty() && log.empty() && axisTargets.empty() && outputs.empty() && cornerCylinders.empty()
        && liftCylinders.empty() && alignerRequests == 0 && visionRequests == 0 && markingCalls == 0;
}

Traffic Record(MachineRig &rig)
{
    Traffic t;
    t.robot = rig.Robot().Commands();
    t.log = rig.LogTexts();
    t.axisTargets = flowtest::AxisTargets();
    t.outputs = flowtest::OutputWrites();
    t.cornerCylinders = flowtest::ModbusMoveTargets(rig.Cylinders());
    t.liftCylinders = flowtest::FramedMoveTargets(rig.Cylinders());
    t.alignerRequests = rig.Aligner().requests().size();
    t.visionRequests = rig.Vision().requests().size();
    t.markingCalls = static_cast<int>(MarkingServerSim::Calls().size());
    return t;
}

std::string Describe(const Traffic &t)
{
    std::ostringstream out;
    if (!t.robot.empty()) {
        out << "robot:";
        for (const std::string &c : t.robot)
            out << " " << c;
        out << "\n";
    }
    for (const std::string &l : t.log)
        out << "log: " << l << "\n";
    if (!t.axisTargets.empty()) {
        out << "axes:";
        for (const auto &a : t.axisTargets)
            out << " " << a.first << "@" << a.second;
        out << "\n";
    }
    if (!t.outputs.empty()) {
        out << "outputs:";
        for (const auto &o : t.outputs)
            out << " " << o.first << "=" << o.second;
        out << "\n";
    }
    if (!t.cornerCylinders.empty()) {
        out << "corners:";
        for (int c : t.cornerCylinders)
            out << " " << c;
        out << "\n";
    }
    if (!t.liftCylinders.empty()) {
        out << "lifts:";
        for (int c : t.liftCylinders)
            out << " " << c;
        out << "\n";
    }
    if (t.alignerRequests)
        out << "aligner: " << t.alignerRequests << "\n";
    if (t.visionRequests)
        out << "vision: " << t.visionRequests << "\n";
    if (t.markingCalls)
        out << "marking: " << t.markingCalls << "\n";
    return out.str();
}

std::string TrafficOf(MachineRig &rig)
{
    return Describe(Record(rig));
}

void CheckSteps(QWidget *page, const std::vector<const char *> &stepButtons, const std::vector<StepRow> &rows,
                MachineRig &rig)
{
    auto *stepPage = qobject_cast<StationStepPage *>(page);
    ASSERT_TRUE(stepPage);
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    for (const StepRow &row : rows) {
        SCOPED_TRACE(std::string(row.button) + " kind " + std::to_string(row.kind) + " layer "
                     + std::to_string(row.layer));
        data->m_curWaferType = row.kind;
        data->m_curCassLayer = row.layer;
        rig.ClearRecords();
        EXPECT_EQ(PressAndWait(Button(page, row.button)), TipFlash());
        EXPECT_TRUE(OnlyHighlighted(page, stepButtons, row.button));
        EXPECT_EQ(stepPage->ActionType(), row.action);
        EXPECT_EQ(TrafficOf(rig), row.traffic);
    }
}

}  // namespace steptest
