/*
 * Drives wafers through the machine as a relay: a worker's end signal runs a slot here, which
 * moves the wafer state on and triggers the next worker. The work list's states carry the wafer
 * between stations, so a state is changed before the worker that looks for it is started. Slots
 * ahead of a robot move first wait for the robot, blocking the thread they run on. The interlock
 * taken in StartRun is held over the whole chain and given back once the last wafer is done.
 */
#include "RunThreadManage.h"

#include "GlobalAlarmCenter.h"
#include "GlobalDataCenter.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

bool RunEnabled()
{
    return GlobalDataCenter::getInstance()->m_isRunEnable;
}

// True when every work-list wafer has come back into the cassette.
bool AllWafersDone()
{
    // An empty list also gives true, as std::all_of does. The mutex is a plain std::mutex, so the
    // caller must not already hold it.
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    std::lock_guard<std::mutex> lock(data->m_waferListMutex);
    return std::all_of(data->m_waferList.begin(), data->m_waferList.end(),
                       [](const WaferAttr &wafer) { return wafer.runState >= WAFER_STATE_DONE; });
}

}  // namespace

RunThreadManage::RunThreadManage(QObject *parent, std::chrono::milliseconds workerPollPeriod,
                                 std::chrono::milliseconds robotWaitPeriod)
    : QObject(parent),
      m_cassToPlatFormThread(nullptr, workerPollPeriod),
      m_platformWorkThread(nullptr, workerPollPeriod),
      m_platformToSapatateThread(nullptr, workerPollPeriod),
      m_saparateWorkThread(nullptr, workerPollPeriod),
      m_saparateToCleanThread(nullptr, workerPollPeriod),
      m_cleaningWorkThread(nullptr, workerPollPeriod),
      m_returnCassThread(nullptr, workerPollPeriod),
      m_robotWaitPeriod(robotWaitPeriod)
{
    // These string-based connects are matched at run time: a renamed signal or slot still
    // compiles, but the chain would then stop after that station.
    connect(&m_cassToPlatFormThread, SIGNAL(signal_sendCassToPlatFormEnd()),
            this, SLOT(slot_recvCassToPlatFormEnd()));
    connect(&m_platformWorkThread, SIGNAL(signal_sendPlatformWorkEnd()),
            this, SLOT(slot_recvPlatformWorkEnd()));
    connect(&m_platformToSapatateThread, SIGNAL(signal_sendPlatformToSapatateEnd()),
            this, SLOT(slot_recvPlatformToSapatateEnd()));
    connect(&m_saparateWorkThread, SIGNAL(signal_sendSaparateWorkEnd()),
            this, SLOT(slot_recvSaparateWorkEnd()));
    connect(&m_saparateToCleanThread, SIGNAL(signal_sendSaparateToCleanEnd()),
            this, SLOT(slot_recvSaparateToCleanEnd()));
    connect(&m_cleaningWorkThread, SIGNAL(signal_sendCleaningWorkEnd()),
            this, SLOT(slot_recvCleaningWorkEnd()));
    connect(&m_returnCassThread, SIGNAL(signal_sendReturnCassEnd()),
            this, SLOT(slot_recvReturnCassEnd()));

    // Queued from the failing worker's thread to this object's.
    for (StationWorker *worker : std::initializer_list<StationWorker *>{
             &m_cassToPlatFormThread, &m_platformWorkThread, &m_platformToSapatateThread, &m_saparateWorkThread,
             &m_saparateToCleanThread, &m_cleaningWorkThread, &m_returnCassThread})
        connect(worker, &StationWorker::signal_sendStationFailed, this, &RunThreadManage::signal_sendRunStopped);

    // Started only after every connect above, so that no end or failure signal can be emitted
    // before its receiver is attached.
    m_cassToPlatFormThread.StartThread();
    m_platformWorkThread.StartThread();
    m_platformToSapatateThread.StartThread();
    m_saparateWorkThread.StartThread();
    m_saparateToCleanThread.StartThread();
    m_cleaningWorkThread.StartThread();
    m_returnCassThread.StartThread();
}

RunThreadManage::RunThreadManage(QObject *parent, const CyclePeriods &periods)
    : RunThreadManage(parent, periods.workerPoll, periods.robotWait)
{
}

// The workers are members, destroyed in reverse order; each stops its thread.
RunThreadManage::~RunThreadManage() = default;

// The order of the checks picks the reason: a running cycle is reported as CycleRunning even when
// the run is also disabled. Nothing is reserved here, so StartRun still has to take the interlock
// itself and can be refused.
RunThreadManage::StartRefusal RunThreadManage::CheckStart() const
{
    if (GlobalDataCenter::getInstance()->m_isCycleRunning)
        return StartRefusal::CycleRunning;
    if (!RunEnabled())
        return StartRefusal::RunDisabled;
    if (MachineActionLock::IsHeld())
        return StartRefusal::MachineBusy;
    return StartRefusal::None;
}

