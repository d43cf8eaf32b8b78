// What the single-step screen tests share: the run tip's record, a press
// that waits for its machine action to end, and the device traffic of one
// action read back from the simulated machine.
#ifndef STEPSCREENSTESTSUPPORT_H
#define STEPSCREENSTESTSUPPORT_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MachineRig;
class QAbstractButton;
class QWidget;
class RunTipUI;

namespace steptest {

// Q_INIT_RESOURCE, the application's style sheet and the UI services, once,
// before the first page is built.
void PrepareScreens();

// A case on a fresh simulated machine, brought up as the device
// initialisation does, with the screens prepared.
class MachineTest : public testing::Test
{
protected:
    MachineTest();
    ~MachineTest() override;
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<MachineRig> rig;
};

// Runs `check` twice while someone else holds the machine: once a manual
// action, once the automatic cycle; the hold is given back after each.
void WhileTheMachineIsHeld(const std::function<void()> &check);

// What the run tip went through, in order: "show:<text>" and "hide".
class TipRecorder : public QObject
{
public:
    TipRecorder();
    ~TipRecorder() override;
    QStringList seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    RunTipUI *m_tip;
};

// The two entries of a step that opened and closed the run tip.
QStringList TipFlash();

// Clicks the button and waits until the action it started has ended: the
// machine-action interlock free again and the run tip's queued texts
// handled. What the run tip did meanwhile.
QStringList PressAndWait(QAbstractButton *button, int timeoutMs = 60000);

// The button of the page with that object name (the test fails without).
QAbstractButton *Button(QWidget *page, const char *name);
// The style sheet of a button, "" when it has none.
QString Style(QWidget *page, const char *name);

// The highlight rule: the named button yellow, the other buttons of the
// list light blue.
bool OnlyHighlighted(QWidget *page, const std::vector<const char *> &buttons, const char *current);
// None of the listed buttons has a style sheet of its own.
bool NoneStyled(QWidget *page, const std::vector<const char *> &buttons);

// The device traffic of one action.
struct Traffic
{
    std::vector<std::string> robot;                // command lines to the robot
    std::vector<std::string> log;                  // texts of the hub's log
    std::vector<std::pair<int, int>> axisTargets;  // (axis, pulses)
    std::vector<std::pair<int, int>> outputs;      // (bit, value)
    std::vector<int> cornerCylinders;              // Modbus move targets
    std::vector<int> liftCylinders;                // framed move targets
    int alignerRequests = 0;
    int visionRequests = 0;
    int markingCalls = 0;
    bool Empty() const;
};
Traffic Record(MachineRig &rig);
// One line per kind of traffic, only the kinds that occurred ("" for none):
// "robot: <commands>", "log: <text>" per log entry, "axes: <axis>@<pulses>",
// "outputs: <bit>=<value>", "corners: <targets>", "lifts: <targets>", and
// the counts of aligner, vision and marking requests.
std::string Describe(const Traffic &traffic);
// Describe(Record(rig)).
std::string TrafficOf(MachineRig &rig);

// One press of a station step page's table: the single-step values it runs
// with, the action number it stores and the traffic it causes.
struct StepRow
{
    const char *button;
    int kind;
    int layer;
    int action;
    std::string traffic;
};

// Presses the rows' buttons one after another, each with its own values,
// and checks every press: the run tip opened and closed, the button yellow
// and the other step buttons light blue, the action number, the traffic.
void CheckSteps(QWidget *page, const std::vector<const char *> &stepButtons, const std::vector<StepRow> &rows,
                MachineRig &rig);

}  // namespace steptest

#endif  // STEPSCREENSTESTSUPPORT_H
