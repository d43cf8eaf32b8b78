// The six station step pages against the simulated machine: every step
// button is clicked as an operator would, and what reached the devices and
// the log is read back from the simulators and the hub's log. Each case runs
// in a process of its own (zz_add_gtest), with a fresh machine.
#include "StepScreensTestSupport.h"

#include "MachineRig.h"

#include "CassToPtUI.h"
#include "CleanToCassUI.h"
#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "PtToSaparateUI.h"
#include "PtWorkUI.h"
#include "RecipeAttr.h"
#include "SaparateToClean.h"
#include "SaparateWorkUI.h"

#include "GlobalFuncCenter.h"
#include "MachineActionLock.h"
#include "RunTipUI.h"
#include "SimRobot.h"
#include "SimVision.h"
#include "gts_sim.h"

#include "GuiTestSupport.h"

#include <QAbstractButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace steptest;

namespace {

// A station page with its step buttons (in the page's list order) and the
// action number each one stores.
struct PageSteps
{
    // Shown through SCOPED_TRACE, so a failing check inside a loop over several pages says which
    // page it belongs to.
    const char *name;
    // Builds a fresh page on demand. The PageSteps constants below are initialised before main,
    // when no QApplication exists and no QWidget may be constructed, so they hold a factory
    // instead of a page.
    std::function<std::unique_ptr<QWidget>()> make;
    std::vector<const char *> buttons;
    // Paired with buttons by index. EveryButton reads actions[i] without a bounds check, so this
    // list must be at least as long as buttons, and a change of order in one needs the same change
    // in the other.
    std::vector<int> actions;
};

// The page class is given explicitly, as in Steps<PtWorkUI>(...), because no argument mentions it.
// That turns six unrelated widget classes into one PageSteps type the tests can loop over.
template <class Page>
PageSteps Steps(const char *name, const std::vector<const char *> &buttons, const std::vector<int> &actions)
{
    // The lambda captures nothing; the page class is fixed by the template argument. Each call
    // hands a new widget to the caller through the unique_ptr, so no highlight or action number
    // carries over from an earlier page.
    return {name, [] { return std::unique_ptr<QWidget>(new Page()); }, buttons, actions};
}

const PageSteps kCassToPt = Steps<CassToPtUI>("CassToPtUI", kCassToPtSteps, {1, 2, 3, 4, 5, 6, 7, 8});
const PageSteps kPtWork = Steps<PtWorkUI>("PtWorkUI", kPtWorkSteps, {1, 2, 3});
const PageSteps kPtToSaparate = Steps<PtToSaparateUI>("PtToSaparateUI", kPtToSaparateSteps, {1, 2, 3, 4, 5, 6});
// The numbers follow the list order, not the numeric order: the fourth listed button stores 7, and
// the three after it store 4, 5 and 6. Sorting this list would pair those buttons with wrong
// actions.
const PageSteps kSaparateWork = Steps<SaparateWorkUI>("SaparateWorkUI", kSaparateWorkSteps, {1, 2, 3, 7, 4, 5, 6});
const PageSteps kSaparateToClean = Steps<SaparateToClean>("SaparateToClean", kSaparateToCleanSteps, {1, 2, 3, 4, 5});
// Here too the list order differs from the numbering: the third and fourth listed buttons store 6
// and 7, and the last three, which belong to the alignment, store 3, 4 and 5.
const PageSteps kCleanToCass = Steps<CleanToCassUI>("CleanToCassUI", kCleanToCassSteps, {1, 2, 6, 7, 3, 4, 5});

// Every button of the page pressed once with the same values, each expected
// to cause the same traffic.
std::vector<StepRow> EveryButton(const PageSteps &page, int kind, int layer, const std::string &traffic)
{
    std::vector<StepRow> rows;
    // Walks both lists with one index. For kSaparateWork, i = 3 gives the fourth button together
    // with action 7.
    for (std::size_t i = 0; i < page.buttons.size(); ++i)
        rows.push_back({page.buttons[i], kind, layer, page.actions[i], traffic});
    return rows;
}

// The separation page's move over the table, pull and glass carry, one
// after another with layer 5 and a bare wafer.
const StepRow kHeadOverTheTable{"pushButton_moveToSaparatePt", 1, 5, 2,
    "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:14 is success\n"
    "axes: 6@150000 7@10000\n"};
// The pull starts from where the move over the table left axis 7. The log shows 20 in millimetres
// becoming 20000 in axis counts, a scale of 1000 counts per millimetre. Outputs 10 to 13 and all
// four corners must be set, one per corner.
const StepRow kPull{"pushButton_togetherSaparate", 1, 5, 3,
    "log: FourTFSaparate: , dZAxiscurPos: 20, iZAxisCurPos: 20000, iZAxisTargetPos: 20000\n"
    "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:15 is success\n"
    "axes: 7@20000\n"
    "outputs: 10=1 11=1 12=1 13=1\n"
    "corners: 800 800 800 800\n"};
// The order in the axes line matters: axis 7 goes back to 0 before axis 6 travels to 300000. A
// swap of the two moves would fail this row.
const StepRow kGlassCarry{"pushButton_moveToPutGlass", 1, 5, 4,
    "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:16 is success\n"
    "axes: 7@0 6@300000\n"};

using StepPages = MachineTest;

}  // namespace

