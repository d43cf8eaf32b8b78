#include "StationStepPage.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "MachineActionLock.h"

#include <QPushButton>

#include <system_error>
#include <utility>

StationStepPage::StationStepPage(KindCheck kindCheck, QWidget *parent)
    : QWidget(parent),
      m_actionType(-1),
      m_kindCheck(kindCheck)
{
}

// Workers are detached and never waited for: the pages live as long as the
// program.
StationStepPage::~StationStepPage() = default;

void StationStepPage::SetStepActions(std::map<int, StepAction> actions)
{
    m_actions = std::move(actions);
}

void StationStepPage::SetStepButtons(std::vector<QPushButton *> buttons)
{
    m_stepButtonList = std::move(buttons);
}

void StationStepPage::PressStep(QPushButton *button, int actionType)
{
    // Taken before anything changes, so a refused press leaves the page as
    // it was: the highlight and the action number name the last step that
    // really ran, and the operator is told why this one did not. Without it,
    // a second press that slips in before the first worker's run tip is up
    // would drive the machine from two threads.
    GlobalFuncCenter *ui = GlobalFuncCenter::getInstance();
    MachineActionHold hold = ui->TakeMachineAction();
    if (!hold)
        return;
    ui->SetStepButtonSelected(m_stepButtonList, button);
    m_actionType = actionType;
    StartActionThread(std::move(hold));
}

void StationStepPage::StartActionThread(MachineActionHold hold)
{
    const int actionType = m_actionType;
    try {
        m_actionThread = std::thread(
            [this, actionType](MachineActionHold workerHold) { RunAction(actionType, workerHold); },
            std::move(hold));
        m_actionThread.detach();
    } catch (const std::system_error &) {
        // No thread: nothing runs, and the hold went with the failed start.
    }
}

void StationStepPage::RunAction(int actionType, MachineActionHold &hold)
{
    GlobalFuncCenter *ui = GlobalFuncCenter::getInstance();
    ui->SendRunTip(RUN_TIP_RUNNING);

    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    StepValues values;
    values.kind = data->m_curWaferType;
    values.layer = data->m_curCassLayer;
    values.station = GlobalFuncCenter::PosOfWaferType(values.kind);

    const bool kindRefused = m_kindCheck == WithKindCheck && values.station == POS_INVALID;
    const auto action = m_actions.find(actionType);
    if (!kindRefused && action != m_actions.end())
        action->second(values);

    ui->SendRunTip(RUN_TIP_END);
    // After "END": the next action may start only once this one's tip is on
    // its way out.
    hold.Release();
}
