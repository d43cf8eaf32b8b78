// The automatic cycle against the simulated machine: wafers from the
// cassette through every station back into their slots, with the workers'
// polls and the robot wait shortened, and a failure at each stage, which
// must stop the run for good.

#include "CycleTestSupport.h"
#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "MachineActionLock.h"
#include "MarkingServerSim.h"
#include "RunThreadManage.h"
#include "SimCleaner.h"
#include "SimCylinderBus.h"
#include "SimRobot.h"
#include "SimVision.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using cycletest::PumpFor;
using cycletest::PumpUntil;
using cycletest::SetWorkList;
using cycletest::States;
using cycletest::Waiting;
using flowtest::ExecuteLine;
using flowtest::ExecuteLines;
using Lines = std::vector<std::string>;

namespace {

constexpr std::chrono::milliseconds kPoll{10};
constexpr std::chrono::milliseconds kRobotWait{10};
constexpr std::chrono::milliseconds kCycleLimit{120s};
constexpr int kBare = WAFER_KIND_BARE;

// The simulated machine made ready for a run of bare wafers, as the start
// button leaves it: the run's recipe set, the work list filled.
class CycleRig
{
public:
    explicit CycleRig(const std::vector<int> &cassSlots, std::chrono::milliseconds robotWait = kRobotWait)
        : run(nullptr, kPoll, robotWait)
    {
        // The vision system finds the wafer; the glass-put check is clear.
        rig.Vision().setFoundPosition(2.0, 1.0);
        MachineRig::SetDigitalInput(DI_PUT_GLASS_PAPER, 0);
        GlobalDataCenter *data = GlobalDataCenter::getInstance();
        data->m_runRecipe = data->GetCurRecipe();
        // The single-step recipe differs: the run must not read it.
        RecipeAttr single = data->GetCurRecipe();
        single.cameraModuleID = QStringLiteral("9");
        data->SetCurRecipe(single);
        std::vector<WaferAttr> wafers;
        for (int slot : cassSlots)
            wafers.push_back(Waiting(slot, kBare));
        SetWorkList(wafers);
    }

    bool AllDone() const
    {
        const std::vector<int> states = States();
        return std::all_of(states.begin(), states.end(), [](int s) { return s == WAFER_STATE_DONE; });
    }

