// What the tests of the station workers, the run manager and the cycle
// share: the work list set and read under its lock, and waits that keep the
// test thread's event loop turning, since the run manager's hand-over
// arrives there as queued signals.
#ifndef CYCLETESTSUPPORT_H
#define CYCLETESTSUPPORT_H

#include "GlobalDataCenter.h"

#include <QCoreApplication>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace cycletest {

inline WaferAttr Waiting(int slot, int kind = WAFER_KIND_BARE)
{
    return WaferAttr{slot, POS_NOT_SET, kind, WAFER_STATE_WAIT};
}

inline void SetWorkList(const std::vector<WaferAttr> &wafers)
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    std::lock_guard<std::mutex> lock(data->m_waferListMutex);
    data->m_waferList = wafers;
}

inline std::vector<int> States()
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    std::lock_guard<std::mutex> lock(data->m_waferListMutex);
    std::vector<int> states;
    for (const WaferAttr &wafer : data->m_waferList)
        states.push_back(wafer.runState);
    return states;
}

// Turns the event loop (when there is an application) until `done` holds;
// false when `limit` passed first.
template <typename Predicate>
bool PumpUntil(Predicate done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Turns the event loop for the whole period.
inline void PumpFor(std::chrono::milliseconds period)
{
    PumpUntil([] { return false; }, period);
}

}  // namespace cycletest

#endif  // CYCLETESTSUPPORT_H