// Covers each button for kind 1 and then a selection for kind 0, since the kind changes the
// traffic: the robot gets $1G4 or $1G3, the lift goes to 1500 or 1600, and the alignment step uses
// the aligner or axes 5 and 4 with output 2.
TEST_F(StepPages, CassetteToTableButtonsRunTheirStationOperations)
{
    CassToPtUI page;
    EXPECT_TRUE(NoneStyled(&page, kCassToPtSteps));
    // A page that has not been pressed yet reports -1, which is none of the action numbers 1 to 8.
    EXPECT_EQ(page.ActionType(), -1);
    // Rows run in order on one page and one machine. The traffic text groups events by device and
    // keeps the order inside a group, so it proves 1@10000 comes before 1@150000 but not how robot
    // and axis events interleave. The combined CassToPT row must show command types 0 to 6 in
    // sequence, with slot 7 in every line, while the single doAlign and table steps log -1. Its
    // aligner count is 2: one from jelToAlign and one from doAlign.
    CheckSteps(&page, kCassToPtSteps, {
        {"pushButton_cassToJel", 1, 7, 1,
             "robot: $1G4 $1G11\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:0 is success\n"},
        {"pushButton_jelToAlign", 1, 7, 2,
             "robot: $1G4 $1G15\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:5 ,m_commandType:1 is success\n"
             "aligner: 1\n"},
        {"pushButton_doAlign", 1, 7, 3,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:2 is success\n"
             "aligner: 1\n"},
        {"pushButton_alignToJel", 1, 7, 4,
             "robot: $1G4 $1G15\n"
             "log: ExecuteCommand: m_cassSlot:1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:3 is success\n"},
        {"pushButton_PTToLoadPos", 1, 7, 5,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:4 is success\n"
             "axes: 1@10000 2@10000\n"
             "outputs: 1=0\n"
             "lifts: 1500\n"},
        {"pushButton_JelToPT", 1, 7, 6,
             "robot: $1G4 $1G16\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:6 ,m_commandType:5 is success\n"},
        {"pushButton_PTPrepare", 1, 7, 7,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:6 is success\n"
             "axes: 1@150000 2@120000\n"
             "outputs: 1=1\n"
             "lifts: 0\n"},
        {"pushButton_CassToPT", 1, 7, 8,
             "robot: $1G4 $1G11 $1G4 $1G15 $1G4 $1G15 $1G4 $1G16\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:0 is success\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:5 ,m_commandType:1 is success\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:2 is success\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:3 is success\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:4 is success\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:6 ,m_commandType:5 is success\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:6 is success\n"
             "axes: 1@10000 2@10000 1@150000 2@120000\n"
             "outputs: 1=0 1=1\n"
             "lifts: 1500 0\n"
             "aligner: 2\n"},
        {"pushButton_cassToJel", 0, 3, 1,
             "robot: $1G3 $1G11\n"
             "log: ExecuteCommand: m_cassSlot:3 ,m_cassType:0 ,waferCurPos:9 ,m_commandType:0 is success\n"},
        {"pushButton_jelToAlign", 0, 3, 2,
             "robot: $1G3 $1G14\n"
             "log: ExecuteCommand: m_cassSlot:3 ,m_cassType:0 ,waferCurPos:4 ,m_commandType:1 is success\n"
             "axes: 5@0 4@300000\n"
             "outputs: 2=0\n"},
        {"pushButton_alignToJel", 0, 3, 4,
             "robot: $1G3 $1G14\n"
             "log: ExecuteCommand: m_cassSlot:1 ,m_cassType:0 ,waferCurPos:9 ,m_commandType:3 is success\n"},
        {"pushButton_PTToLoadPos", 0, 3, 5,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:12 ,m_commandType:4 is success\n"
             "axes: 1@10000 2@10000\n"
             "outputs: 1=0\n"
             "lifts: 1600\n"},
        {"pushButton_JelToPT", 0, 3, 6,
             "robot: $1G3 $1G16\n"
             "log: ExecuteCommand: m_cassSlot:3 ,m_cassType:0 ,waferCurPos:6 ,m_commandType:5 is success\n"},
        // The same step again, on a new worker.
        {"pushButton_JelToPT", 0, 3, 6,
             "robot: $1G3 $1G16\n"
             "log: ExecuteCommand: m_cassSlot:3 ,m_cassType:0 ,waferCurPos:6 ,m_commandType:5 is success\n"},
    }, *rig);
}