    MachineRig rig;
    RunThreadManage run;
};

// Every command of one wafer's cycle, in order, with the fields its
// builders give it.
Lines CycleLines(int slot)
{
    auto line = [](int s, int kind, int pos, int type) { return ExecuteLine(s, kind, pos, type, true); };
    return {
        // Cassette to laser table.
        line(slot, kBare, POS_JEL_BARE, CMD_CASS_TO_JEL), line(slot, kBare, POS_ALIGN_BARE, CMD_JEL_TO_ALIGN),
        line(slot, kBare, POS_NOT_SET, CMD_DO_ALIGN), line(slot, kBare, POS_JEL_BARE, CMD_ALIGN_TO_JEL),
        line(slot, kBare, POS_NOT_SET, CMD_PT_TO_LOAD_POS), line(slot, kBare, POS_ZAZOZAREV_PT, CMD_JEL_TO_PT),
        line(slot, kBare, POS_NOT_SET, CMD_PT_PREPARE),
        // Laser work: no wafer given.
        line(-1, -1, POS_NOT_SET, CMD_MOVE_TO_LASER), line(-1, -1, POS_NOT_SET, CMD_START_ZAZOZAREV),
        // Laser table to separation table.
        line(slot, kBare, POS_NOT_SET, CMD_PT_TO_LOAD_POS), line(slot, kBare, POS_JEL_BARE, CMD_PT_TO_JEL),
        line(slot, kBare, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD), line(slot, kBare, POS_SAPARATE_PT, CMD_JEL_TO_SAPARATE),
        line(slot, kBare, POS_NOT_SET, CMD_NEXT_SAPARATE_LOAD),
        // Separation (the paper step writes no executor line).
        line(slot, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT), line(slot, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE),
        line(slot, -1, POS_NOT_SET, CMD_MOVE_TO_PUT_GLASS), line(slot, -1, POS_NOT_SET, CMD_PUT_GLASS),
        // Separation table to cleaning table.
        line(slot, kBare, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD), line(slot, kBare, POS_JEL_BARE, CMD_SAPARATE_TO_JEL),
        line(slot, kBare, POS_NOT_SET, CMD_CLEAN_PT_PREPARE), line(slot, kBare, POS_CLEAN_PT, CMD_JEL_TO_CLEAN),
        // Cleaning table to cassette.
        line(-1, kBare, POS_NOT_SET, CMD_CLEAN_PT_PREPARE), line(-1, kBare, POS_JEL_BARE, CMD_CLEAN_TO_JEL),
        line(slot, kBare, POS_CASS_3, CMD_JEL_TO_CASS),
    };
}

// Plays the robot's station programs against the machine: the robot takes
// when its hand is empty and puts when it holds a wafer; each take must find
// a wafer there and each put a free place, and a wafer goes cassette,
// aligner, laser table, separation table, cleaning table, cassette. The
// number of wafers that came back to the cassette, or -1 with the reason.
int WafersCarriedHome(const Lines &robot, std::string *reason)
{
    const std::map<std::string, std::string> next = {
        {"$1G11", "$1G15"}, {"$1G15", "$1G16"}, {"$1G16", "$1G17"}, {"$1G17", "$1G18"}, {"$1G18", "$1G11"}};
    std::map<std::string, bool> occupied;
    std::string held;  // where the wafer in the hand was taken, empty for none
    int home = 0;
    for (std::size_t i = 0; i < robot.size(); ++i) {
        const std::string &line = robot[i];
        if (line == "$1G3" || line == "$1G4")
            continue;  // bank switch
        if (!next.count(line)) {
            *reason = "unexpected robot line " + line;
            return -1;
        }
        if (held.empty()) {
            if (line != "$1G11" && !occupied[line]) {
                *reason = "take from an empty " + line + " at " + std::to_string(i);
                return -1;
            }
            occupied[line] = false;
            held = line;
        } else {
            if (next.at(held) != line || (line != "$1G11" && occupied[line])) {
                *reason = "put at " + line + " after a take at " + held + " at " + std::to_string(i);
                return -1;
            }
            if (line == "$1G11")
                ++home;
            else
                occupied[line] = true;
            held.clear();
        }
    }
    if (!held.empty()) {
        *reason = "a wafer left on the robot";
        return -1;
    }
    return home;
}

// Where a run that did not end got to, for the failure message.
std::string Diagnosis(MachineRig &rig)
{
    std::string text = "stages:";
    for (int state : States())
        text += " " + std::to_string(state);
    text += "\nrobot:";
    for (const std::string &line : rig.Robot().Commands())
        text += " " + line;
    text += "\nlast log lines:";
    const Lines log = rig.LogTexts();
    for (std::size_t i = log.size() > 8 ? log.size() - 8 : 0; i < log.size(); ++i)
        text += "\n  " + log[i];
    return text;
}

bool HasErrorLine(const Lines &texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string &t) { return t.find(" is error") != std::string::npos; });
}

std::size_t IndexOf(const Lines &lines, const std::string &line)
{
    return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

}  // namespace

TEST(Cycle, OneWaferGoesFromItsSlotThroughEveryStationBackIntoIt)
{
    CycleRig cycle({3});
    ASSERT_TRUE(cycle.rig.Ready()) << cycle.rig.Problems();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();

    ASSERT_TRUE(cycle.run.StartRun());
    EXPECT_TRUE(data->m_isCycleRunning);
    ASSERT_TRUE(PumpUntil([&] { return cycle.AllDone(); }, kCycleLimit)) << Diagnosis(cycle.rig);

    EXPECT_EQ(ExecuteLines(cycle.rig.LogTexts()), CycleLines(3));
    std::string reason;
    EXPECT_EQ(WafersCarriedHome(cycle.rig.Robot().Commands(), &reason), 1) << reason;
    // The run's recipe, not the single-step one.
    EXPECT_EQ(cycle.rig.Vision().requests(), QList<QByteArray>({"VTFP 1"}));
    EXPECT_EQ(cycle.rig.Cleaner().requests().size(), 1);
    EXPECT_FALSE(MarkingServerSim::Calls().empty());
    EXPECT_EQ(cycle.rig.Sql(QStringLiteral("SELECT paperCount FROM PaperManage;")), QStringLiteral("1"));
    // The run is over: the interlock is free, the robot too, the workers poll again.
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_FALSE(data->m_isCycleRunning);
    EXPECT_FALSE(data->IsRobotBusy());
    EXPECT_TRUE(data->m_isRunEnable);
    EXPECT_FALSE(cycle.run.m_returnCassThread.IsThreadEnded());
    EXPECT_FALSE(cycle.run.m_cassToPlatFormThread.GetStartFlag());
}

