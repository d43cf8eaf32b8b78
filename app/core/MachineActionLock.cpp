/*
 * Keeps one atomic for the whole process that says who drives the machine: nobody, a single action
 * or the cycle. Taking swaps FREE for the caller's mark in one step and returns at once; giving
 * back works only while that same mark is set. MachineActionHold carries an action's mark between
 * threads and gives it back on destruction.
 */
#include "MachineActionLock.h"

#include "GlobalDataCenter.h"

#include <atomic>

namespace {

enum Holder : int { FREE = 0, ACTION = 1, CYCLE = 2 };

std::atomic<int> &holder()
{
    static std::atomic<int> value{FREE};
    return value;
}

bool take(int who)
{
    int expected = FREE;
    return holder().compare_exchange_strong(expected, who);
}

void give_back(int who)
{
    int expected = who;
    holder().compare_exchange_strong(expected, FREE);
}

}  // namespace

bool MachineActionLock::TryTake()
{
    return take(ACTION);
}

void MachineActionLock::Release()
{
    give_back(ACTION);
}

bool MachineActionLock::TryTakeForCycle()
{
    if (!take(CYCLE))
        return false;
    GlobalDataCenter::getInstance()->m_isCycleRunning = true;
    return true;
}

void MachineActionLock::ReleaseCycle()
{
    if (holder().load() != CYCLE)
        return;
    // The flag goes first: once the lock is free another action may start,
    // and it must not see the run's recipe.
    GlobalDataCenter::getInstance()->m_isCycleRunning = false;
    give_back(CYCLE);
}

bool MachineActionLock::IsHeld()
{
    return holder().load() != FREE;
}

MachineActionHold MachineActionHold::TryTake()
{
    MachineActionHold hold;
    hold.m_held = MachineActionLock::TryTake();
    return hold;
}

MachineActionHold::MachineActionHold(MachineActionHold &&other) noexcept
    : m_held(other.m_held)
{
    // Exactly one object may own the lock; otherwise the emptied one would release it on
    // destruction.
    other.m_held = false;
}

MachineActionHold &MachineActionHold::operator=(MachineActionHold &&other) noexcept
{
    if (this != &other) {
        Release();
        m_held = other.m_held;
        other.m_held = false;
    }
    return *this;
}

MachineActionHold::~MachineActionHold()
{
    Release();
}

void MachineActionHold::Release()
{
    if (m_held) {
        // The lock cannot tell one action from another, so a second Release here must not free a
        // later action's hold.
        m_held = false;
        MachineActionLock::Release();
    }
}