// Checks the move to the laser, the marking pass and the combined button, which must produce the
// traffic of both. The cases share one page, so the second half also shows that the page does not
// hold on to an earlier recipe.
TEST_F(StepPages, LaserTableButtonsRunTheirOperationsWithTheSingleStepRecipe)
{
    // Fixes what the camera reports, so the target is predictable. With the table at 100/100 and
    // an offset of 2/-1.5 the expected target is 159.99/79.9925, which reaches the axes as 159990
    // and 79992; the half count of 79992.5 is lost.
    rig->Vision().setFoundPosition(2.0, -1.5);
    PtWorkUI page;
    EXPECT_TRUE(NoneStyled(&page, kPtWorkSteps));
    // Each move starts with the table at the same place.
    const auto tableAt100 = [this] {
        rig->SetAxisMm(AXIS_X, 100.0);
        rig->SetAxisMm(AXIS_Y, 100.0);
    };
    // Must come right before the press: the start position is part of the expected log line
    // (curAxisPosX100, curAxisPosY100).
    tableAt100();
    CheckSteps(&page, kPtWorkSteps, {{"pushButton_moveToLaser", 1, 7, 1,
             "log: XizData: x:2,  y-1.5\n"
             "log: func:MoveToLaserCenter: curAxisPosX100,  curAxisPosY100,  absDisX159.99,  absDisY79.9925\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:7 is success\n"
             "axes: 1@159990 2@79992\n"
             "vision: 1\n"}}, *rig);
    // The marking pass moves no axis and takes no picture, so the row has no axes or vision line.
    // A stray move here would show up as extra traffic.
    CheckSteps(&page, kPtWorkSteps, {{"pushButton_startZazozarev", 1, 7, 2,
             "log: m_Recipe: Sample\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:8 is success\n"
             "marking: 5\n"}}, *rig);
    // The pass takes the single-step recipe as it is when the step starts.
    RecipeAttr thin = GlobalDataCenter::getInstance()->GetCurRecipe();
    // Changes a copy of the current recipe, and just its name, so the log line is the one thing
    // that should differ from the pass before: Sample becomes Thin while the marking count stays
    // 5.
    thin.PPID = QStringLiteral("Thin");
    // The hub still holds the old recipe until the copy is stored back. The page is deliberately
    // not rebuilt, so the new name can reach the log only if it is read after the page was
    // created.
    GlobalDataCenter::getInstance()->SetCurRecipe(thin);
    CheckSteps(&page, kPtWorkSteps, {{"pushButton_startZazozarev", 1, 7, 2,
        "log: m_Recipe: Thin\n"
        "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:8 is success\n"
        "marking: 5\n"}}, *rig);
    // The first move left the table at 159.99/79.9925. Without putting it back, the start position
    // in the next log line would no longer read 100/100.
    tableAt100();
    // The combined button must run command type 7 and then 8, and use the recipe stored above, not
    // the one the page was opened with.
    CheckSteps(&page, kPtWorkSteps, {{"pushButton_oneStartZazozarev", 1, 7, 3,
             "log: XizData: x:2,  y-1.5\n"
             "log: func:MoveToLaserCenter: curAxisPosX100,  curAxisPosY100,  absDisX159.99,  absDisY79.9925\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:7 is success\n"
             "log: m_Recipe: Thin\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:8 is success\n"
             "axes: 1@159990 2@79992\n"
             "vision: 1\n"
             "marking: 5\n"}}, *rig);
    // No wafer-kind check on this page.
    tableAt100();
    // Kind 3 and layer -1 must give exactly the same traffic as the first row with kind 1 and
    // layer 7, because neither value has a part in this move.
    CheckSteps(&page, kPtWorkSteps, {{"pushButton_moveToLaser", WAFER_KIND_MISMATCH, -1, 1,
             "log: XizData: x:2,  y-1.5\n"
             "log: func:MoveToLaserCenter: curAxisPosX100,  curAxisPosY100,  absDisX159.99,  absDisY79.9925\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:7 is success\n"
             "axes: 1@159990 2@79992\n"
             "vision: 1\n"}}, *rig);
}

