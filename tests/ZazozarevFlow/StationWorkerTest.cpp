// The station workers without a machine behind them: what a trigger does to
// the work list and the robot flag, a station that fails, a station that
// ends well, and a worker that is destroyed while idle.
#include "CassToPlatFormThread.h"
#include "CleaningWorkThread.h"
#include "CycleTestSupport.h"
#include "GlobalDataCenter.h"
#include "GlobalObjCenter.h"
#include "HubTestSupport.h"
#include "MachineActionLock.h"
#include "PlatformToSapatateThread.h"
#include "ReturnCassThread.h"

#include "SimCleaner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using cycletest::SetWorkList;
using cycletest::States;
using cycletest::Waiting;

namespace {

// The poll interval given to the workers that are run to their end. The fixed sleeps are multiples
// of it, so 10 * kShortPoll is 100 ms, or ten polls.
constexpr std::chrono::milliseconds kShortPoll{10};

// Every log line of the hub's logger while it lives.
class LogLines
{
public:
    LogLines()
    {
        // The sink captures this, so the object must stay where it is while installed. The lock
        // lets a line arrive from a worker thread while the test thread reads.
        GlobalObjCenter::getInstance()->m_qtLoggerManage.SetSink([this](const std::string &line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        });
    }
    // Runs before the members are destroyed, so the logger no longer holds a sink that points at
    // them.
    ~LogLines() { GlobalObjCenter::getInstance()->m_qtLoggerManage.SetSink(nullptr); }
    // Hands out a copy made under the lock, so a test can index and print lines while others may
    // still be added.
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

}  // namespace

TEST(StationWorker, CassetteTriggerLetsOnlyTheFirstWaitingWaferIn)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    SetWorkList({WaferAttr{1, POS_NOT_SET, WAFER_KIND_BARE, WAFER_STATE_DONE}, Waiting(2), Waiting(5),
                 Waiting(9)});
    // No thread: only what the trigger itself does.
    CassToPlatFormThread worker;
    // StartWork is called without StartThread, so the changes checked below are made in the
    // calling thread. Slot 1 is already done and is skipped, slot 2 is the first waiting one and
    // moves on, and slots 5 and 9 stay waiting.
    worker.StartWork();
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_DONE, WAFER_STATE_CASS_TO_PT, WAFER_STATE_WAIT,
                                          WAFER_STATE_WAIT}));
    EXPECT_TRUE(data->IsRobotBusy());
    // With no thread to pick the trigger up, the flag is still set when it is read.
    EXPECT_TRUE(worker.GetStartFlag());
}

TEST(StationWorker, CassetteTriggerWithoutWaitingWaferDoesNothing)
{
    hubtest::ProgramHome home;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    // The only wafer is already past the waiting state, so the trigger finds no candidate. It must
    // then leave the robot flag and the start flag alone as well as the list.
    SetWorkList({WaferAttr{3, POS_NOT_SET, WAFER_KIND_BARE, WAFER_STATE_PT_WORK}});
    CassToPlatFormThread worker;
    worker.StartWork();
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_PT_WORK}));
    EXPECT_FALSE(data->IsRobotBusy());
    EXPECT_FALSE(worker.GetStartFlag());
}

TEST(StationWorker, FailedStationDisablesTheRunEndsTheThreadAndKeepsTheRobotBusy)
{
    hubtest::ProgramHome home;
    LogLines log;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    SetWorkList({WaferAttr{4, POS_NOT_SET, WAFER_KIND_BARE, WAFER_STATE_PT_TO_SAPARATE}});
    // The cycle takes the action lock up front, so that finding it free after the failure shows
    // that the failing station gave it back.
    ASSERT_TRUE(MachineActionLock::TryTakeForCycle());

    PlatformToSapatateThread worker(nullptr, kShortPoll);
    // A direct connection runs the lambda in the thread that emits the signal, hence the atomic
    // counter here and the mutex around the failure list below.
    std::atomic<int> ends{0};
    QObject::connect(&worker, &PlatformToSapatateThread::signal_sendPlatformToSapatateEnd, &worker,
                     [&ends] { ++ends; }, Qt::DirectConnection);
    std::vector<std::string> failures;
    std::mutex failuresMutex;
    QObject::connect(&worker, &StationWorker::signal_sendStationFailed, &worker,
                     [&](const QString &text) {
                         std::lock_guard<std::mutex> lock(failuresMutex);
                         failures.push_back(text.toStdString());
                     },
                     Qt::DirectConnection);
    // Capturing starts before the thread does, so the station's start line cannot slip past.
    testing::internal::CaptureStdout();
    worker.StartThread();
    // The machine was never initialised: the laser table cannot move.
    worker.StartWork();
    // Holds however far the worker has got by now, because a failure leaves the flag set, as the
    // second check below confirms.
    EXPECT_TRUE(data->IsRobotBusy());
    // The checks that follow need the thread to have ended. Among them is the comparison of
    // failures, which reads the list without its mutex.
    ASSERT_TRUE(cycletest::PumpUntil([&worker] { return worker.IsThreadEnded(); }, 5000ms));
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_FALSE(data->m_isRunEnable);
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_FALSE(data->m_isCycleRunning);
    // A failed station does not tidy up after itself: the robot stays busy and the trigger stays
    // set, while the run flag, the cycle flag and the action lock are all given up.
    EXPECT_TRUE(data->IsRobotBusy());
    EXPECT_TRUE(worker.GetStartFlag());
    EXPECT_EQ(ends, 0);
    // The start line stands alone: a failed station prints no end line, just as it emits no end
    // signal.
    EXPECT_EQ(out, "----start PlatformToSapatate\n");
    // The station that stopped the run says so, once, in the log too.
    const std::string stopped = "自动运行已停止：平台到剥离失败。请检查设备，手动取出机内晶圆后重新启动软件。";
    EXPECT_EQ(failures, std::vector<std::string>{stopped});
    const std::vector<std::string> lines = log.Lines();
    // Asserted rather than expected, because the two lines are indexed next. The first names the
    // refused command with slot 4 from the work list, the second carries the same text as the
    // signal.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("ExecuteCommand: m_cassSlot:4 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:4 is error"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find(stopped), std::string::npos) << lines[1];

    // A later trigger finds nobody listening.
    worker.SetStartFlag(false);
    worker.StartWork();
    // Ten polls are ample for a thread that still listened to pick up the trigger and log a third
    // line.
    std::this_thread::sleep_for(10 * kShortPoll);
    EXPECT_EQ(log.Lines().size(), 2u);

    // Another station triggered in the disabled run meets refused commands
    // and ends too, but the run has been reported already.
    SetWorkList({WaferAttr{4, POS_NOT_SET, WAFER_KIND_BARE, WAFER_STATE_RETURN_CASS}});
    ReturnCassThread other(nullptr, kShortPoll);
    int otherFailures = 0;
    QObject::connect(&other, &StationWorker::signal_sendStationFailed, &other, [&] { ++otherFailures; },
                     Qt::DirectConnection);
    other.StartThread();
    other.StartWork();
    ASSERT_TRUE(cycletest::PumpUntil([&other] { return other.IsThreadEnded(); }, 5000ms));
    EXPECT_EQ(otherFailures, 0);
    EXPECT_EQ(log.Lines().size(), 2u);
    {
        std::lock_guard<std::mutex> lock(failuresMutex);
        EXPECT_EQ(failures.size(), 1u);
    }
}

