#ifndef STATIONSTEPPAGE_H
#define STATIONSTEPPAGE_H

#include <QWidget>

#include <functional>
#include <map>
#include <thread>
#include <vector>

class MachineActionHold;
class QPushButton;

// What the six station step pages share: a press highlights its button,
// stores its action number and hands the step to a detached worker, which
// opens the run tip, checks the wafer kind where the page asks for it,
// calls the one operation the page's action table binds to the number and
// closes the run tip. A page supplies its form, its table and its slots.
//
// A press takes the machine-action interlock on the GUI thread and the
// worker gives it back after its "END": while any machine action or the
// automatic cycle runs, a press starts nothing and changes no highlight;
// the operator gets the busy box instead.
class StationStepPage : public QWidget
{
    Q_OBJECT

public:
    enum KindCheck {
        NoKindCheck,   // every step runs whatever the wafer kind
        WithKindCheck  // a kind without an alignment station runs nothing
    };

    ~StationStepPage() override;

    // The action number of the last accepted press; -1 before the first.
    int ActionType() const { return m_actionType; }

protected:
    // The single-step values a step works on, read by its worker when the
    // step starts.
    struct StepValues {
        int kind;     // m_curWaferType
        int layer;    // m_curCassLayer
        int station;  // alignment station of the kind; POS_INVALID for another kind
    };
    using StepAction = std::function<void(const StepValues &)>;

    // The slot the take-back from an alignment station names: the station
    // holds one wafer at its own fixed place, whatever the cassette layer.
    static constexpr int kAlignSlot = 1;

    StationStepPage(KindCheck kindCheck, QWidget *parent);

    // The page's action table. Set once by the constructor, before the
    // first press, and only read afterwards (by the workers too).
    void SetStepActions(std::map<int, StepAction> actions);
    // The step buttons that share the highlight, in the page's order.
    void SetStepButtons(std::vector<QPushButton *> buttons);

    // A step button's slot: highlight, action number, worker.
    void PressStep(QPushButton *button, int actionType);

    std::vector<QPushButton *> m_stepButtonList;
    int m_actionType;
    std::thread m_actionThread;

private:
    // Starts the worker for the current action number and detaches it.
    void StartActionThread(MachineActionHold hold);
    // The worker body. The action number is the press's own, taken by
    // value: a later press never changes what an earlier worker runs.
    void RunAction(int actionType, MachineActionHold &hold);

    const KindCheck m_kindCheck;
    std::map<int, StepAction> m_actions;
};

#endif  // STATIONSTEPPAGE_H