// The rows mix kinds on purpose: kind 0 shows as $1G3 and lift 1600, kind 1 as $1G4. The layer is
// 7 throughout, yet each log line carries slot -1, so these steps do not pass the layer on.
TEST_F(StepPages, TableToSeparationButtonsRunTheirStationOperations)
{
    PtToSaparateUI page;
    EXPECT_TRUE(NoneStyled(&page, kPtToSaparateSteps));
    CheckSteps(&page, kPtToSaparateSteps, {
        {"pushButton_zazozarevPTPrepare", 0, 7, 1,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:12 ,m_commandType:4 is success\n"
             "axes: 1@10000 2@10000\n"
             "outputs: 1=0\n"
             "lifts: 1600\n"},
        {"pushButton_PtToJel", 0, 7, 2,
             "robot: $1G3 $1G16\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:9 ,m_commandType:9 is success\n"},
        {"pushButton_prevSaparateLoad", 0, 7, 3,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:12 ,m_commandType:10 is success\n"
             "outputs: 3=0\n"
             "lifts: 1600\n"},
        {"pushButton_JelToSaparate", 1, 7, 4,
             "robot: $1G4 $1G17\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:7 ,m_commandType:11 is success\n"},
        {"pushButton_nextSaparateLoad", 1, 7, 5,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:12 is success\n"
             "outputs: 3=1\n"
             "lifts: 0\n"},
        {"pushButton_PtToSaparate", 0, 7, 6,
             "robot: $1G3 $1G16 $1G3 $1G17\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:12 ,m_commandType:4 is success\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:9 ,m_commandType:9 is success\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:12 ,m_commandType:10 is success\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:7 ,m_commandType:11 is success\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:12 ,m_commandType:12 is success\n"
             "axes: 1@10000 2@10000\n"
             "outputs: 1=0 3=0 3=1\n"
             "lifts: 1600 1600 0\n"},
    }, *rig);
}

// Covers the seven single and combined steps of the page in an order that matters, because the
// paper count and the axis positions carry over from one row to the next.
TEST_F(StepPages, SeparationButtonsRunTheirStationOperations)
{
    // Nothing lies on the glass stack yet.
    rig->SetDigitalInput(DI_PUT_GLASS_PAPER, 0);
    SaparateWorkUI page;
    EXPECT_TRUE(NoneStyled(&page, kSaparateWorkSteps));
    // Do not reorder these rows. The first takePaper sees paper count 0 and sends axis 8 to 10 mm;
    // the combined oneSaparate later sees count 1 and sends it to 10.2 mm (10200). TakePaper
    // writes its own log lines and no ExecuteCommand line. The combined run logs slot 5 in each
    // command, where the single steps of types 14 to 16 log -1. In the last row the unknown kind
    // ends in an error with no robot traffic, but output 3 has already been switched to 0 by then.
    CheckSteps(&page, kSaparateWorkSteps, {
        {"pushButton_takePaper", 1, 5, 1,
             "log: TakePaper isStart: slot: 5\n"
             "log: TakePaper: paper is exist\n"
             "log: TakePaper, curPaperCount: 0paperZAxisMovePos: 10\n"
             "log: CheckSaparateZAxisSafe is ok\n"
             "log: GuGaoAbsMove AXIS_SAPARATE_Y && AXIS_SAPARATE_Z is ok\n"
             "log: GuGaoAbsMove AXIS_SAPARATE_Z && AXIS_SAPARATE_Y is ok\n"
             "log: putGlassPrevAbsDis: 46.5\n"
             "log: TakePaper is ok\n"
             "axes: 8@10000 6@20000 7@15000 7@0 6@300000 9@46500 7@12000 7@0\n"
             "outputs: 4=1 4=0\n"},
        kHeadOverTheTable,
        kPull,
        kGlassCarry,
        {"pushButton_putGlass", 1, 5, 5,
             "log: PutGlass: , negativePressure: 450, putGlassPrevAbsDis: 46.5\n"
             "log: paper is not exist\n"
             "log: putGlassNextAbsDis: 45.8\n"
             "log: ExecuteCommand: m_cassSlot:5 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:17 is success\n"
             "axes: 9@46500 7@12000 9@45800 7@0\n"
             "outputs: 10=0 11=0 12=0 13=0\n"
             "corners: 0 0 0 0\n"},
        {"pushButton_oneSaparate", 1, 5, 6,
             "log: TakePaper isStart: slot: 5\n"
             "log: TakePaper: paper is exist\n"
             "log: TakePaper, curPaperCount: 1paperZAxisMovePos: 10.2\n"
             "log: CheckSaparateZAxisSafe is ok\n"
             "log: GuGaoAbsMove AXIS_SAPARATE_Y && AXIS_SAPARATE_Z is ok\n"
             "log: GuGaoAbsMove AXIS_SAPARATE_Z && AXIS_SAPARATE_Y is ok\n"
             "log: putGlassPrevAbsDis: 46.5\n"
             "log: TakePaper is ok\n"
             "log: ExecuteCommand: m_cassSlot:5 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:14 is success\n"
             "log: FourTFSaparate: , dZAxiscurPos: 20, iZAxisCurPos: 20000, iZAxisTargetPos: 20000\n"
             "log: ExecuteCommand: m_cassSlot:5 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:15 is success\n"
             "log: ExecuteCommand: m_cassSlot:5 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:16 is success\n"
             "log: PutGlass: , negativePressure: 450, putGlassPrevAbsDis: 46.5\n"
             "log: paper is not exist\n"
             "log: putGlassNextAbsDis: 45.8\n"
             "log: ExecuteCommand: m_cassSlot:5 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:17 is success\n"
             "axes: 8@10200 6@20000 7@15000 7@0 6@300000 9@46500 7@12000 7@0 6@150000 7@10000 7@20000 7@0 6@300000 9@46500 7@12000 9@45800 7@0\n"
             "outputs: 4=1 4=0 10=1 11=1 12=1 13=1 10=0 11=0 12=0 13=0\n"
             "corners: 800 800 800 800 0 0 0 0\n"},
        // The fourth slot of the page is the failure return, action 7.
        {"pushButton_failReturnCass", 1, 5, 7,
             "robot: $1G4 $1G17 $1G4 $1G13\n"
             "log: ReturnRightCassAfterSaparateIsFail::MappingData: [25] 1 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 1 1 1 1\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:18 is success\n"
             "outputs: 3=0\n"
             "lifts: 1500\n"},
        // No wafer-kind check on this page: the kind is passed on as it is.
        {"pushButton_failReturnCass", WAFER_KIND_MISMATCH, 5, 7,
             "log: ReturnRightCassAfterSaparateIsFail::MappingData: [25] 1 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 1 1 1 1\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:3 ,waferCurPos:12 ,m_commandType:18 is error\n"
             "outputs: 3=0\n"},
    }, *rig);
}

