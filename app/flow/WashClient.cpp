/*
 * Passes one start command to the shared cleaning-machine manager and returns its result
 * unchanged.
 */
#include "WashClient.h"

#include "GlobalObjCenter.h"

WashClient::WashClient(QObject *parent)
    : QObject(parent)
{
}

WashClient::~WashClient() = default;

bool WashClient::StartCleanProcess()
{
    return GlobalObjCenter::getInstance()->m_cleanMachineExportManage.ExecuteCommand(
        CleanMachineExportManage::StartProcess);
}