bool RunThreadManage::StartRun()
{
    // After a failed station every command is refused until the program
    // starts again, and the failed worker is gone: the cassette worker may
    // be among them, and then nothing would ever give the interlock back,
    // locking the manual pages out too.
    if (!GlobalDataCenter::getInstance()->m_isRunEnable)
        return false;
    // Taken before the work list is looked at, so a return added between here and StartWork must
    // release it again.
    if (!MachineActionLock::TryTakeForCycle())
        return false;
    // With nothing to let in, no station would ever end the cycle and give
    // the interlock back.
    if (GlobalDataCenter::getInstance()->IsNoWaferWaiting()) {
        MachineActionLock::ReleaseCycle();
        return false;
    }
    m_cassToPlatFormThread.StartWork();
    // True means that the cassette worker was triggered, not that a wafer has moved yet.
    return true;
}

bool RunThreadManage::WaitRobotFree()
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    // Each busy check is followed by one pause, the last one included, so the alarm comes after
    // about WAIT_ROBOT_FREE_TIMES times m_robotWaitPeriod: with a period of 1000 ms, as many
    // seconds as there are checks.
    for (int check = 0; check < WAIT_ROBOT_FREE_TIMES; ++check) {
        // A failed robot station leaves the robot marked busy for good; no
        // hand-over can follow, and the window must not stand still for the
        // whole wait.
        if (!data->m_isRunEnable)
            return false;
        if (!data->IsRobotBusy())
            return true;
        std::this_thread::sleep_for(m_robotWaitPeriod);
    }
    GlobalAlarmCenter::getInstance()->TriggerAlarm(1);
    return false;
}

bool RunThreadManage::TryStartNextWafer()
{
    if (!GlobalObjCenter::getInstance()->m_databaseManage.WaitPositionFree(POS_SAPARATE_PT,
                                                                           [] { return !RunEnabled(); }))
        return false;
    // A robot that stays busy leaves the cassette worker untriggered, yet the result is still
    // true, because it reports the table wait alone.
    if (WaitRobotFree())
        m_cassToPlatFormThread.StartWork();
    return true;
}

void RunThreadManage::slot_recvCassToPlatFormEnd()
{
    if (!RunEnabled())
        return;
    GlobalDataCenter::getInstance()->ChangeWaferState(WAFER_STATE_CASS_TO_PT, WAFER_STATE_PT_WORK);
    m_platformWorkThread.StartWork();
}

void RunThreadManage::slot_recvPlatformWorkEnd()
{
    if (!RunEnabled())
        return;
    // Waiting comes before the state change: on a timeout the wafer keeps WAFER_STATE_PT_WORK and
    // the next station is not started.
    if (!WaitRobotFree())
        return;
    GlobalDataCenter::getInstance()->ChangeWaferState(WAFER_STATE_PT_WORK, WAFER_STATE_PT_TO_SAPARATE);
    m_platformToSapatateThread.StartWork();
}

void RunThreadManage::slot_recvPlatformToSapatateEnd()
{
    if (!RunEnabled())
        return;
    GlobalDataCenter::getInstance()->ChangeWaferState(WAFER_STATE_PT_TO_SAPARATE,
                                                      WAFER_STATE_SAPARATE_WORK);
    m_saparateWorkThread.StartWork();
}

void RunThreadManage::slot_recvSaparateWorkEnd()
{
    if (!RunEnabled())
        return;
    // The table is waited for first, and the robot only once the table is free. If either wait
    // gives up, the wafer stays in WAFER_STATE_SAPARATE_WORK.
    if (GlobalObjCenter::getInstance()->m_databaseManage.WaitPositionFree(POS_CLEAN_PT, [] { return !RunEnabled(); })
        && WaitRobotFree()) {
        GlobalDataCenter::getInstance()->ChangeWaferState(WAFER_STATE_SAPARATE_WORK,
                                                          WAFER_STATE_SAPARATE_TO_CLEAN);
        m_saparateToCleanThread.StartWork();
    }
    // Reached whether or not the hand-over above took place. The wafer is carried off on the
    // worker's own thread, so the separation table can become free while this thread waits for it.
    TryStartNextWafer();
}

void RunThreadManage::slot_recvSaparateToCleanEnd()
{
    if (!RunEnabled())
        return;
    GlobalDataCenter::getInstance()->ChangeWaferState(WAFER_STATE_SAPARATE_TO_CLEAN,
                                                      WAFER_STATE_CLEANING);
    m_cleaningWorkThread.StartWork();
}

void RunThreadManage::slot_recvCleaningWorkEnd()
{
    if (!RunEnabled())
        return;
    if (!WaitRobotFree())
        return;
    GlobalDataCenter::getInstance()->ChangeWaferState(WAFER_STATE_CLEANING, WAFER_STATE_RETURN_CASS);
    m_returnCassThread.StartWork();
}

void RunThreadManage::slot_recvReturnCassEnd()
{
    // There is no run check here, unlike in the other slots, since no station is triggered: a
    // wafer that came back is marked done even in a disabled run. With three wafers and one still
    // below WAFER_STATE_DONE, the interlock stays held; the slot call that finds all three done
    // releases it.
    GlobalDataCenter::getInstance()->ChangeWaferState(WAFER_STATE_RETURN_CASS, WAFER_STATE_DONE);
    if (AllWafersDone())
        MachineActionLock::ReleaseCycle();
}
