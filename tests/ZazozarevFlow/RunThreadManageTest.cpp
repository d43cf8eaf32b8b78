// The run manager without a machine behind it: the interlock of the run,
// the wait for the robot, a hand-over that stands still, the end of a run.
#include "CycleTestSupport.h"
#include "GlobalDataCenter.h"
#include "HubTestSupport.h"
#include "MachineActionLock.h"
#include "RunThreadManage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using cycletest::SetWorkList;
using cycletest::States;
using cycletest::Waiting;

namespace {

WaferAttr InState(int slot, int state)
{
    return WaferAttr{slot, POS_NOT_SET, WAFER_KIND_BARE, state};
}

}  // namespace

TEST(RunThreadManage, StartTakesTheCycleInterlockAndLetsTheFirstWaferIn)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    RunThreadManage run;

    // Nothing waits: nothing starts and the interlock stays free.
    SetWorkList({InState(1, WAFER_STATE_DONE)});
    EXPECT_FALSE(run.StartRun());
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_FALSE(data->IsRobotBusy());

    // Another action holds the interlock: refused, the list untouched.
    SetWorkList({Waiting(2), Waiting(6)});
    ASSERT_TRUE(MachineActionLock::TryTake());
    EXPECT_FALSE(run.StartRun());
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_WAIT, WAFER_STATE_WAIT}));
    MachineActionLock::Release();

    EXPECT_TRUE(run.StartRun());
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_CASS_TO_PT, WAFER_STATE_WAIT}));
    EXPECT_TRUE(MachineActionLock::IsHeld());
    EXPECT_TRUE(data->m_isCycleRunning);
    EXPECT_TRUE(data->IsRobotBusy());
    // A second start while the run holds the interlock.
    EXPECT_FALSE(run.StartRun());
    EXPECT_FALSE(MachineActionLock::TryTake());
}

TEST(RunThreadManage, AStartAfterAFailedRunTakesNothing)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    RunThreadManage run;
    // A station failed earlier: every command is refused until the program
    // starts again, and the cassette worker may be gone, so a start would
    // hold the interlock with nobody left to give it back.
    data->m_isRunEnable = false;
    SetWorkList({Waiting(2), Waiting(6)});

    EXPECT_FALSE(run.StartRun());
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_FALSE(data->m_isCycleRunning);
    EXPECT_FALSE(data->IsRobotBusy());
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_WAIT, WAFER_STATE_WAIT}));
    EXPECT_FALSE(run.m_cassToPlatFormThread.GetStartFlag());
    // The manual pages stay usable.
    EXPECT_TRUE(MachineActionLock::TryTake());
    MachineActionLock::Release();
}

TEST(RunThreadManage, RobotWaitChecksItsTimesThenGivesUp)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    constexpr std::chrono::milliseconds kPeriod{1};
    RunThreadManage run(nullptr, StationWorker::kPollPeriod, kPeriod);

    EXPECT_TRUE(run.WaitRobotFree());
    data->SetRobotBusy(true);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(run.WaitRobotFree());
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, WAIT_ROBOT_FREE_TIMES * kPeriod);
    // Ten times the checks would take ten times as long; a loaded machine
    // stretches one-millisecond pauses far less than that.
    EXPECT_LT(waited, 10 * WAIT_ROBOT_FREE_TIMES * kPeriod);
}

TEST(RunThreadManage, RobotWaitEndsAsSoonAsTheRobotIsFreed)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    constexpr std::chrono::milliseconds kPeriod{10};
    RunThreadManage run(nullptr, StationWorker::kPollPeriod, kPeriod);

    data->SetRobotBusy(true);
    std::thread station([data] {
        std::this_thread::sleep_for(100ms);
        data->SetRobotBusy(false);
    });
    const auto before = std::chrono::steady_clock::now();
    EXPECT_TRUE(run.WaitRobotFree());
    const auto waited = std::chrono::steady_clock::now() - before;
    station.join();
    EXPECT_GE(waited, 100ms);
    // Well before its 600 checks (6 s here) have run out.
    EXPECT_LT(waited, 3000ms);
}

// A failed robot station leaves the robot marked busy for good: in a
// disabled run the waits of the run manager, which block the window, give up
// at once, and no hand-over follows.
TEST(RunThreadManage, WaitsGiveUpAtOnceInADisabledRun)
{
    hubtest::ProgramHome home;
    home.MakeDatabase(QStringLiteral("INSERT INTO WaferPos VALUES (1, 7, 1);"));
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    constexpr std::chrono::milliseconds kPeriod{200};
    RunThreadManage run(nullptr, StationWorker::kPollPeriod, kPeriod);
    data->SetRobotBusy(true);

    // The run is disabled during the wait: it ends within one period.
    std::thread station([data] {
        std::this_thread::sleep_for(100ms);
        data->m_isRunEnable = false;
    });
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(run.WaitRobotFree());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 100ms + kPeriod + 200ms);
    station.join();

    // Already disabled: no pause.
    before = std::chrono::steady_clock::now();
    EXPECT_FALSE(run.WaitRobotFree());
    EXPECT_LT(std::chrono::steady_clock::now() - before, kPeriod);
    // The separation table stays taken in the database: the table wait of
    // the next wafer (5 s a try) gives up at once too.
    SetWorkList({InState(1, WAFER_STATE_SAPARATE_WORK), Waiting(2)});
    before = std::chrono::steady_clock::now();
    EXPECT_FALSE(run.TryStartNextWafer());
    EXPECT_LT(std::chrono::steady_clock::now() - before, 1000ms);

    // The hand-overs trigger nothing.
    data->SetRobotBusy(false);
    SetWorkList({InState(1, WAFER_STATE_CASS_TO_PT), InState(2, WAFER_STATE_PT_WORK),
                 InState(3, WAFER_STATE_PT_TO_SAPARATE), InState(4, WAFER_STATE_SAPARATE_WORK),
                 InState(5, WAFER_STATE_SAPARATE_TO_CLEAN), InState(6, WAFER_STATE_CLEANING), Waiting(7)});
    const std::vector<int> states = States();
    run.slot_recvCassToPlatFormEnd();
    run.slot_recvPlatformWorkEnd();
    run.slot_recvPlatformToSapatateEnd();
    run.slot_recvSaparateWorkEnd();
    run.slot_recvSaparateToCleanEnd();
    run.slot_recvCleaningWorkEnd();
    EXPECT_EQ(States(), states);
    for (StationWorker *worker : std::vector<StationWorker *>{
             &run.m_cassToPlatFormThread, &run.m_platformWorkThread, &run.m_platformToSapatateThread,
             &run.m_saparateWorkThread, &run.m_saparateToCleanThread, &run.m_cleaningWorkThread,
             &run.m_returnCassThread})
        EXPECT_FALSE(worker->GetStartFlag());
    EXPECT_FALSE(data->IsRobotBusy());
}