TEST(Cycle, ThreeWafersFollowEachOtherOneSeparationApart)
{
    CycleRig cycle({1, 3, 4});
    ASSERT_TRUE(cycle.rig.Ready()) << cycle.rig.Problems();

    ASSERT_TRUE(cycle.run.StartRun());
    ASSERT_TRUE(PumpUntil([&] { return cycle.AllDone(); }, kCycleLimit)) << Diagnosis(cycle.rig);

    const Lines lines = ExecuteLines(cycle.rig.LogTexts());
    EXPECT_FALSE(HasErrorLine(lines));
    // Every command of every wafer's cycle, as often as the three cycles
    // hold it (the laser work's and two return lines name no slot).
    std::map<std::string, int> expected;
    for (int slot : {1, 3, 4}) {
        for (const std::string &line : CycleLines(slot))
            ++expected[line];
    }
    std::map<std::string, int> seen;
    for (const std::string &line : lines)
        ++seen[line];
    EXPECT_EQ(seen, expected);

    std::string reason;
    EXPECT_EQ(WafersCarriedHome(cycle.rig.Robot().Commands(), &reason), 3) << reason;
    // Each next wafer leaves the cassette only after the previous one's
    // glass was put down.
    EXPECT_LT(IndexOf(lines, ExecuteLine(1, -1, POS_NOT_SET, CMD_PUT_GLASS, true)),
              IndexOf(lines, ExecuteLine(3, kBare, POS_JEL_BARE, CMD_CASS_TO_JEL, true)));
    EXPECT_LT(IndexOf(lines, ExecuteLine(3, -1, POS_NOT_SET, CMD_PUT_GLASS, true)),
              IndexOf(lines, ExecuteLine(4, kBare, POS_JEL_BARE, CMD_CASS_TO_JEL, true)));
    // The second wafer was in the machine while the first was still there.
    EXPECT_LT(IndexOf(lines, ExecuteLine(3, kBare, POS_JEL_BARE, CMD_CASS_TO_JEL, true)),
              IndexOf(lines, ExecuteLine(1, kBare, POS_CASS_3, CMD_JEL_TO_CASS, true)));
    EXPECT_EQ(cycle.rig.Cleaner().requests().size(), 3);
    EXPECT_EQ(cycle.rig.Sql(QStringLiteral("SELECT paperCount FROM PaperManage;")), QStringLiteral("3"));
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_FALSE(GlobalDataCenter::getInstance()->IsRobotBusy());
}

// The texts the run manager sends when a station stops the run, in order.
class RunStopped
{
public:
    explicit RunStopped(RunThreadManage &run)
    {
        QObject::connect(&run, &RunThreadManage::signal_sendRunStopped, &run,
                         [this](const QString &text) { texts.push_back(text.toStdString()); });
    }
    Lines texts;
};

std::string StoppedText(const char *station)
{
    return std::string("自动运行已停止：") + station + "失败。请检查设备，手动取出机内晶圆后重新启动软件。";
}

// A failure injected at one stage of a one-wafer run.
struct StageFailure {
    const char *name;
    const char *station;  // as the operator is told
    int stage;       // the WaferWorkState of the failing station
    int armAtState;  // injected once the wafer reached this state (-1: before the start)
    std::function<void(MachineRig &)> inject;
    bool usesRobot;
};

