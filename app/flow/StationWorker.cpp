#include "StationWorker.h"

#include "GlobalDataCenter.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"

#include <QMutexLocker>

#include <iostream>

namespace {

// How many workers are inside their station, in every run of the process
// (there is one cycle, as there is one interlock). One lock keeps the count,
// the disabling of the run and the interlock's release in order: the last
// worker out of a disabled run gives the interlock back, and no worker can
// slip out between another one's failure and its own count.
std::mutex &StationsMutex()
{
    static std::mutex mutex;
    return mutex;
}

int g_workersInStation = 0;

}  // namespace

StationWorker::StationWorker(const char *stationName, const char *operatorName, bool usesRobot,
                             std::chrono::milliseconds pollPeriod, QObject *parent)
    : QObject(parent),
      m_isRunning(true),
      m_startFlag(false),
      m_stationName(stationName),
      m_operatorName(QString::fromUtf8(operatorName)),
      m_usesRobot(usesRobot),
      m_pollPeriod(pollPeriod),
      m_threadEnded(false),
      m_inStation(false)
{
}

StationWorker::~StationWorker()
{
    // The derived destructor has stopped the thread already; this only
    // covers a worker whose thread never ran a station.
    StopThread();
}

void StationWorker::StartThread()
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread(&StationWorker::Run, this);
}

void StationWorker::StartWork()
{
    if (m_usesRobot)
        GlobalDataCenter::getInstance()->SetRobotBusy(true);
    SetStartFlag(true);
}

void StationWorker::SetStartFlag(bool flag)
{
    QMutexLocker lock(&m_startFlagMutex);
    m_startFlag = flag;
}

bool StationWorker::GetStartFlag()
{
    QMutexLocker lock(&m_startFlagMutex);
    return m_startFlag;
}

void StationWorker::StopThread()
{
    {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_isRunning = false;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool StationWorker::WaitForStart()
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    // A worker being stopped leaves even when a trigger arrived meanwhile.
    while (m_isRunning) {
        if (GetStartFlag())
            return true;
        m_wake.wait_for(lock, m_pollPeriod, [this] { return !m_isRunning; });
    }
    return false;
}

QString StationWorker::FailureText() const
{
    return QString::fromUtf8("自动运行已停止：") + m_operatorName
        + QString::fromUtf8("失败。请检查设备，手动取出机内晶圆后重新启动软件。");
}

void StationWorker::EnterStation()
{
    std::lock_guard<std::mutex> lock(StationsMutex());
    ++g_workersInStation;
    m_inStation = true;
}

void StationWorker::LeaveStation()
{
    std::lock_guard<std::mutex> lock(StationsMutex());
    --g_workersInStation;
    m_inStation = false;
    if (g_workersInStation == 0 && !GlobalDataCenter::getInstance()->m_isRunEnable)
        MachineActionLock::ReleaseCycle();
}

bool StationWorker::DisableRun()
{
    std::lock_guard<std::mutex> lock(StationsMutex());
    return GlobalDataCenter::getInstance()->m_isRunEnable.exchange(false);
}

void StationWorker::Run()
{
    while (m_isRunning) {
        if (!WaitForStart())
            break;
        std::cout << "----start " << m_stationName << std::endl;
        EnterStation();
        if (!RunStation()) {
            // Every later command is refused from now on, so the cycle is
            // over; the robot stays marked busy. Only the station that
            // stopped the run tells the operator: the ones that fail after
            // it only met refused commands.
            const bool stoppedTheRun = DisableRun();
            LeaveStation();
            if (stoppedTheRun) {
                const QString text = FailureText();
                GlobalObjCenter::getInstance()->m_qtLoggerManage.AddLog(QtLoggerManage::LOG_INFO,
                                                                       text.toUtf8().toStdString());
                emit signal_sendStationFailed(text);
            }
            break;
        }
        LeaveStation();
        SetStartFlag(false);
        if (m_usesRobot)
            GlobalDataCenter::getInstance()->SetRobotBusy(false);
        EmitEnd();
        std::cout << "----end " << m_stationName << std::endl;
    }
    m_threadEnded = true;
}