// Reuses the three shared rows under a slower axis: the expected traffic is the same as without
// settling time, so the delay must not make the carry fail or change its moves.
TEST_F(StepPages, AGlassCarryPressedRightAfterThePullFindsTheHeadStanding)
{
    // Every move of the separation Z axis ends with a second of settling
    // in position (20 s of the simulated machine's time at its speed-up).
    gtssim::AxisSetup setup = gtssim::AxisConfig(AXIS_SAPARATE_Z);
    // Works on the configuration read back from the simulator, so the other settings of the axis
    // stay as they were. 20000 ms at a speed-up of 20 is the one real second mentioned above.
    setup.settleMs = 20000.0;
    gtssim::ConfigureAxis(AXIS_SAPARATE_Z, setup);
    SaparateWorkUI page;
    // The order is needed: the pull ends a move of axis 7, and the carry begins with another move
    // of that same axis, which is the moment the settling time could disturb.
    CheckSteps(&page, kSaparateWorkSteps, {kHeadOverTheTable, kPull, kGlassCarry}, *rig);
    // The rows compare the traffic; this also requires that the motion driver itself wrote nothing
    // during the three steps.
    EXPECT_EQ(rig->DriverLogTexts(), std::vector<std::string>());
}

// A button that does nothing can only be shown by what stays unchanged, so the page is first given
// a highlight and an action number that a corner button could disturb.
TEST_F(StepPages, SeparationCornerButtonsDoNothing)
{
    SaparateWorkUI page;
    // Set by hand because the presses below do not go through CheckSteps, whose rows carry the
    // wafer kind.
    GlobalDataCenter::getInstance()->m_curWaferType = WAFER_KIND_BARE;
    // Leaves takePaper highlighted and the action number at 1, the state each corner press is
    // compared with.
    EXPECT_EQ(PressAndWait(Button(&page, "pushButton_takePaper")), TipFlash());
    for (const char *corner : {"pushButton_3", "pushButton_5", "pushButton_4", "pushButton_6"}) {
        SCOPED_TRACE(corner);
        QAbstractButton *button = Button(&page, corner);
        // Rules out the trivial reason for silence: a disabled button would ignore the click as
        // well.
        EXPECT_TRUE(button->isEnabled());
        // Drops the traffic of takePaper and of the corner before, so the empty traffic expected
        // below speaks for this press alone.
        rig->ClearRecords();
        // An empty result means the run tip did not appear, in contrast to the takePaper press
        // above, which gives TipFlash().
        EXPECT_TRUE(PressAndWait(button).isEmpty());
        EXPECT_EQ(TrafficOf(*rig), "");
        EXPECT_EQ(button->styleSheet(), QString());
        EXPECT_TRUE(OnlyHighlighted(&page, kSaparateWorkSteps, "pushButton_takePaper"));
        EXPECT_EQ(page.ActionType(), 1);
    }
}