void PrintTo(const StageFailure &f, std::ostream *out)
{
    *out << f.name;
}

StationWorker &WorkerOf(RunThreadManage &run, int stage)
{
    switch (stage) {
    case WAFER_STATE_CASS_TO_PT: return run.m_cassToPlatFormThread;
    case WAFER_STATE_PT_WORK: return run.m_platformWorkThread;
    case WAFER_STATE_PT_TO_SAPARATE: return run.m_platformToSapatateThread;
    case WAFER_STATE_SAPARATE_WORK: return run.m_saparateWorkThread;
    case WAFER_STATE_SAPARATE_TO_CLEAN: return run.m_saparateToCleanThread;
    case WAFER_STATE_CLEANING: return run.m_cleaningWorkThread;
    default: return run.m_returnCassThread;
    }
}

class CycleFailure : public testing::TestWithParam<StageFailure>
{
};

TEST_P(CycleFailure, AFailedStageStopsTheRunForGood)
{
    const StageFailure &failure = GetParam();
    CycleRig cycle({5});
    ASSERT_TRUE(cycle.rig.Ready()) << cycle.rig.Problems();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    StationWorker &failing = WorkerOf(cycle.run, failure.stage);
    RunStopped stopped(cycle.run);

    if (failure.armAtState < 0)
        failure.inject(cycle.rig);
    ASSERT_TRUE(cycle.run.StartRun());
    if (failure.armAtState >= 0) {
        ASSERT_TRUE(PumpUntil([&] { return States()[0] == failure.armAtState; }, kCycleLimit))
            << Diagnosis(cycle.rig);
        failure.inject(cycle.rig);
    }
    ASSERT_TRUE(PumpUntil([&] { return failing.IsThreadEnded(); }, kCycleLimit)) << Diagnosis(cycle.rig);

    EXPECT_FALSE(data->m_isRunEnable);
    EXPECT_FALSE(MachineActionLock::IsHeld());
    EXPECT_FALSE(data->m_isCycleRunning);
    EXPECT_EQ(States(), std::vector<int>({failure.stage}));
    // Only the failed station's worker has ended; a robot-using one leaves
    // the robot marked busy.
    for (int stage = WAFER_STATE_CASS_TO_PT; stage <= WAFER_STATE_RETURN_CASS; ++stage)
        EXPECT_EQ(WorkerOf(cycle.run, stage).IsThreadEnded(), stage == failure.stage) << stage;
    EXPECT_EQ(data->IsRobotBusy(), failure.usesRobot);

    // Nothing moves afterwards.
    PumpFor(200ms);
    const std::size_t robot = cycle.rig.Robot().Commands().size();
    const std::size_t card = gtssim::Journal().size();
    const std::size_t cylinders = cycle.rig.Cylinders().Frames().size();
    const int cleaner = cycle.rig.Cleaner().requests().size();
    const std::size_t log = cycle.rig.Log().size();
    PumpFor(10 * kPoll + 500ms);
    EXPECT_EQ(cycle.rig.Robot().Commands().size(), robot);
    EXPECT_EQ(gtssim::Journal().size(), card);
    EXPECT_EQ(cycle.rig.Cylinders().Frames().size(), cylinders);
    EXPECT_EQ(cycle.rig.Cleaner().requests().size(), cleaner);
    EXPECT_EQ(cycle.rig.Log().size(), log);
    EXPECT_EQ(States(), std::vector<int>({failure.stage}));
    // The operator is told once, with the station's name, and the log says
    // the same.
    EXPECT_EQ(stopped.texts, Lines{StoppedText(failure.station)});
    const Lines texts = cycle.rig.LogTexts("INFO");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), StoppedText(failure.station)), 1);
}

