#include "SaparateWorkThread.h"

#include "GlobalDataCenter.h"
#include "RunActionCommand.h"

SaparateWorkThread::SaparateWorkThread(QObject *parent, std::chrono::milliseconds pollPeriod)
    : StationWorker("SaparateWorkThread", "剥离", false, pollPeriod, parent)
{
}

SaparateWorkThread::~SaparateWorkThread()
{
    StopThread();
}

bool SaparateWorkThread::RunStation()
{
    const WaferAttr wafer = GlobalDataCenter::getInstance()->GetWaferByState(WAFER_STATE_SAPARATE_WORK);
    // A wafer put back into the cassette after a failed pull, or no paper,
    // ends the run like any failure: only a full separation goes on.
    return m_manage.OneSaparate(wafer.slot, wafer.cassType) == SAPARATE_DONE;
}

void SaparateWorkThread::EmitEnd()
{
    emit signal_sendSaparateWorkEnd();
}