// The prepare step runs for both kinds because the lift height depends on it: 1600 for kind 0 and
// 1500 for kind 1. The other steps are checked with kind 1.
TEST_F(StepPages, SeparationToCleaningButtonsRunTheirStationOperations)
{
    SaparateToClean page;
    EXPECT_TRUE(NoneStyled(&page, kSaparateToCleanSteps));
    // Preparing the cleaning station leaves a log line and no device traffic. The combined button
    // must run types 10, 19, 20 and 21 in that order, so its output and lift lines come from the
    // first of them alone.
    CheckSteps(&page, kSaparateToCleanSteps, {
        {"pushButton_saparatePTPrepare", 0, 7, 1,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:0 ,waferCurPos:12 ,m_commandType:10 is success\n"
             "outputs: 3=0\n"
             "lifts: 1600\n"},
        {"pushButton_saparatePTPrepare", 1, 7, 1,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:10 is success\n"
             "outputs: 3=0\n"
             "lifts: 1500\n"},
        {"pushButton_saparateToJel", 1, 7, 2,
             "robot: $1G4 $1G17\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:19 is success\n"},
        {"pushButton_cleanPTPrepare", 1, 7, 3,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:20 is success\n"},
        {"pushButton_JelToClean", 1, 7, 4,
             "robot: $1G4 $1G18\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:8 ,m_commandType:21 is success\n"},
        {"pushButton_saparateToClean", 1, 7, 5,
             "robot: $1G4 $1G17 $1G4 $1G18\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:10 is success\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:19 is success\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:20 is success\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:8 ,m_commandType:21 is success\n"
             "outputs: 3=0\n"
             "lifts: 1500\n"},
    }, *rig);
}

// Covers the way back, where the layer matters again: JelToCass logs the chosen layer as its slot,
// while alignToJel logs slot 1 although the layer is 12.
TEST_F(StepPages, CleaningToCassetteButtonsRunTheirStationOperations)
{
    CleanToCassUI page;
    EXPECT_TRUE(NoneStyled(&page, kCleanToCassSteps));
    // Layers 7 and 12 are mixed so that a slot taken from a fixed value would be noticed. The
    // combined cleanToCass logs slot -1 for types 20 and 22 and the layer only for type 23, unlike
    // the combined button of the cassette-to-table page, which logs it throughout. The alignment
    // is not part of this combined run.
    CheckSteps(&page, kCleanToCassSteps, {
        {"pushButton_cleanPTPrepare", 1, 7, 1,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:20 is success\n"},
        {"pushButton_cleanToJel", 1, 7, 2,
             "robot: $1G4 $1G18\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:22 is success\n"},
        {"pushButton_jelToAlign", 0, 12, 3,
             "robot: $1G3 $1G14\n"
             "log: ExecuteCommand: m_cassSlot:12 ,m_cassType:0 ,waferCurPos:4 ,m_commandType:1 is success\n"
             "axes: 5@0 4@300000\n"
             "outputs: 2=0\n"},
        {"pushButton_jelToAlign", 1, 12, 3,
             "robot: $1G4 $1G15\n"
             "log: ExecuteCommand: m_cassSlot:12 ,m_cassType:1 ,waferCurPos:5 ,m_commandType:1 is success\n"
             "aligner: 1\n"},
        // The alignment and the take-back, as on the cassette-to-table page.
        {"pushButton_doAlign", 1, 12, 4,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:2 is success\n"
             "aligner: 1\n"},
        {"pushButton_alignToJel", 1, 12, 5,
             "robot: $1G4 $1G15\n"
             "log: ExecuteCommand: m_cassSlot:1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:3 is success\n"},
        {"pushButton_JelToCass", 1, 7, 6,
             "robot: $1G4 $1G11\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:3 ,m_commandType:23 is success\n"},
        {"pushButton_cleanToCass", 1, 7, 7,
             "robot: $1G4 $1G18 $1G4 $1G11\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:20 is success\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:22 is success\n"
             "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:3 ,m_commandType:23 is success\n"},
        // No layer chosen: the page passes -1 on.
        {"pushButton_JelToCass", 1, -1, 6,
             "robot: $1G4 $1G11\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:3 ,m_commandType:23 is success\n"},
    }, *rig);
}

// An empty traffic string is the point here: not even an ExecuteCommand log line may appear, so
// the step has to stop before the station operation is called.
TEST_F(StepPages, PagesWithTheKindCheckRunNothingForKindTwoOrThree)
{
    // The laser and separation pages are left out because they have no such check; with kind 3
    // their steps do reach the station operations, as the tests above show.
    for (const PageSteps &steps : {kCassToPt, kPtToSaparate, kSaparateToClean, kCleanToCass}) {
        SCOPED_TRACE(steps.name);
        // One page serves both kinds; the next round of the outer loop destroys it and builds
        // another page class.
        std::unique_ptr<QWidget> page = steps.make();
        for (int kind : {WAFER_KIND_REFRESHING, WAFER_KIND_MISMATCH})
            CheckSteps(page.get(), steps.buttons, EveryButton(steps, kind, 7, ""), *rig);
    }
}

// Tests the lock twice: against an outside holder, and against a step of the page itself. In both
// cases a refused press must leave the action number and the highlight of the last accepted press.
TEST_F(StepPages, APressWhileAnotherActionRunsStartsNothingAndKeepsTheHighlight)
{
    CassToPtUI cassToPt;
    PtToSaparateUI ptToSaparate;
    GlobalDataCenter::getInstance()->m_curWaferType = WAFER_KIND_BARE;
    GlobalDataCenter::getInstance()->m_curCassLayer = 7;
    // Gives the first page a known state, doAlign with action 3, while the second page stays
    // untouched. The refused presses are then checked against one page with a highlight and one
    // without.
    EXPECT_EQ(PressAndWait(Button(&cassToPt, "pushButton_doAlign")), TipFlash());

    // Any other holder of the machine: a manual action, then the cycle.
    WhileTheMachineIsHeld([&] {
        // The records still hold the doAlign traffic, or that of the holder before, and must be
        // empty for the check below.
        rig->ClearRecords();
        TipRecorder tip;
        PressRefused(Button(&cassToPt, "pushButton_cassToJel"));
        PressRefused(Button(&ptToSaparate, "pushButton_PtToJel"));
        // The condition is never true, so this is a plain wait of 300 ms. It gives a wrongly
        // started step time to show its tip or send something; checking at once could pass too
        // early.
        guitest::WaitUntil([] { return false; }, 300);
        EXPECT_TRUE(tip.seen.isEmpty());
        EXPECT_EQ(TrafficOf(*rig), "");
        EXPECT_TRUE(OnlyHighlighted(&cassToPt, kCassToPtSteps, "pushButton_doAlign"));
        // Still 3 from doAlign; an accepted press on cassToJel would have stored 1.
        EXPECT_EQ(cassToPt.ActionType(), 3);
        EXPECT_TRUE(NoneStyled(&ptToSaparate, kPtToSaparateSteps));
        EXPECT_EQ(ptToSaparate.ActionType(), -1);
    });

    // A step still under way: the robot takes its time over the move.
    // Pressed before the step's run tip is up, which then covers the busy
    // box until the step has ended.
    rig->Robot().SetMotionTimeMs(800);
    rig->ClearRecords();
    TipRecorder tip;
    // Clicks directly instead of using PressAndWait, since the test must go on while the step is
    // still running.
    Button(&cassToPt, "pushButton_cassToJel")->click();
    // Checked straight after the click, so the lock has to be taken in the click handling itself.
    // If it were taken later, the next press could slip in between.
    EXPECT_TRUE(MachineActionLock::IsHeld());
    // The 800 ms robot move keeps the step alive long enough for this second press to meet a held
    // lock.
    PressRefused(Button(&cassToPt, "pushButton_JelToPT"));
    EXPECT_TRUE(NoneStyled(&ptToSaparate, kPtToSaparateSteps));
    EXPECT_TRUE(OnlyHighlighted(&cassToPt, kCassToPtSteps, "pushButton_cassToJel"));
    // Fatal on purpose: if the step never ends, the checks below would read unfinished traffic.
    ASSERT_TRUE(guitest::WaitUntil([] { return !MachineActionLock::IsHeld(); }, 20000));
    // The lock and the tip are waited for one after the other, as a released lock does not mean
    // the tip is already hidden. The result is not used; a tip that stays up is left to the
    // comparison that follows.
    guitest::WaitUntil([] { return !GlobalFuncCenter::getInstance()->RunTip()->isVisible(); }, 2000);
    // Exactly one flash, from the accepted step. The refused press must not add another.
    EXPECT_EQ(tip.seen, TipFlash());
    // JelToPT, had it run, would have added $1G16 and command type 5 here.
    EXPECT_EQ(TrafficOf(*rig),
              "robot: $1G4 $1G11\n"
              "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:0 is success\n");
    EXPECT_EQ(cassToPt.ActionType(), 1);

    // Once it has ended the next press runs.
    rig->Robot().SetMotionTimeMs(0);
    // Uses the page that was refused earlier, which shows that a refusal leaves no lasting mark on
    // it. With kind 1 the position logged is 10, against 9 for kind 0 in the table-to-separation
    // test.
    CheckSteps(&ptToSaparate, kPtToSaparateSteps, {{"pushButton_PtToJel", 1, 7, 2,
        "robot: $1G4 $1G16\n"
        "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:10 ,m_commandType:9 is success\n"}}, *rig);
}

// A failed station of the automatic cycle leaves the run disabled for good.
TEST_F(StepPages, AfterTheRunWasDisabledEveryStepFlashesTheTipAndMovesNothing)
{
    // Needs no restoring, because each case has its own process and hub.
    GlobalDataCenter::getInstance()->m_isRunEnable = false;
    // All six pages take part, including the two without a kind check, as the run flag applies to
    // each of them.
    for (const PageSteps &steps : {kCassToPt, kPtWork, kPtToSaparate, kSaparateWork, kSaparateToClean, kCleanToCass}) {
        SCOPED_TRACE(steps.name);
        std::unique_ptr<QWidget> page = steps.make();
        // A bare wafer and a valid layer are used so that the kind check cannot be what stops the
        // step; the disabled run is the remaining reason for the empty traffic.
        CheckSteps(page.get(), steps.buttons, EveryButton(steps, WAFER_KIND_BARE, 5, ""), *rig);
    }
}

// Before the first device initialisation there is no motion driver: the
// steps that need it fail and say so in the log, nothing else happens, and
// the run tip still closes. (Robot steps are left out: the robot line is
// not open yet, and each of them waits out the robot's own time-out.)
TEST(StepPagesBeforeInitialisation, StepsWithoutAMotionDriverFailAndCloseTheTip)
{
    // A plain TEST has no MachineTest fixture behind it, so the screens and the rig are set up by
    // hand, the screens before any page is built.
    PrepareScreens();
    MachineRig::Options options;
    // Has to be set before the rig is constructed, because the options are handed to its
    // constructor.
    options.initialise = false;
    MachineRig rig(options);
    // Stops the case if the rig could not be set up, and prints its own list of problems; the
    // error rows below would mean nothing on a broken rig.
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    CassToPtUI cassToPt;
    // Each row expects a single log line ending in "is error" and no axes, outputs or lifts line,
    // so the step must fail before it touches any device.
    CheckSteps(&cassToPt, kCassToPtSteps, {
        {"pushButton_PTToLoadPos", 1, 7, 5,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:4 is error\n"},
        {"pushButton_PTPrepare", 1, 7, 7,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:6 is error\n"},
    }, rig);
    PtWorkUI ptWork;
    // The camera result is logged before the move fails, and reads 0/0 because no position was set
    // in this case. The MoveToLaserCenter line seen in the laser table test is missing, since the
    // step does not get that far.
    CheckSteps(&ptWork, kPtWorkSteps, {{"pushButton_moveToLaser", 1, 7, 1,
             "log: XizData: x:0,  y0\n"
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:7 is error\n"}}, rig);
    PtToSaparateUI ptToSaparate;
    CheckSteps(&ptToSaparate, kPtToSaparateSteps, {
        {"pushButton_zazozarevPTPrepare", 1, 7, 1,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:4 is error\n"},
        {"pushButton_prevSaparateLoad", 1, 7, 3,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:10 is error\n"},
        {"pushButton_nextSaparateLoad", 1, 7, 5,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:1 ,waferCurPos:12 ,m_commandType:12 is error\n"},
    }, rig);
    SaparateWorkUI saparateWork;
    // takePaper differs from the other rows: it stops after its opening log line and reports no
    // error line of its own. The remaining steps end in "is error" for types 14 to 17, and
    // putGlass is the one among them that logs the layer as its slot.
    CheckSteps(&saparateWork, kSaparateWorkSteps, {
        {"pushButton_takePaper", 1, 5, 1,
             "log: TakePaper isStart: slot: 5\n"},
        {"pushButton_moveToSaparatePt", 1, 5, 2,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:14 is error\n"},
        {"pushButton_togetherSaparate", 1, 5, 3,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:15 is error\n"},
        {"pushButton_moveToPutGlass", 1, 5, 4,
             "log: ExecuteCommand: m_cassSlot:-1 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:16 is error\n"},
        {"pushButton_putGlass", 1, 5, 5,
             "log: ExecuteCommand: m_cassSlot:5 ,m_cassType:-1 ,waferCurPos:12 ,m_commandType:17 is error\n"},
    }, rig);
}
