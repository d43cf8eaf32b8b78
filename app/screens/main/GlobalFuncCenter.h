#ifndef GLOBALFUNCCENTER_H
#define GLOBALFUNCCENTER_H

#include "MachineActionLock.h"

#include <QObject>
#include <QString>

#include <vector>

class QPushButton;
class RunTipUI;

// The program's one way of talking to the operator: the run tip that any
// thread may show and hide, the information and confirm boxes, the highlight
// of the current step button, and the alignment station of a wafer kind.
class GlobalFuncCenter : public QObject
{
    Q_OBJECT

public:
    // The one instance, created on the first call and never destroyed. The
    // first call must be made on the GUI thread: the run tip is handled by
    // a slot of this object, so the object has to live there.
    static GlobalFuncCenter *getInstance();

    // Any thread. "END" (exactly) hides the run tip; any other text is shown
    // in it. From a worker the change is queued to the GUI thread, in the
    // order sent.
    void SendRunTip(const QString &text);

    // GUI thread only: an information box, returns when it is closed.
    void ShowTipBox(const QString &text);
    // GUI thread only: true exactly when the operator pressed "确认".
    bool ShowConfirmBox(const QString &text);
    // Any thread: the information box of ShowTipBox, queued to the GUI
    // thread when sent from a worker; the sender does not wait for it.
    void SendTipBox(const QString &text);

    // GUI thread only: the machine-action interlock for one press. While
    // the cycle or another action holds the machine the operator is told so
    // ("设备运行中，请等待") and the hold comes back empty: the press starts
    // nothing, and a refused press does not look like a broken button.
    MachineActionHold TakeMachineAction();

    // GUI thread only: the current button of the group yellow, the others
    // light blue.
    void SetStepButtonSelected(std::vector<QPushButton *> &buttons, QPushButton *current);

    // Any thread, no state, no instance needed: the DevicePosDefine value of
    // the alignment place of a wafer kind (POS_INVALID for an unknown kind).
    static int PosOfWaferType(int waferType);

    // The run tip window, for the pages and tests that look at it.
    RunTipUI *RunTip() const { return m_runTipUI; }

signals:
    void signal_sendRunTip(QString content);
    void signal_sendTipBox(QString content);

public slots:
    void slot_showRunTip(QString content);
    void slot_showTipBox(QString content);

protected:
    GlobalFuncCenter();
    ~GlobalFuncCenter() override;

private:
    RunTipUI *m_runTipUI;
};

#endif  // GLOBALFUNCCENTER_H
