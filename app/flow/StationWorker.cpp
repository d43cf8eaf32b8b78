#include "StationWorker.h"

#include "GlobalDataCenter.h"
#include "MachineActionLock.h"

#include <QMutexLocker>

#include <iostream>

StationWorker::StationWorker(const char *stationName, bool usesRobot,
                             std::chrono::milliseconds pollPeriod, QObject *parent)
    : QObject(parent),
      m_isRunning(true),
      m_startFlag(false),
      m_stationName(stationName),
      m_usesRobot(usesRobot),
      m_pollPeriod(pollPeriod),
      m_threadEnded(false)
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

void StationWorker::Run()
{
    while (m_isRunning) {
        if (!WaitForStart())
            break;
        std::cout << "----start " << m_stationName << std::endl;
        if (!RunStation()) {
            // Every later command is refused from now on, so the cycle is
            // over: the interlock goes back and the machine may be emptied
            // by the one-key return. The robot stays marked busy.
            GlobalDataCenter::getInstance()->m_isRunEnable = false;
            MachineActionLock::ReleaseCycle();
            break;
        }
        SetStartFlag(false);
        if (m_usesRobot)
            GlobalDataCenter::getInstance()->SetRobotBusy(false);
        EmitEnd();
        std::cout << "----end " << m_stationName << std::endl;
    }
    m_threadEnded = true;
}
