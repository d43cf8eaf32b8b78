/*
 * Runs the laser table's work with m_runRecipe, fetched anew at each RunStation call.
 */
#include "PlatformWorkThread.h"

#include "GlobalDataCenter.h"

PlatformWorkThread::PlatformWorkThread(QObject *parent, std::chrono::milliseconds pollPeriod)
    : StationWorker("PlatformWork", "平台工作", false, pollPeriod, parent)
{
}

PlatformWorkThread::~PlatformWorkThread()
{
    // Stops the worker while m_manage still exists.
    StopThread();
}

bool PlatformWorkThread::RunStation()
{
    return m_manage.PtWork(GlobalDataCenter::getInstance()->m_runRecipe);
}

void PlatformWorkThread::EmitEnd()
{
    emit signal_sendPlatformWorkEnd();
}