TEST(StationWorker, CleaningStationStillRunsAfterTheRunWasDisabledAndEndsWell)
{
    hubtest::ProgramHome home;
    SimCleaner cleaner;
    cleaner.setProcessTime(0);
    ASSERT_TRUE(cleaner.start());
    GlobalObjCenter::getInstance()->m_cleanMachineExportManage.InitCleanMachine(SimCleaner::host(),
                                                                                cleaner.port());
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    // Disabled before the worker exists, so the whole cleaning run happens in a disabled run. A
    // robot station in that state is refused, as the previous test shows.
    data->m_isRunEnable = false;

    CleaningWorkThread worker(nullptr, kShortPoll);
    std::atomic<int> ends{0};
    QObject::connect(&worker, &CleaningWorkThread::signal_sendCleaningWorkEnd, &worker, [&ends] { ++ends; },
                     Qt::DirectConnection);
    testing::internal::CaptureStdout();
    worker.StartThread();
    worker.StartWork();
    // The cleaner does not use the robot.
    EXPECT_FALSE(data->IsRobotBusy());
    ASSERT_TRUE(cycletest::PumpUntil([&] { return ends == 1; }, 5000ms));
    // The end signal may come before the trigger is cleared, so the flag is waited for separately.
    ASSERT_TRUE(cycletest::PumpUntil([&worker] { return !worker.GetStartFlag(); }, 5000ms));
    // Five more polls give a trigger that was not really used up the chance to start a second run,
    // which would show as extra lines in the exact comparison below.
    std::this_thread::sleep_for(5 * kShortPoll);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "----start CleaningWork\n----end CleaningWork\n");
    EXPECT_FALSE(worker.IsThreadEnded());
    // One request carries all three commands, so the list has a single entry.
    EXPECT_EQ(cleaner.requests(), QList<QByteArray>{QByteArray("ClearDevice;StartProcess;End")});

    // Triggered again, it runs again.
    worker.StartWork();
    // The counter carries on from the first run, so 2 means one further end.
    ASSERT_TRUE(cycletest::PumpUntil([&] { return ends == 2; }, 5000ms));
}

TEST(StationWorker, IdleWorkerEndsAtOnceWhenDestroyed)
{
    hubtest::ProgramHome home;
    // The specified one-second poll.
    auto worker = std::make_unique<ReturnCassThread>();
    worker->StartThread();
    // Lets the thread get into its pause. About 950 ms of it are then left, so a destruction that
    // takes under 500 ms must have cut the pause short.
    std::this_thread::sleep_for(50ms);
    const auto before = std::chrono::steady_clock::now();
    worker.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 500ms);
}

TEST(StationWorker, AWorkerStoppedBeforeItPicksUpItsTriggerRunsNothing)
{
    hubtest::ProgramHome home;
    LogLines log;
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    SetWorkList({WaferAttr{4, POS_NOT_SET, WAFER_KIND_BARE, WAFER_STATE_PT_TO_SAPARATE}});
    auto worker = std::make_unique<PlatformToSapatateThread>();
    worker->StartThread();
    std::this_thread::sleep_for(50ms);
    // Triggered within its one-second pause, then destroyed at once.
    worker->StartWork();
    worker.reset();
    // The same wafer and station fail in the test above, logging two lines and disabling the run.
    // An empty log and an enabled run therefore show that no command was tried.
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(data->m_isRunEnable);
}
