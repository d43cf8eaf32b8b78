/*
 * Looks up the wafer by its work-list state and passes its kind and slot to the station's command
 * sequence.
 */
#include "SaparateToCleanThread.h"

#include "GlobalDataCenter.h"

SaparateToCleanThread::SaparateToCleanThread(QObject *parent, std::chrono::milliseconds pollPeriod)
    : StationWorker("SaparateToClean", "剥离到清洗", true, pollPeriod, parent)
{
}

SaparateToCleanThread::~SaparateToCleanThread()
{
    // Stopped here, while m_manage and this class's overrides still exist for a running station.
    StopThread();
}

bool SaparateToCleanThread::RunStation()
{
    const WaferAttr wafer = GlobalDataCenter::getInstance()->GetWaferByState(WAFER_STATE_SAPARATE_TO_CLEAN);
    return m_manage.RunSaparateToClean(wafer.cassType, wafer.slot);
}

void SaparateToCleanThread::EmitEnd()
{
    emit signal_sendSaparateToCleanEnd();
}
