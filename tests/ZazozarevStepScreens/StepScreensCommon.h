// What every single-step screen test shares, whatever framework runs it
// (GoogleTest cases one process each, or a QTest table in one process):
// the screens prepared, the step buttons of the six station step pages, the
// run tip's record and the device traffic of one action read back from the
// simulated machine.
#ifndef STEPSCREENSCOMMON_H
#define STEPSCREENSCOMMON_H

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

class MachineRig;
class RunTipUI;

namespace steptest {

// Q_INIT_RESOURCE, the application's style sheet and the UI services, once,
// before the first page is built.
void PrepareScreens();

// The step buttons of each station step page, in the page's list order
// (the buttons that share its highlight). Inline, so that tables of other
// files built at start-up find them already made.
inline const std::vector<const char *> kCassToPtSteps = {
    "pushButton_cassToJel", "pushButton_jelToAlign", "pushButton_doAlign", "pushButton_alignToJel",
    "pushButton_PTToLoadPos", "pushButton_JelToPT", "pushButton_PTPrepare", "pushButton_CassToPT"};
inline const std::vector<const char *> kPtWorkSteps = {"pushButton_moveToLaser", "pushButton_startZazozarev",
                                                       "pushButton_oneStartZazozarev"};
inline const std::vector<const char *> kPtToSaparateSteps = {
    "pushButton_zazozarevPTPrepare", "pushButton_PtToJel", "pushButton_prevSaparateLoad",
    "pushButton_JelToSaparate", "pushButton_nextSaparateLoad", "pushButton_PtToSaparate"};
inline const std::vector<const char *> kSaparateWorkSteps = {
    "pushButton_takePaper", "pushButton_moveToSaparatePt", "pushButton_togetherSaparate",
    "pushButton_failReturnCass", "pushButton_moveToPutGlass", "pushButton_putGlass", "pushButton_oneSaparate"};
inline const std::vector<const char *> kSaparateToCleanSteps = {
    "pushButton_saparatePTPrepare", "pushButton_saparateToJel", "pushButton_cleanPTPrepare",
    "pushButton_JelToClean", "pushButton_saparateToClean"};
inline const std::vector<const char *> kCleanToCassSteps = {
    "pushButton_cleanPTPrepare", "pushButton_cleanToJel", "pushButton_JelToCass", "pushButton_cleanToCass",
    "pushButton_jelToAlign", "pushButton_doAlign", "pushButton_alignToJel"};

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

// The message boxes that came up while it lived, and whether the run tip
// was up when the last of them came.
class BoxWatcher : public QObject
{
public:
    BoxWatcher();
    ~BoxWatcher() override;
    int boxes = 0;
    bool tipUpAtBox = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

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

}  // namespace steptest

#endif  // STEPSCREENSCOMMON_H
