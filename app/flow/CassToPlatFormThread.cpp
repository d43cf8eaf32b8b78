/*
 * Brings waiting wafers from the cassette to the laser table. StartWork claims a wafer by changing
 * its state in the shared work list, and RunStation finds it again by that state and hands its
 * kind and slot to the manager.
 */
#include "CassToPlatFormThread.h"

#include "GlobalDataCenter.h"

#include <algorithm>
#include <mutex>

CassToPlatFormThread::CassToPlatFormThread(QObject *parent, std::chrono::milliseconds pollPeriod)
    : StationWorker("CassToPlatForm", "料盒到平台", true, pollPeriod, parent)
{
}

CassToPlatFormThread::~CassToPlatFormThread()
{
    // Stops the worker while m_manage and the overrides still exist; during the base destructor,
    // virtual calls no longer reach them.
    StopThread();
}

void CassToPlatFormThread::StartWork()
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    {
        std::lock_guard<std::mutex> lock(data->m_waferListMutex);
        auto waiting = std::find_if(data->m_waferList.begin(), data->m_waferList.end(),
                                    [](const WaferAttr &wafer) {
                                        return wafer.runState == WAFER_STATE_WAIT;
                                    });
        if (waiting == data->m_waferList.end())
            return;
        // Claimed under the list lock, so two triggers cannot pick the same wafer.
        waiting->runState = WAFER_STATE_CASS_TO_PT;
    }
    StationWorker::StartWork();
}

bool CassToPlatFormThread::RunStation()
{
    const WaferAttr wafer = GlobalDataCenter::getInstance()->GetWaferByState(WAFER_STATE_CASS_TO_PT);
    return m_manage.CassToPT(wafer.cassType, wafer.slot);
}

void CassToPlatFormThread::EmitEnd()
{
    emit signal_sendCassToPlatFormEnd();
}
