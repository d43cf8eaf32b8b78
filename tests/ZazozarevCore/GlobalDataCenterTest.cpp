/*
 * Checks the shared record of a machine run: its start values, the work list of wafers, the
 * recipes it hands out and the config reader held inside it. Cases build their own record through
 * a small subclass, except where getInstance itself is under test. The work list is a public
 * member guarded by m_waferListMutex, so the helpers take that lock before touching it directly.
 * The threaded cases let writers and readers overlap and look for values that mix an old state
 * with a new one.
 */
#include "GlobalDataCenter.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A private record for each test, so that cases do not share state even when
// they run in one process.
class DataCenter : public GlobalDataCenter
{
public:
    // Lets a test hold the record as a local variable, separate from the object getInstance
    // returns.
    DataCenter() = default;
};

void SetList(GlobalDataCenter &d, const std::vector<WaferAttr> &list)
{
    // Needed even in a test: the list must not be replaced while a method of the record walks it
    // in another thread.
    std::lock_guard<std::mutex> lock(d.m_waferListMutex);
    d.m_waferList = list;
}

std::vector<WaferAttr> GetList(GlobalDataCenter &d)
{
    // The guard is destroyed only after the return value has been copied, so the copy is made
    // under the lock. Callers can then loop over the result without holding the mutex.
    std::lock_guard<std::mutex> lock(d.m_waferListMutex);
    return d.m_waferList;
}

TEST(GlobalDefine, OperatorTextsSurviveTheSourceEncoding)
{
    EXPECT_EQ(RUN_TIP_END, QStringLiteral("END"));
    // The escapes spell the expected text in plain ASCII, so a compiler that misreads the encoding
    // of the source can alter the constant but not this side of the comparison.
    EXPECT_EQ(RUN_TIP_RUNNING, QString::fromUtf16(u"\u8bbe\u5907\u8fd0\u884c\u4e2d\uff0c\u8bf7\u7b49\u5f85"));
    EXPECT_EQ(WAFER_TYPE_BARE_TEXT, QString::fromUtf16(u"\u88f8\u6676\u5706"));
    EXPECT_EQ(WAFER_TYPE_RING_TEXT, QString::fromUtf16(u"\u5e26\u94c1\u73af"));
    EXPECT_EQ(CASS_SLOT_COLOR, QColor(245, 245, 122));
    EXPECT_EQ(CASS_SLOT_COLOR.alpha(), 255);
}

TEST(GlobalDataCenter, StartsWithItsDocumentedValues)
{
    DataCenter d;
    EXPECT_FALSE(d.IsRobotBusy());
    EXPECT_FALSE(d.m_isDeviceInit);
    EXPECT_TRUE(d.m_isRunEnable);
    EXPECT_TRUE(d.m_waferList.empty());
    EXPECT_EQ(d.m_curCassLayer, -1);
    // The start value must match neither wafer kind, so a comparison with either one fails until a
    // kind has been set.
    EXPECT_NE(d.m_curWaferType, WAFER_KIND_RING);
    EXPECT_NE(d.m_curWaferType, WAFER_KIND_BARE);
    // Vector equality also compares order, so moving a position within the list fails here just as
    // a missing one does.
    EXPECT_EQ(d.m_devicePosInsideList,
              (std::vector<DevicePosDefine>{POS_CASS_1, POS_CASS_3, POS_ALIGN_RING, POS_ALIGN_BARE,
                                            POS_ZAZOZAREV_PT, POS_SAPARATE_PT, POS_CLEAN_PT, POS_JEL_RING,
                                            POS_JEL_BARE}));
    EXPECT_TRUE(d.m_runRecipe.PPID.isEmpty());
    EXPECT_EQ(d.GetCurRecipe().forceThreshold, 0.0);
    EXPECT_TRUE(d.m_readConfigFile.GetConfig().m_axisList.empty());
    EXPECT_TRUE(d.m_readConfigFile.GetRecipeList().empty());

    d.SetRobotBusy(true);
    EXPECT_TRUE(d.IsRobotBusy());
    d.SetRobotBusy(false);
    EXPECT_FALSE(d.IsRobotBusy());
}