// What the start button asks before it touches the work list.
TEST(RunThreadManage, CheckStartSaysWhyAStartCannotBeTaken)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    RunThreadManage run;
    using Refusal = RunThreadManage::StartRefusal;

    EXPECT_EQ(run.CheckStart(), Refusal::None);
    {
        MachineActionHold step = MachineActionHold::TryTake();
        EXPECT_EQ(run.CheckStart(), Refusal::MachineBusy);
    }
    SetWorkList({Waiting(2)});
    ASSERT_TRUE(run.StartRun());
    EXPECT_EQ(run.CheckStart(), Refusal::CycleRunning);
    // A station failed; its stations are still finishing.
    data->m_isRunEnable = false;
    EXPECT_EQ(run.CheckStart(), Refusal::CycleRunning);
    MachineActionLock::ReleaseCycle();
    EXPECT_EQ(run.CheckStart(), Refusal::RunDisabled);
}

// The product's periods: a worker looks at its start flag once a second and
// the run manager checks the robot once a second.
TEST(RunThreadManage, TheCyclePeriodsDefaultToOneSecond)
{
    const CyclePeriods periods;
    EXPECT_EQ(periods.workerPoll, 1000ms);
    EXPECT_EQ(periods.robotWait, 1000ms);
    EXPECT_EQ(RunThreadManage::kRobotWaitPeriod, 1000ms);
}

TEST(RunThreadManage, AHandOverStandsStillWhileTheRobotStaysBusy)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    RunThreadManage run(nullptr, StationWorker::kPollPeriod, 1ms);
    SetWorkList({InState(3, WAFER_STATE_PT_WORK), Waiting(4)});

    data->SetRobotBusy(true);
    run.slot_recvPlatformWorkEnd();
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_PT_WORK, WAFER_STATE_WAIT}));
    EXPECT_FALSE(run.m_platformToSapatateThread.GetStartFlag());

    data->SetRobotBusy(false);
    run.slot_recvPlatformWorkEnd();
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_PT_TO_SAPARATE, WAFER_STATE_WAIT}));
    EXPECT_TRUE(run.m_platformToSapatateThread.GetStartFlag());
    EXPECT_TRUE(data->IsRobotBusy());
}

TEST(RunThreadManage, TheEndOfTheSeparationLetsTheNextWaferInOnlyWhenOneWaits)
{
    hubtest::ProgramHome home;
    home.MakeDatabase();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    RunThreadManage run(nullptr, StationWorker::kPollPeriod, 1ms);

    SetWorkList({InState(3, WAFER_STATE_SAPARATE_WORK)});
    run.slot_recvSaparateWorkEnd();
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_SAPARATE_TO_CLEAN}));
    EXPECT_TRUE(run.m_saparateToCleanThread.GetStartFlag());
    EXPECT_FALSE(run.m_cassToPlatFormThread.GetStartFlag());

    // The next wafer needs the robot too: it waits until the robot is free.
    SetWorkList({InState(3, WAFER_STATE_RETURN_CASS), Waiting(4)});
    data->SetRobotBusy(false);
    EXPECT_TRUE(run.TryStartNextWafer());
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_RETURN_CASS, WAFER_STATE_CASS_TO_PT}));
    EXPECT_TRUE(run.m_cassToPlatFormThread.GetStartFlag());
}

TEST(RunThreadManage, TheLastWaferBackInItsSlotEndsTheRun)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    RunThreadManage run;
    ASSERT_TRUE(MachineActionLock::TryTakeForCycle());

    SetWorkList({InState(1, WAFER_STATE_RETURN_CASS), InState(2, WAFER_STATE_SAPARATE_WORK)});
    run.slot_recvReturnCassEnd();
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_DONE, WAFER_STATE_SAPARATE_WORK}));
    EXPECT_TRUE(data->m_isCycleRunning);

    SetWorkList({InState(1, WAFER_STATE_DONE), InState(2, WAFER_STATE_RETURN_CASS)});
    run.slot_recvReturnCassEnd();
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_DONE, WAFER_STATE_DONE}));
    EXPECT_FALSE(data->m_isCycleRunning);
    EXPECT_FALSE(MachineActionLock::IsHeld());
}

TEST(RunThreadManage, DestroyingTheManagerEndsEveryWorkerAtOnce)
{
    hubtest::ProgramHome home;
    // The specified one-second polls.
    auto run = std::make_unique<RunThreadManage>();
    cycletest::PumpFor(50ms);
    const auto before = std::chrono::steady_clock::now();
    run.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
}
