#include "GlobalAlarmCenter.h"

GlobalAlarmCenter *GlobalAlarmCenter::getInstance()
{
    // Created once even when several threads make the first call together.
    static GlobalAlarmCenter *const instance = new GlobalAlarmCenter();
    return instance;
}

GlobalAlarmCenter::GlobalAlarmCenter(QObject *parent) : QObject(parent)
{
}

GlobalAlarmCenter::~GlobalAlarmCenter() = default;

void GlobalAlarmCenter::TriggerAlarm(int code)
{
    Q_UNUSED(code);
}
