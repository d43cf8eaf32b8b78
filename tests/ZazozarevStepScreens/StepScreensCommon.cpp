/*
 * Gets the GUI ready for the step-screen tests and turns what one action did into values a test
 * can compare. Two event filters note run tip and message box events as they happen, so they must
 * exist before the action starts and see nothing after their destruction. Device traffic is
 * gathered afterwards from the simulators' records and written out as text, so those records have
 * to be cleared before the action if the text is to cover it alone.
 */
#include "StepScreensCommon.h"

#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "GlobalFuncCenter.h"
#include "RunTipUI.h"

#include "GuiTestSupport.h"
#include "MarkingServerSim.h"
#include "SimAligner.h"
#include "SimCylinderBus.h"
#include "SimRobot.h"
#include "SimVision.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMessageBox>

#include <sstream>

// Stays outside the namespace: Q_INIT_RESOURCE declares an external function, which inside
// steptest would be looked up under the wrong name at link time.
void InitZazozarevResources()
{
    Q_INIT_RESOURCE(Zazozarev);
}

namespace steptest {

void PrepareScreens()
{
    // The application object has to exist before qApp is used, and the resources must be
    // registered before the ":/" path can be opened.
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
    // The label is read at the moment of showing, so a text set later while the tip stays up is
    // not recorded.
    if (event->type() == QEvent::Show)
        seen << QStringLiteral("show:") + m_tip->findChild<QLabel *>(QStringLiteral("label"))->text();
    else if (event->type() == QEvent::Hide)
        seen << QStringLiteral("hide");
    // False lets the event go on to the tip, which behaves as if unobserved.
    return false;
}

QStringList TipFlash()
{
    return {QString::fromUtf8("show:设备运行中，请等待"), QStringLiteral("hide")};
}

BoxWatcher::BoxWatcher()
{
    // Filtering on the application catches boxes that do not exist yet when the watcher is made.
    qApp->installEventFilter(this);
}

BoxWatcher::~BoxWatcher()
{
    qApp->removeEventFilter(this);
}

bool BoxWatcher::eventFilter(QObject *watched, QEvent *event)
{
    // Child widgets of a box get show events too; the cast counts the box alone.
    if (event->type() == QEvent::Show && qobject_cast<QMessageBox *>(watched)) {
        ++boxes;
        tipUpAtBox = GlobalFuncCenter::getInstance()->RunTip()->isVisible();
    }
    return false;
}

// A field added to Traffic needs a term here and a block in Describe.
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

// Kinds come in a fixed order, so the text does not tell which kind happened first. Robot commands
// "A" and "B" with axis 2 sent to 500 give "robot: A B", then "axes: 2@500", each line ending in a
// newline.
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

}  // namespace steptest
