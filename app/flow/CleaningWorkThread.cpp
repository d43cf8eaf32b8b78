/*
 * Runs the cleaning station: RunStation starts the process through WashClient and passes on its
 * result, and EmitEnd emits the station's own end signal.
 */
#include "CleaningWorkThread.h"

#include "GlobalDataCenter.h"

CleaningWorkThread::CleaningWorkThread(QObject *parent, std::chrono::milliseconds pollPeriod)
    : StationWorker("CleaningWork", "清洗", false, pollPeriod, parent)
{
}

CleaningWorkThread::~CleaningWorkThread()
{
    StopThread();
}

bool CleaningWorkThread::RunStation()
{
    return m_manage.StartCleanProcess();
}

void CleaningWorkThread::EmitEnd()
{
    emit signal_sendCleaningWorkEnd();
}
