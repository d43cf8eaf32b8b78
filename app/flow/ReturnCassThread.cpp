/*
 * Looks up the wafer in state WAFER_STATE_RETURN_CASS and has CleanToCassManage take it back by
 * kind and slot.
 */
#include "ReturnCassThread.h"

#include "GlobalDataCenter.h"

ReturnCassThread::ReturnCassThread(QObject *parent, std::chrono::milliseconds pollPeriod)
    : StationWorker("ReturnCassThread", "清洗到料盒", true, pollPeriod, parent)
{
}

ReturnCassThread::~ReturnCassThread()
{
    // Stops the worker first, since m_manage is destroyed before the base destructor runs.
    StopThread();
}

bool ReturnCassThread::RunStation()
{
    const WaferAttr wafer = GlobalDataCenter::getInstance()->GetWaferByState(WAFER_STATE_RETURN_CASS);
    return m_manage.CleanToCass(wafer.cassType, wafer.slot);
}

void ReturnCassThread::EmitEnd()
{
    emit signal_sendReturnCassEnd();
}