TEST(GlobalDataCenter, WorkListOperations)
{
    DataCenter d;
    // Empty list: nothing waits, no wafer in any stage.
    EXPECT_TRUE(d.IsNoWaferWaiting());
    // With no match the method returns a record of zeros instead of reporting an error. Slots in
    // these lists count from 1, so slot 0 tells a caller that nothing was found.
    const WaferAttr none = d.GetWaferByState(WAFER_STATE_WAIT);
    EXPECT_EQ(none.slot, 0);
    EXPECT_EQ(none.waferPos, 0);
    EXPECT_EQ(none.cassType, 0);
    EXPECT_EQ(none.runState, 0);

    // The fields are slot, position, cassette type and stage. Only slot 2 is in stage 0, so it
    // alone makes the next check report a waiting wafer.
    SetList(d, {{1, POS_NOT_SET, 1, 3}, {2, POS_NOT_SET, 1, 0}, {3, POS_NOT_SET, 1, 3},
                {4, POS_NOT_SET, 1, 3}, {5, POS_NOT_SET, 1, 8}});
    EXPECT_FALSE(d.IsNoWaferWaiting());

    // All three wafers in stage 3 move, the others stay.
    d.ChangeWaferState(3, 4);
    std::vector<int> states;
    for (const WaferAttr &w : GetList(d))
        states.push_back(w.runState);
    EXPECT_EQ(states, (std::vector<int>{4, 0, 4, 4, 8}));

    // The first in list order, as a copy.
    WaferAttr first = d.GetWaferByState(4);
    EXPECT_EQ(first.slot, 1);
    EXPECT_EQ(first.waferPos, POS_NOT_SET);
    EXPECT_EQ(first.cassType, 1);
    // Changing the returned record must leave the list at 4; a stage is moved through
    // ChangeWaferState.
    first.runState = 7;
    EXPECT_EQ(GetList(d)[0].runState, 4);
    EXPECT_EQ(d.GetWaferByState(6).slot, 0);

    // Slot 2 was the last entry in stage 0. Once it moves to 1 the stages are 4, 1, 4, 4, 8 and
    // nothing waits any more.
    d.ChangeWaferState(0, 1);
    EXPECT_TRUE(d.IsNoWaferWaiting());
    // A stage no entry has changes nothing.
    d.ChangeWaferState(6, 7);
    EXPECT_EQ(GetList(d)[1].runState, 1);
}

TEST(GlobalDataCenter, WorkListStaysConsistentUnderConcurrentUse)
{
    DataCenter d;
    std::vector<WaferAttr> list;
    for (int slot = 1; slot <= CASS_SLOT_COUNT; ++slot)
        list.push_back({slot, POS_NOT_SET, 0, 0});
    SetList(d, list);

    // Two workers move the wafers stage by stage while a third reads.
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) {
            const WaferAttr w = d.GetWaferByState(1);
            // The reader often finds no wafer in stage 1, either before the first move or after
            // the second, and then gets the zero record, whose stage is 0.
            if (w.slot != 0) {
                EXPECT_EQ(w.runState, 1);
            }
            d.IsNoWaferWaiting();
        }
    });
    std::thread a([&] {
        for (int i = 0; i < 500; ++i)
            d.ChangeWaferState(0, 1);
    });
    std::thread b([&] {
        for (int i = 0; i < 500; ++i)
            d.ChangeWaferState(1, 2);
    });
    // The reader is stopped only after both workers have ended, so it overlaps with all of their
    // moves.
    a.join();
    b.join();
    // Worker b may use up its 500 passes before a makes its first, which leaves wafers in stage 1.
    // These two passes, in this order, bring such leftovers to 2 whatever the scheduling was.
    d.ChangeWaferState(0, 1);
    d.ChangeWaferState(1, 2);
    stop = true;
    reader.join();
    for (const WaferAttr &w : GetList(d))
        EXPECT_EQ(w.runState, 2);
}

