#ifndef RUNTHREADMANAGE_H
#define RUNTHREADMANAGE_H

#include "CassToPlatFormThread.h"
#include "CleaningWorkThread.h"
#include "PlatformToSapatateThread.h"
#include "PlatformWorkThread.h"
#include "ReturnCassThread.h"
#include "SaparateToCleanThread.h"
#include "SaparateWorkThread.h"

#include <QObject>
#include <QString>

#include <chrono>

// The periods of the automatic cycle's polls: each worker's look at its
// start flag and the pause between two checks of the robot. The product
// keeps both at one second; tests that run whole cassettes shorten them.
struct CyclePeriods {
    std::chrono::milliseconds workerPoll{StationWorker::kPollPeriod};
    std::chrono::milliseconds robotWait{1000};
};

// Chains the seven station workers into the automatic cycle. It lets the
// first wafer in when the run starts; on each worker's end signal it moves
// the work-list wafers of the ended stage on and triggers the next station,
// waiting first where that station needs the robot or a free table. When a
// separation ends it lets the next waiting wafer in, so that several wafers
// are in the machine at once, each at its own station.
//
// Lives on the GUI thread: the end signals arrive queued and the slots run
// there, waits included, so later end signals queue behind a slot that
// waits. Once a station has disabled the run no hand-over follows: the
// waits give up at once and the slots trigger nothing, so the window is
// free to show what happened.
class RunThreadManage : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kRobotWaitPeriod{CyclePeriods().robotWait};

    // Why a start cannot be taken now.
    enum class StartRefusal {
        None,          // a start can be taken
        CycleRunning,  // the cycle holds the machine
        RunDisabled,   // a failed station disabled the run until the program starts again
        MachineBusy    // another machine action holds the machine
    };

    // Builds the workers, connects their end signals and starts their
    // threads; they stay idle until triggered. `workerPollPeriod` is each
    // worker's poll of its start flag, `robotWaitPeriod` the pause between
    // two checks of the robot.
    explicit RunThreadManage(QObject *parent = nullptr,
                             std::chrono::milliseconds workerPollPeriod = StationWorker::kPollPeriod,
                             std::chrono::milliseconds robotWaitPeriod = kRobotWaitPeriod);
    RunThreadManage(QObject *parent, const CyclePeriods &periods);
    ~RunThreadManage() override;

    // GUI thread: whether StartRun could take the machine now. Asked before
    // the start button touches the work list or the run's recipe, which the
    // workers of a running or failed cycle may still read.
    StartRefusal CheckStart() const;

    // Starts the cycle of the filled work list: takes the machine-action
    // interlock for the cycle and lets the first waiting wafer in. False,
    // and nothing started, while another action or a cycle holds the
    // interlock, when no wafer waits, or once a failed station has
    // disabled the run.
    bool StartRun();

    // True as soon as the robot is free; after WAIT_ROBOT_FREE_TIMES checks
    // raises alarm 1 and gives false. False at once in a disabled run.
    bool WaitRobotFree();
    // Once the separation table is free in the database and the robot is
    // free, lets the next waiting wafer in. The result of the table wait,
    // which gives up at once in a disabled run.
    bool TryStartNextWafer();

signals:
    // On the GUI thread, once per run: the text of the station that stopped it.
    void signal_sendRunStopped(QString text);

public slots:
    void slot_recvCassToPlatFormEnd();
    void slot_recvPlatformWorkEnd();
    void slot_recvPlatformToSapatateEnd();
    void slot_recvSaparateWorkEnd();
    void slot_recvSaparateToCleanEnd();
    void slot_recvCleaningWorkEnd();
    void slot_recvReturnCassEnd();

public:
    CassToPlatFormThread m_cassToPlatFormThread;
    PlatformWorkThread m_platformWorkThread;
    PlatformToSapatateThread m_platformToSapatateThread;
    SaparateWorkThread m_saparateWorkThread;
    SaparateToCleanThread m_saparateToCleanThread;
    CleaningWorkThread m_cleaningWorkThread;
    ReturnCassThread m_returnCassThread;

private:
    const std::chrono::milliseconds m_robotWaitPeriod;
};

#endif  // RUNTHREADMANAGE_H
