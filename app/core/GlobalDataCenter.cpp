/*
 * Holds the state that pages, workers and station commands share. The busy flag, the work list and
 * the single-step recipe each have their own mutex, and no method here holds two at once, so they
 * cannot block each other in a cycle. Wafers and recipes are returned as copies, which stay valid
 * after the lock is released but do not follow later changes.
 */
#include "GlobalDataCenter.h"

#include <QMutexLocker>

GlobalDataCenter *GlobalDataCenter::getInstance()
{
    // A function-local static is created exactly once even when several
    // threads make the first call together; it is never deleted.
    static GlobalDataCenter *const instance = new GlobalDataCenter();
    return instance;
}

// The starting wafer kind, 2, makes AlignStationOfWaferKind return POS_INVALID, so no alignment
// station is chosen before a kind is set.
GlobalDataCenter::GlobalDataCenter(QObject *parent)
    : QObject(parent),
      m_isRobotBusy(false),
      m_devicePosInsideList{POS_CASS_1, POS_CASS_3, POS_ALIGN_RING, POS_ALIGN_BARE,
                            POS_ZAZOZAREV_PT, POS_SAPARATE_PT, POS_CLEAN_PT,
                            POS_JEL_RING, POS_JEL_BARE},
      m_isDeviceInit(false),
      m_isRunEnable(true),
      m_isCycleRunning(false),
      m_curCassLayer(-1),
      m_curWaferType(WAFER_KIND_REFRESHING)
{
}

GlobalDataCenter::~GlobalDataCenter() = default;

void GlobalDataCenter::SetRobotBusy(bool busy)
{
    QMutexLocker lock(&m_robotBusyMutex);
    m_isRobotBusy = busy;
}

bool GlobalDataCenter::IsRobotBusy()
{
    QMutexLocker lock(&m_robotBusyMutex);
    return m_isRobotBusy;
}

void GlobalDataCenter::ChangeWaferState(int from, int to)
{
    std::lock_guard<std::mutex> lock(m_waferListMutex);
    // Moves each match, not just the first: stages 1, 1, 0 become 2, 2, 0 for a change from 1 to
    // 2.
    for (WaferAttr &wafer : m_waferList) {
        if (wafer.runState == from)
            wafer.runState = to;
    }
}

bool GlobalDataCenter::IsNoWaferWaiting()
{
    std::lock_guard<std::mutex> lock(m_waferListMutex);
    for (const WaferAttr &wafer : m_waferList) {
        if (wafer.runState == WAFER_STATE_WAIT)
            return false;
    }
    return true;
}

WaferAttr GlobalDataCenter::GetWaferByState(int state)
{
    std::lock_guard<std::mutex> lock(m_waferListMutex);
    for (const WaferAttr &wafer : m_waferList) {
        if (wafer.runState == state)
            return wafer;
    }
    // Its runState 0 equals WAFER_STATE_WAIT, so callers must recognise "no wafer" by slot 0; real
    // slots count from 1.
    return WaferAttr{};
}

RecipeAttr GlobalDataCenter::GetCurRecipe() const
{
    std::lock_guard<std::mutex> lock(m_curRecipeMutex);
    return m_curRecipe;
}

void GlobalDataCenter::SetCurRecipe(const RecipeAttr &recipe)
{
    std::lock_guard<std::mutex> lock(m_curRecipeMutex);
    m_curRecipe = recipe;
}

RecipeAttr GlobalDataCenter::GetStationRecipe() const
{
    // m_runRecipe is written before the cycle takes the machine and only
    // read while it holds it.
    if (m_isCycleRunning)
        return m_runRecipe;
    return GetCurRecipe();
}
