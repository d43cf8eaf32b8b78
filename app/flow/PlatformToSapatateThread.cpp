/*
 * Carries a wafer as one station worker: it looks up the wafer in state WAFER_STATE_PT_TO_SAPARATE
 * and hands its kind and slot to PtToSaparateManage.
 */
#include "PlatformToSapatateThread.h"

#include "GlobalDataCenter.h"

PlatformToSapatateThread::PlatformToSapatateThread(QObject *parent, std::chrono::milliseconds pollPeriod)
    : StationWorker("PlatformToSapatate", "平台到剥离", true, pollPeriod, parent)
{
}

PlatformToSapatateThread::~PlatformToSapatateThread()
{
    // Must happen here: m_manage and these overrides are gone once the base destructor starts.
    StopThread();
}

bool PlatformToSapatateThread::RunStation()
{
    const WaferAttr wafer = GlobalDataCenter::getInstance()->GetWaferByState(WAFER_STATE_PT_TO_SAPARATE);
    return m_manage.PtToSaparate(wafer.cassType, wafer.slot);
}

void PlatformToSapatateThread::EmitEnd()
{
    emit signal_sendPlatformToSapatateEnd();
}