TEST(GlobalDataCenter, ConcurrentFirstCallsGiveOneInstance)
{
    constexpr int kThreads = 16;
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<GlobalDataCenter *> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // Each thread reports in and then spins until go is set, so that the calls to
            // getInstance start as close together as possible. Without this gate an early thread
            // could finish before the next one is created.
            ++ready;
            while (!go)
                std::this_thread::yield();
            // Every thread writes its own element and the vector is never resized, so no lock is
            // needed; the joins below make the results visible.
            seen[static_cast<size_t>(i)] = GlobalDataCenter::getInstance();
        });
    }
    while (ready < kThreads)
        std::this_thread::yield();
    go = true;
    for (std::thread &t : threads)
        t.join();
    ASSERT_NE(seen[0], nullptr);
    for (GlobalDataCenter *p : seen)
        EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(GlobalDataCenter::getInstance(), seen[0]);
}

TEST(GlobalDataCenter, SingleStepRecipeIsHandedOutWhole)
{
    DataCenter d;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        RecipeAttr r;
        for (int i = 0; i < 2000; ++i) {
            // One number goes into three fields, so a reader can spot a mixed copy: PPID "7"
            // beside a threshold of 6 would mean two writes were blended.
            r.PPID = QString::number(i);
            r.forceThreshold = i;
            r.glassThickness = i;
            d.SetCurRecipe(r);
        }
        stop = true;
    });
    while (!stop) {
        const RecipeAttr r = d.GetCurRecipe();
        // Until the first SetCurRecipe the PPID is empty and there is nothing to compare.
        if (r.PPID.isEmpty())
            continue;
        EXPECT_EQ(r.PPID.toDouble(), r.forceThreshold);
        EXPECT_EQ(r.forceThreshold, r.glassThickness);
    }
    writer.join();
    EXPECT_EQ(d.GetCurRecipe().PPID, QStringLiteral("1999"));
}

TEST(GlobalDataCenter, StationCommandsReadTheRunsRecipeOnlyWhileTheCycleRuns)
{
    DataCenter d;
    RecipeAttr single;
    single.PPID = QStringLiteral("single");
    single.forceThreshold = 1000;
    d.SetCurRecipe(single);
    // The run's recipe is a separate member, so both can be set at once and the flag alone decides
    // which one a station command gets.
    d.m_runRecipe.PPID = QStringLiteral("run");
    d.m_runRecipe.forceThreshold = 2500;

    EXPECT_EQ(d.GetStationRecipe().PPID, QStringLiteral("single"));
    d.m_isCycleRunning = true;
    EXPECT_EQ(d.GetStationRecipe().PPID, QStringLiteral("run"));
    EXPECT_EQ(d.GetStationRecipe().forceThreshold, 2500);
    d.m_isCycleRunning = false;
    EXPECT_EQ(d.GetStationRecipe().forceThreshold, 1000);
}

TEST(GlobalDataCenter, ConfigReReadIsNeverSeenHalfDone)
{
    TestHome home;
    DataCenter d;
    ReadConfigFile &config = d.m_readConfigFile;
    // A new record has an empty axis list, while the worker expects nine axes from its first read
    // on. This write therefore has to come before the thread starts.
    config.WriteLoadPos(0, 0);

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread worker([&] {
        while (!stop) {
            const ConfigValues v = config.GetConfig();
            // Each write gives both coordinates the same number, so unequal values would show a
            // config caught between two updates.
            EXPECT_EQ(v.loadPosX, v.loadPosY);
            EXPECT_EQ(v.m_axisList.size(), 9u);
            ++reads;
        }
    });
    for (int i = 1; i <= 100; ++i)
        config.WriteLoadPos(i, i);
    stop = true;
    worker.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(config.GetConfig().loadPosX, 100.0);
}

}  // namespace
