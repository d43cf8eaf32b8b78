#include "GlobalDataCenter.h"
#include "MachineActionLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// Each case runs in its own process, so the interlock starts free in every one.

TEST(MachineActionLock, OneActionAtATimeAndTheCycleExcludesActions)
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    EXPECT_FALSE(MachineActionLock::IsHeld());
    ASSERT_TRUE(MachineActionLock::TryTake());
    EXPECT_TRUE(MachineActionLock::IsHeld());
    EXPECT_FALSE(MachineActionLock::TryTake());
    EXPECT_FALSE(MachineActionLock::TryTakeForCycle());
    EXPECT_FALSE(data->m_isCycleRunning);
    // The cycle's release does not end an action's hold.
    MachineActionLock::ReleaseCycle();
    EXPECT_TRUE(MachineActionLock::IsHeld());
    MachineActionLock::Release();
    EXPECT_FALSE(MachineActionLock::IsHeld());

    ASSERT_TRUE(MachineActionLock::TryTakeForCycle());
    EXPECT_TRUE(data->m_isCycleRunning);
    EXPECT_FALSE(MachineActionLock::TryTake());
    // A stray release of an action does not end the run's hold.
    MachineActionLock::Release();
    EXPECT_TRUE(MachineActionLock::IsHeld());
    EXPECT_TRUE(data->m_isCycleRunning);
    MachineActionLock::ReleaseCycle();
    EXPECT_FALSE(data->m_isCycleRunning);
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_TRUE(MachineActionLock::TryTake());
}

TEST(MachineActionLock, HoldReleasesOnceWhenItEndsOrIsMoved)
{
    {
        MachineActionHold first = MachineActionHold::TryTake();
        ASSERT_TRUE(first);
        MachineActionHold second = MachineActionHold::TryTake();
        EXPECT_FALSE(second);
        MachineActionHold moved(std::move(first));
        EXPECT_FALSE(first);
        EXPECT_TRUE(moved);
        // A worker thread ends with the hold it was given.
        std::thread worker([hold = std::move(moved)]() mutable { EXPECT_TRUE(hold); });
        worker.join();
        EXPECT_FALSE(MachineActionLock::IsHeld());
    }
    EXPECT_FALSE(MachineActionLock::IsHeld());
    // A hold that lost the race releases nothing on its way out.
    ASSERT_TRUE(MachineActionLock::TryTake());
    {
        MachineActionHold loser = MachineActionHold::TryTake();
        EXPECT_FALSE(loser);
    }
    EXPECT_TRUE(MachineActionLock::IsHeld());
}

TEST(MachineActionLock, ConcurrentPressesLetExactlyOneThrough)
{
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&, i] {
                if (i % 2 ? MachineActionLock::TryTake() : MachineActionLock::TryTakeForCycle())
                    ++winners;
            });
        for (std::thread &t : threads)
            t.join();
        ASSERT_EQ(winners, 1);
        MachineActionLock::Release();
        MachineActionLock::ReleaseCycle();
        ASSERT_FALSE(MachineActionLock::IsHeld());
    }
}