// Two wafers overlap: the cleaning machine reports a failure for the first
// while a slow robot carries the second in. The cycle keeps the machine
// until that move has ended and the cassette worker has left its station;
// only then may a manual action take it, and nothing moves afterwards.
TEST(Cycle, TheInterlockStaysWithTheCycleUntilNoStationIsLeft)
{
    // The robot checks leave time for the slow robot's moves.
    CycleRig cycle({1, 3}, 100ms);
    ASSERT_TRUE(cycle.rig.Ready()) << cycle.rig.Problems();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    RunStopped stopped(cycle.run);
    cycle.rig.Cleaner().setReply("NAK");
    cycle.rig.Cleaner().setProcessTime(300);
    cycle.rig.Robot().SetMotionTimeMs(1000);
    StationWorker &cassette = cycle.run.m_cassToPlatFormThread;

    ASSERT_TRUE(cycle.run.StartRun());
    ASSERT_TRUE(PumpUntil([&] { return !data->m_isRunEnable; }, kCycleLimit)) << Diagnosis(cycle.rig);
    EXPECT_TRUE(cycle.run.m_cleaningWorkThread.IsThreadEnded() || !cycle.run.m_cleaningWorkThread.IsInStation());
    ASSERT_TRUE(cassette.IsInStation()) << Diagnosis(cycle.rig);
    EXPECT_EQ(States(), (std::vector<int>{WAFER_STATE_CLEANING, WAFER_STATE_CASS_TO_PT}));

    bool takenTooEarly = false;
    ASSERT_TRUE(PumpUntil(
        [&] {
            if (cassette.IsInStation() && MachineActionLock::TryTake()) {
                takenTooEarly = true;
                MachineActionLock::Release();
            }
            return cassette.IsThreadEnded();
        },
        kCycleLimit))
        << Diagnosis(cycle.rig);
    EXPECT_FALSE(takenTooEarly);
    EXPECT_FALSE(data->m_isCycleRunning);
    EXPECT_TRUE(MachineActionLock::TryTake());
    MachineActionLock::Release();

    // The move under way ended well; the next command was refused.
    const Lines lines = ExecuteLines(cycle.rig.LogTexts());
    EXPECT_EQ(lines.back(), ExecuteLine(3, kBare, POS_JEL_BARE, CMD_CASS_TO_JEL, true));
    const std::size_t robot = cycle.rig.Robot().Commands().size();
    PumpFor(10 * kPoll + 500ms);
    EXPECT_EQ(cycle.rig.Robot().Commands().size(), robot);
    EXPECT_EQ(stopped.texts, Lines{StoppedText("清洗")});
}

// Each station's own failure, armed so that no earlier station meets it.
INSTANTIATE_TEST_SUITE_P(
    Cycle, CycleFailure,
    testing::Values(
        StageFailure{"CassetteTake", "料盒到平台", WAFER_STATE_CASS_TO_PT, -1,
                     [](MachineRig &rig) { rig.Robot().SetErrorFor("$1G11"); }, true},
        StageFailure{"VisionFindsNothing", "平台工作", WAFER_STATE_PT_WORK, -1,
                     [](MachineRig &rig) { rig.Vision().setFoundPosition(0.0, 0.0); }, false},
        StageFailure{"SeparationTablePut", "平台到剥离", WAFER_STATE_PT_TO_SAPARATE, -1,
                     [](MachineRig &rig) { rig.Robot().SetErrorFor("$1G17"); }, true},
        StageFailure{"NoPaper", "剥离", WAFER_STATE_SAPARATE_WORK, -1,
                     [](MachineRig &) { MachineRig::SetDigitalInput(DI_PAPER_EXIST, 0); }, false},
        StageFailure{"CleaningTablePut", "剥离到清洗", WAFER_STATE_SAPARATE_TO_CLEAN, -1,
                     [](MachineRig &rig) { rig.Robot().SetErrorFor("$1G18"); }, true},
        StageFailure{"CleanerRefuses", "清洗", WAFER_STATE_CLEANING, -1,
                     [](MachineRig &rig) { rig.Cleaner().setMode(SimNetServer::Mode::Refuse); }, false},
        StageFailure{"CassettePut", "清洗到料盒", WAFER_STATE_RETURN_CASS, WAFER_STATE_SAPARATE_TO_CLEAN,
                     [](MachineRig &rig) { rig.Robot().SetErrorFor("$1G11"); }, true}),
    [](const testing::TestParamInfo<StageFailure> &info) { return std::string(info.param.name); });
