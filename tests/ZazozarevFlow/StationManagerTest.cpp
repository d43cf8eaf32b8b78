// The station managers against the simulated machine: the commands each
// sequence builds and the traffic they make, in order, the fields a sequence
// carries from item to item, the stop at a failing item, the single steps,
// and the separation's results.

#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "CassToPtManager.h"
#include "CleanToCassManage.h"
#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "MarkingServerSim.h"
#include "OneStepCommonFunc.h"
#include "PtToSaparateManage.h"
#include "PtWorkManage.h"
#include "SaparateToCleanManage.h"
#include "SaparateWorkManage.h"
#include "SimAligner.h"
#include "SimCylinderBus.h"
#include "SimRobot.h"
#include "SimVision.h"
#include "gts_sim.h"

#include "CMotorDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using flowtest::AxisTargets;
using flowtest::ExecuteLine;
using flowtest::ExecuteLines;
using flowtest::FramedMoveTargets;
using flowtest::ModbusMoveTargets;
using flowtest::OutputWrites;
using Lines = std::vector<std::string>;
using Pairs = std::vector<std::pair<int, int>>;
using Requests = QList<QByteArray>;

namespace {

// Axis targets in the card's journal are in pulses, so expected positions are written as
// millimetres times this factor: 10 * kMm is the target for 10 mm.
constexpr int kMm = MachineRig::kPulsesPerMm;
constexpr int kBare = WAFER_KIND_BARE;
constexpr int kRing = WAFER_KIND_RING;

// From the moment the corner cups start sucking, every move of the
// separation Z axis ends with the drive settling in position for `ms`.
void SettleZFromThePull(double ms)
{
    // The hook runs at every output write, the table vacuum included, and does nothing until the
    // first corner cup reads on. Moves of the Z axis before the pull therefore stop normally. The
    // time is captured by value because the hook outlives this function.
    gtssim::SetCallHook("GT_SetGLinkDoBit", [ms] {
        if (gtssim::GetPoint({gtssim::PointKind::DigitalOutput, IO_STATION, DO_CORNER_VACUUM_1}) != 1)
            return;
        // The present setup is read, changed in one field and written back, so the axis keeps its
        // other settings.
        gtssim::AxisSetup setup = gtssim::AxisConfig(AXIS_SAPARATE_Z);
        setup.settleMs = ms;
        gtssim::ConfigureAxis(AXIS_SAPARATE_Z, setup);
    });
}

// A pull beyond 25 mm, at real speed so that the force is read on the way.
void UsePull(double pull)
{
    gtssim::SetTimeScale(1.0);
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    // The recipe is edited as a local copy and only takes effect through SetCurRecipe. The
    // distance is in millimetres: 30.0 gives a Z target of 30 * kMm, where the sample recipe pulls
    // to 20 * kMm.
    RecipeAttr recipe = data->GetCurRecipe();
    recipe.saparateTFMoveDis = pull;
    data->SetCurRecipe(recipe);
}

}  // namespace

TEST(StationManager, CassetteToTableCarriesTheWaferThroughItsAlignerOntoTheTable)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    CassToPtManager manager;
    EXPECT_TRUE(manager.CassToPT(kBare, 3));

    // Take from the cassette, put on and take from the bare wafers' aligner,
    // put on the laser table; each move in the bare wafers' bank.
    EXPECT_EQ(rig.Robot().Commands(),
              Lines({"$1G4", "$1G11", "$1G4", "$1G15", "$1G4", "$1G15", "$1G4", "$1G16"}));
    EXPECT_EQ(rig.Aligner().requests(), Requests({"#1G12\r", "#1G17\r"}));
    // Load position, then under the camera.
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_X, 10 * kMm}, {AXIS_Y, 10 * kMm}, {AXIS_X, 150 * kMm}, {AXIS_Y, 120 * kMm}}));
    // The table drops its vacuum before the wafer arrives and holds it again afterwards. The lift
    // follows the same pattern in the next check: up to the bare wafer's stroke to receive it,
    // then back to 0.
    EXPECT_EQ(OutputWrites(), Pairs({{DO_PT_VACUUM, 0}, {DO_PT_VACUUM, 1}}));
    EXPECT_EQ(FramedMoveTargets(rig.Cylinders()), std::vector<int>({TRANSFORMER_BARE_POS, 0}));
    // The alignment and the table steps carry the kind and slot of the items
    // before them.
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(3, kBare, POS_JEL_BARE, CMD_CASS_TO_JEL, true),
                                        ExecuteLine(3, kBare, POS_ALIGN_BARE, CMD_JEL_TO_ALIGN, true),
                                        ExecuteLine(3, kBare, POS_NOT_SET, CMD_DO_ALIGN, true),
                                        ExecuteLine(3, kBare, POS_JEL_BARE, CMD_ALIGN_TO_JEL, true),
                                        ExecuteLine(3, kBare, POS_NOT_SET, CMD_PT_TO_LOAD_POS, true),
                                        ExecuteLine(3, kBare, POS_ZAZOZAREV_PT, CMD_JEL_TO_PT, true),
                                        ExecuteLine(3, kBare, POS_NOT_SET, CMD_PT_PREPARE, true)}));
}

TEST(StationManager, ASequenceStopsAtItsFailingItemAndARefusedRunStartsNone)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    // The third item, the alignment, fails: the robot does not take the
    // wafer back and the table does not move.
    rig.Aligner().setModeFor("#1G17\r", SimNetServer::Mode::Refuse);
    CassToPtManager manager;
    EXPECT_FALSE(manager.CassToPT(kBare, 4));
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G4", "$1G11", "$1G4", "$1G15"}));
    EXPECT_TRUE(AxisTargets().empty());
    // The failing item writes its own line and is the last one to do so. The robot has put the
    // wafer on the aligner by then, so its traffic ends with $1G15 once and the take with the same
    // program is missing.
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(4, kBare, POS_JEL_BARE, CMD_CASS_TO_JEL, true),
                                        ExecuteLine(4, kBare, POS_ALIGN_BARE, CMD_JEL_TO_ALIGN, true),
                                        ExecuteLine(4, kBare, POS_NOT_SET, CMD_DO_ALIGN, false)}));

    // With the run disabled no sequence sends or logs anything.
    rig.ClearRecords();
    GlobalDataCenter::getInstance()->m_isRunEnable = false;
    EXPECT_FALSE(manager.CassToPT(kBare, 4));
    EXPECT_FALSE(PtToSaparateManage().PtToSaparate(kBare, 4));
    EXPECT_FALSE(PtWorkManage().PtWork(GlobalDataCenter::getInstance()->GetCurRecipe()));
    EXPECT_FALSE(CleanToCassManage().CleanToCass(kBare, 4));
    // OneSaparate takes the slot first and the kind second, the reverse of the other sequences
    // here. Both are plain numbers, so a swap would compile. It also returns a result code and not
    // a bool; SAPARATE_DONE is 0, so the code must not be tested for truth.
    EXPECT_EQ(SaparateWorkManage().OneSaparate(4, kBare), SAPARATE_STEP_FAILED);
    EXPECT_TRUE(rig.Robot().Commands().empty());
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_TRUE(rig.Log().empty());
}

TEST(StationManager, TableToSeparationMovesTheWaferAndRecordsItUnderItsSlot)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // Slot 4 is the wafer that travels and slot 9 stands for another one. Only the first may lose
    // its row when the robot takes the wafer from the laser table.
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (4, 6, 1), (9, 8, 1);"));

    PtToSaparateManage manager;
    EXPECT_TRUE(manager.PtToSaparate(kBare, 4));
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G4", "$1G16", "$1G4", "$1G17"}));
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_X, 10 * kMm}, {AXIS_Y, 10 * kMm}}));
    // The separation table's vacuum is switched off before the robot puts the wafer down and on
    // after it. The laser table's is only switched off, since the wafer leaves it.
    EXPECT_EQ(OutputWrites(), Pairs({{DO_PT_VACUUM, 0}, {DO_SAPARATE_PT_VACUUM, 0}, {DO_SAPARATE_PT_VACUUM, 1}}));
    // Laser-table lift up, separation-table lift up, then down again.
    EXPECT_EQ(FramedMoveTargets(rig.Cylinders()),
              std::vector<int>({TRANSFORMER_BARE_POS, TRANSFORMER_BARE_POS, 0}));
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(4, kBare, POS_NOT_SET, CMD_PT_TO_LOAD_POS, true),
                                        ExecuteLine(4, kBare, POS_JEL_BARE, CMD_PT_TO_JEL, true),
                                        ExecuteLine(4, kBare, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD, true),
                                        ExecuteLine(4, kBare, POS_SAPARATE_PT, CMD_JEL_TO_SAPARATE, true),
                                        ExecuteLine(4, kBare, POS_NOT_SET, CMD_NEXT_SAPARATE_LOAD, true)}));
    // The wafer's own record is forgotten, the other wafer's stays.
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT slot, waferPos FROM WaferPos;")), QStringLiteral("9|8"));
}

TEST(StationManager, SeparationToCleaningAndBackToTheCassette)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    EXPECT_TRUE(SaparateToCleanManage().RunSaparateToClean(kRing, 6));
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G3", "$1G17", "$1G3", "$1G18"}));
    // The table only gives the wafer away, so its vacuum goes off and its lift goes up once.
    // Unlike the loading sequence, nothing here lowers the lift or switches the vacuum on again.
    EXPECT_EQ(OutputWrites(), Pairs({{DO_SAPARATE_PT_VACUUM, 0}}));
    EXPECT_EQ(FramedMoveTargets(rig.Cylinders()), std::vector<int>({TRANSFORMER_RING_POS}));
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(6, kRing, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD, true),
                                        ExecuteLine(6, kRing, POS_JEL_RING, CMD_SAPARATE_TO_JEL, true),
                                        ExecuteLine(6, kRing, POS_NOT_SET, CMD_CLEAN_PT_PREPARE, true),
                                        ExecuteLine(6, kRing, POS_CLEAN_PT, CMD_JEL_TO_CLEAN, true)}));

    // Straight from the robot into the slot: no alignment, no axis.
    rig.ClearRecords();
    EXPECT_TRUE(CleanToCassManage().CleanToCass(kRing, 6));
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G3", "$1G18", "$1G3", "$1G11"}));
    EXPECT_TRUE(rig.Aligner().requests().isEmpty());
    EXPECT_TRUE(gtssim::Journal().empty());
    // Only the put into the cassette carries the slot in this sequence; the two items before it
    // log -1. The single step CleanToJel differs, as it takes a slot and logs it.
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(-1, kRing, POS_NOT_SET, CMD_CLEAN_PT_PREPARE, true),
                                        ExecuteLine(-1, kRing, POS_JEL_RING, CMD_CLEAN_TO_JEL, true),
                                        ExecuteLine(6, kRing, POS_CASS_3, CMD_JEL_TO_CASS, true)}));
}

TEST(StationManager, LaserWorkMovesTheWaferUnderTheLaserAndMarksWithTheGivenRecipe)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // Puts the table where loading leaves it, at 150 and 120 mm under the camera. The laser target
    // is worked out from the position the table has, so these values enter the sums below.
    rig.SetAxisMm(AXIS_X, 150.0);
    rig.SetAxisMm(AXIS_Y, 120.0);
    rig.Vision().setFoundPosition(2.0, -1.5);
    RecipeAttr recipe = GlobalDataCenter::getInstance()->GetCurRecipe();
    // Only the local copy gets this name and it is not made the current recipe. Finding it in the
    // log shows that the marking used the recipe passed in.
    recipe.PPID = QStringLiteral("Given");

    EXPECT_TRUE(PtWorkManage().PtWork(recipe));
    EXPECT_EQ(rig.Vision().requests(), Requests({"VTFP 1"}));
    // 150 - 2.0 * 5 / 1000 + 60 and 120 - 1.5 * 5 / 1000 - 20.
    ASSERT_EQ(AxisTargets().size(), 2u);
    EXPECT_EQ(AxisTargets()[0], std::make_pair(int(AXIS_X), 209990));
    // The Y target is 120 - 0.0075 - 20 = 99.9925 mm, or 99992.5 pulses. That half pulse may be
    // rounded either way, hence the tolerance of 1. The X target, 209.99 mm, is a whole number of
    // pulses and is compared exactly.
    EXPECT_NEAR(AxisTargets()[1].second, 99992, 1);
    EXPECT_FALSE(MarkingServerSim::Calls().empty());
    EXPECT_TRUE(rig.HasLogText("m_Recipe: Given"));
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(-1, -1, POS_NOT_SET, CMD_MOVE_TO_LASER, true),
                                        ExecuteLine(-1, -1, POS_NOT_SET, CMD_START_ZAZOZAREV, true)}));

    // The vision system finds nothing: no move, no marking.
    rig.Vision().setFoundPosition(0.0, 0.0);
    rig.ClearRecords();
    EXPECT_FALSE(PtWorkManage().PtWork(recipe));
    EXPECT_TRUE(AxisTargets().empty());
    EXPECT_TRUE(MarkingServerSim::Calls().empty());
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(-1, -1, POS_NOT_SET, CMD_MOVE_TO_LASER, false)}));
}

TEST(StationManager, EachSingleStepRunsOneCommandWithTheFieldsItGives)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // The two slots match the steps below that are given one of them: PtToJel with slot 8 and
    // CleanToJel with slot 7. Other rows use other slots or none, so the empty table at the end is
    // the work of these two.
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (7, 8, 0), (8, 6, 1);"));
    CassToPtManager cassToPt;
    PtWorkManage ptWork;
    PtToSaparateManage ptToSaparate;
    SaparateToCleanManage saparateToClean;
    CleanToCassManage cleanToCass;
    OneStepCommonFunc *common = OneStepCommonFunc::getInstance();

    struct Row {
        const char *name;
        // The steps have different arguments, so each is wrapped in a call without any. The
        // lambdas hold the managers by reference, which is fine because the managers are declared
        // before the table and outlive it.
        std::function<bool()> step;
        Lines robot;
        std::string line;
    };
    const std::vector<Row> rows = {
        // The station arguments of these two are not used.
        {"CassToJel", [&] { return cassToPt.CassToJel(kBare, 5, 3); }, {"$1G4", "$1G11"},
         ExecuteLine(3, kBare, POS_JEL_BARE, CMD_CASS_TO_JEL, true)},
        {"JelToPT", [&] { return cassToPt.JelToPT(kBare, 2, 3); }, {"$1G4", "$1G16"},
         ExecuteLine(3, kBare, POS_ZAZOZAREV_PT, CMD_JEL_TO_PT, true)},
        {"PTToLoadPos", [&] { return cassToPt.PTToLoadPos(kRing); }, {},
         ExecuteLine(-1, kRing, POS_NOT_SET, CMD_PT_TO_LOAD_POS, true)},
        {"PTPrepare", [&] { return cassToPt.PTPrepare(); }, {},
         ExecuteLine(-1, -1, POS_NOT_SET, CMD_PT_PREPARE, true)},
        {"ZazozarevPTPrepare", [&] { return ptToSaparate.ZazozarevPTPrepare(kBare); }, {},
         ExecuteLine(-1, kBare, POS_NOT_SET, CMD_PT_TO_LOAD_POS, true)},
        {"PtToJel", [&] { return ptToSaparate.PtToJel(kBare, 8); }, {"$1G4", "$1G16"},
         ExecuteLine(8, kBare, POS_JEL_BARE, CMD_PT_TO_JEL, true)},
        {"PrevSaparateLoad", [&] { return ptToSaparate.PrevSaparateLoad(kRing); }, {},
         ExecuteLine(-1, kRing, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD, true)},
        {"JelToSaparate", [&] { return ptToSaparate.JelToSaparate(kBare); }, {"$1G4", "$1G17"},
         ExecuteLine(-1, kBare, POS_SAPARATE_PT, CMD_JEL_TO_SAPARATE, true)},
        {"NextSaparateLoad", [&] { return ptToSaparate.NextSaparateLoad(kBare); }, {},
         ExecuteLine(-1, kBare, POS_NOT_SET, CMD_NEXT_SAPARATE_LOAD, true)},
        {"SaparatePTPrepare", [&] { return saparateToClean.SaparatePTPrepare(kBare); }, {},
         ExecuteLine(-1, kBare, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD, true)},
        {"SaparateToJel", [&] { return saparateToClean.SaparateToJel(kRing); }, {"$1G3", "$1G17"},
         ExecuteLine(-1, kRing, POS_JEL_RING, CMD_SAPARATE_TO_JEL, true)},
        {"CleanPTPrepare", [&] { return saparateToClean.CleanPTPrepare(kBare); }, {},
         ExecuteLine(-1, kBare, POS_NOT_SET, CMD_CLEAN_PT_PREPARE, true)},
        {"JelToClean", [&] { return saparateToClean.JelToClean(kBare); }, {"$1G4", "$1G18"},
         ExecuteLine(-1, kBare, POS_CLEAN_PT, CMD_JEL_TO_CLEAN, true)},
        {"CleanToCass::CleanPTPrepare", [&] { return cleanToCass.CleanPTPrepare(kRing); }, {},
         ExecuteLine(-1, kRing, POS_NOT_SET, CMD_CLEAN_PT_PREPARE, true)},
        {"CleanToJel", [&] { return cleanToCass.CleanToJel(kRing, 7); }, {"$1G3", "$1G18"},
         ExecuteLine(7, kRing, POS_JEL_RING, CMD_CLEAN_TO_JEL, true)},
        {"JelToCass", [&] { return cleanToCass.JelToCass(kBare, 9); }, {"$1G4", "$1G11"},
         ExecuteLine(9, kBare, POS_CASS_3, CMD_JEL_TO_CASS, true)},
        // The put goes to the kind's alignment station whatever is given.
        {"JelToAlign", [&] { return common->JelToAlign(kRing, 5, 1); }, {"$1G3", "$1G14"},
         ExecuteLine(1, kRing, POS_ALIGN_RING, CMD_JEL_TO_ALIGN, true)},
        {"DoAlign", [&] { return common->DoAlign(kRing); }, {},
         ExecuteLine(-1, kRing, POS_NOT_SET, CMD_DO_ALIGN, true)},
        {"AlignToJel", [&] { return common->AlignToJel(kRing, POS_ALIGN_RING, 1); }, {"$1G3", "$1G14"},
         ExecuteLine(1, kRing, POS_JEL_RING, CMD_ALIGN_TO_JEL, true)},
        {"MoveToLaser", [&] { return ptWork.MoveToLaser(); }, {},
         ExecuteLine(-1, -1, POS_NOT_SET, CMD_MOVE_TO_LASER, false)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        rig.ClearRecords();
        // The expected return value is read from the expected log line: a line with " is success"
        // asks for true. One entry thus covers both, and they cannot disagree. The MoveToLaser row
        // is the one that expects a failure.
        EXPECT_EQ(row.step(), row.line.find(" is success") != std::string::npos);
        EXPECT_EQ(rig.Robot().Commands(), row.robot);
        EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({row.line}));
    }
    // The slots the steps gave keyed their records: both wafers are forgotten.
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT count(*) FROM WaferPos;")), QStringLiteral("0"));
}

TEST(StationManager, SeparationStepsOnTheirOwn)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // With this input at 0 the check after putting the glass passes; the case GlassPutCheckFails
    // sets it to 1 to make that step fail.
    rig.SetDigitalInput(DI_PUT_GLASS_PAPER, 0);
    SaparateWorkManage manager;

    // The paper step writes no executor line.
    EXPECT_TRUE(manager.TakePaper(2));
    EXPECT_TRUE(ExecuteLines(rig.LogTexts()).empty());
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT paperCount FROM PaperManage;")), QStringLiteral("1"));
    // Takes the paper away for one attempt. The step must then fail before it moves an axis. The
    // input is set back afterwards.
    rig.SetDigitalInput(DI_PAPER_EXIST, 0);
    rig.ClearRecords();
    EXPECT_FALSE(manager.TakePaper(2));
    EXPECT_TRUE(AxisTargets().empty());
    rig.SetDigitalInput(DI_PAPER_EXIST, 1);

    rig.ClearRecords();
    // The order is that of a real separation, and the steps build on each other through the
    // machine's state: the head must be over the table before the pull, and the glass must hang on
    // the cups before it is carried and put down. PutGlass alone is given a slot, which is why
    // only its line shows one.
    EXPECT_TRUE(manager.MoveToSaparatePt());
    EXPECT_TRUE(manager.TogetherSaparate());
    EXPECT_TRUE(manager.MoveToPutGlass());
    EXPECT_TRUE(manager.PutGlass(2));
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(-1, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                                        ExecuteLine(-1, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true),
                                        ExecuteLine(-1, -1, POS_NOT_SET, CMD_MOVE_TO_PUT_GLASS, true),
                                        ExecuteLine(2, -1, POS_NOT_SET, CMD_PUT_GLASS, true)}));

    rig.ClearRecords();
    EXPECT_TRUE(manager.FailReturnCass(kBare));
    // One command makes two robot moves here, the take from the separation table ($1G17) and the
    // put ($1G13), but writes a single executor line.
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G4", "$1G17", "$1G4", "$1G13"}));
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(-1, kBare, POS_NOT_SET, CMD_FAIL_RETURN_CASS, true)}));
}

// One separation, by the way it ends.
struct SeparationCase {
    const char *name;
    // Runs on the ready machine just before the separation, and sets up whatever makes it end the
    // way the case expects.
    std::function<void(MachineRig &)> arrange;
    int result;
    Lines executeLines;  // besides the paper step, which writes none
    Lines robot;
    // Has a default so that cases in which the lift stays still can leave it out. In this table it
    // moves only when the wafer is handed back to the robot.
    std::vector<int> tableLifts = {};  // the separation table's lift cylinder
};

// Names the case in the test's name.
void PrintTo(const SeparationCase &c, std::ostream *out)
{
    *out << c.name;
}

class SeparationResult : public testing::TestWithParam<SeparationCase>
{
};

TEST_P(SeparationResult, OneSeparationReportsHowItEnded)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    const SeparationCase &c = GetParam();
    c.arrange(rig);
    // SAPARATE_NO_PAPER covers two endings: an empty paper stack, and a failed pull whose wafer
    // went back by robot. If that return fails too, the result is SAPARATE_STEP_FAILED. The
    // executor lines tell the endings apart: the steps log slot 5 without a kind, and the return
    // logs the kind without a slot.
    EXPECT_EQ(SaparateWorkManage().OneSaparate(5, kBare), c.result);
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), c.executeLines);
    EXPECT_EQ(rig.Robot().Commands(), c.robot);
    EXPECT_EQ(FramedMoveTargets(rig.Cylinders()), c.tableLifts);
}

// The pull of the sample recipe separates; one to 30 mm meets the force of
// the simulated glass (above 25 mm) and fails.
INSTANTIATE_TEST_SUITE_P(
    StationManager, SeparationResult,
    testing::Values(
        SeparationCase{"Done", [](MachineRig &rig) { rig.SetDigitalInput(DI_PUT_GLASS_PAPER, 0); },
                       SAPARATE_DONE,
                       {ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_PUT_GLASS, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_PUT_GLASS, true)},
                       {}},
        // The head still settles when the pull reads its target: the glass
        // carry waits for it.
        SeparationCase{"HeadSettlesAfterThePull",
                       [](MachineRig &rig) {
                           rig.SetDigitalInput(DI_PUT_GLASS_PAPER, 0);
                           // The cups come on at the start of the pull, so the 20000 ms of
                           // settling hits the pull's own move. The carry that follows must still
                           // succeed, which it can only do after the axis has come to rest.
                           SettleZFromThePull(20000.0);
                       },
                       SAPARATE_DONE,
                       {ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_PUT_GLASS, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_PUT_GLASS, true)},
                       {}},
        SeparationCase{"NoPaper", [](MachineRig &rig) { rig.SetDigitalInput(DI_PAPER_EXIST, 0); },
                       SAPARATE_NO_PAPER, {}, {}},
        SeparationCase{"HeadNotSafe", [](MachineRig &rig) { rig.SetAxisMm(AXIS_SAPARATE_Z, 0.15); },
                       SAPARATE_STEP_FAILED, {}, {}},
        SeparationCase{"GlassStaysWaferReturned", [](MachineRig &) { UsePull(30.0); }, SAPARATE_NO_PAPER,
                       {ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, false),
                        ExecuteLine(-1, kBare, POS_NOT_SET, CMD_FAIL_RETURN_CASS, true)},
                       {"$1G4", "$1G17", "$1G4", "$1G13"},
                       {TRANSFORMER_BARE_POS}},
        // Left on the table: must not read as separated (0).
        SeparationCase{"GlassStaysReturnFails",
                       [](MachineRig &rig) {
                           UsePull(30.0);
                           // Only the put of the return is refused. The robot has already taken
                           // the wafer with $1G17 by then, so both programs appear although the
                           // command fails.
                           rig.Robot().SetErrorFor("$1G13");
                       },
                       SAPARATE_STEP_FAILED,
                       {ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, false),
                        ExecuteLine(-1, kBare, POS_NOT_SET, CMD_FAIL_RETURN_CASS, false)},
                       {"$1G4", "$1G17", "$1G4", "$1G13"},
                       {TRANSFORMER_BARE_POS}},
        SeparationCase{"GlassNotHeld",
                       [](MachineRig &) {
                           // Holds the cups' pressure reading one unit under the minimum, the
                           // nearest value that must count as glass not held. The pull itself does
                           // not fail on it; the carry does.
                           gtssim::PlantRule rule;
                           rule.target = {gtssim::PointKind::AnalogInput, IO_STATION, AI_NEGATIVE_PRESSURE};
                           rule.value = NEGATIVE_PRESSURE_MIN - 1;
                           gtssim::AddRule(rule);
                           // Keeps the input for the put check at its good value, so that the
                           // pressure is the only thing that can fail this case.
                           MachineRig::SetDigitalInput(DI_PUT_GLASS_PAPER, 0);
                       },
                       SAPARATE_STEP_FAILED,
                       {ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_PUT_GLASS, false)},
                       {}},
        SeparationCase{"GlassPutCheckFails",
                       [](MachineRig &rig) { rig.SetDigitalInput(DI_PUT_GLASS_PAPER, 1); },
                       SAPARATE_STEP_FAILED,
                       {ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_PUT_GLASS, true),
                        ExecuteLine(5, -1, POS_NOT_SET, CMD_PUT_GLASS, false)},
                       {}}),
    [](const testing::TestParamInfo<SeparationCase> &info) { return std::string(info.param.name); });

// A pull stopped by the force limit whose head does not get clear of the
// table: one step of the release fails.
struct WithdrawalCase {
    const char *name;
    // Called from a hook on GTN_Stop. Faults and counters set up here therefore start after the
    // pull's own writes and moves, and meet the release alone.
    std::function<void(MachineRig &)> atWithdrawal;  // run once the force limit has stopped the pull
    std::vector<int> corners;  // strokes the corner cylinders were sent, in order
    // Compared with the end of the journal only, so moves made before the pull need not be listed.
    Pairs lastMoves;           // the card's last moves
};

void PrintTo(const WithdrawalCase &c, std::ostream *out)
{
    *out << c.name;
}

class WithdrawalFailure : public testing::TestWithParam<WithdrawalCase>
{
};

// From this write of the withdrawal on, the corner cylinders answer nothing.
std::function<void(MachineRig &)> CornerStaysDown(int corner)
{
    // Corner 2 as an example: the first write releases cup 1 and its cylinder goes up. The second
    // write silences the cylinders, so the order to cylinder 2 is sent but not answered, and the
    // release stops. The strokes end in 0, 0 after the four that went down.
    return [corner](MachineRig &rig) {
        SimCylinderBus *bus = &rig.Cylinders();
        // The count is shared because the hook is stored and may be copied; copies with a counter
        // of their own would not add up. It also lets the lambda count without being mutable.
        auto writes = std::make_shared<int>(0);
        // Each corner's cup is released just before its cylinder goes up.
        gtssim::SetCallHook("GT_SetGLinkDoBit", [bus, corner, writes] {
            if (++*writes == corner)
                bus->SetSilent(SimCylinderBus::Device::Modbus, true);
        });
    };
}

std::function<void(MachineRig &)> CupStaysOn(int corner)
{
    return [corner](MachineRig &) {
        gtssim::Fault fault;
        fault.function = "GT_SetGLinkDoBit";
        // Lets the cups before this one release and refuses a single write. With corner 4, three
        // cups let go and three cylinders go up; the fourth write fails, and its cylinder gets no
        // order. That is one stroke less than when the cylinder itself stays down.
        fault.after = corner - 1;
        fault.times = 1;
        gtssim::InjectFault(fault);
    };
}

TEST_P(WithdrawalFailure, NoRobotGoesUnderAHeadThatDidNotWithdraw)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    const WithdrawalCase &c = GetParam();
    UsePull(30.0);
    // The stop of the Z axis marks the moment between pull and release. The hook refers to the rig
    // and the case, which both live until the end of the test.
    gtssim::SetCallHook("GTN_Stop", [&rig, &c] { c.atWithdrawal(rig); });

    EXPECT_EQ(SaparateWorkManage().OneSaparate(5, kBare), SAPARATE_STEP_FAILED);
    // A single stop shows that the force limit did end the pull and that the case's disturbance
    // was set up once. Without it the step could have failed for another reason.
    EXPECT_EQ(gtssim::JournalOf("GTN_Stop").size(), 1u);
    // The pull's own line says it failed; the return is not tried.
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                                                   ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, false)}));
    EXPECT_TRUE(rig.Robot().Commands().empty());
    // Nothing moved after the failed step: the table is not lifted and
    // keeps its vacuum, the release stopped where it failed.
    EXPECT_TRUE(FramedMoveTargets(rig.Cylinders()).empty());
    for (const std::pair<int, int> &write : OutputWrites())
        EXPECT_NE(write.first, int(DO_SAPARATE_PT_VACUUM));
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()), c.corners);
    const Pairs moves = AxisTargets();
    // Has to be an assertion that ends the test: with fewer moves than expected, the iterator
    // arithmetic in the next check would reach before the start of the list.
    ASSERT_GE(moves.size(), c.lastMoves.size());
    EXPECT_EQ(Pairs(moves.end() - static_cast<std::ptrdiff_t>(c.lastMoves.size()), moves.end()), c.lastMoves);
    // The head was stopped on its way to 30 mm and must still be there. A position near 0 would
    // mean that it went up although a step of the release had failed.
    EXPECT_GT(rig.AxisMm(AXIS_SAPARATE_Z), 20.0) << "the head stands where the force stopped it";
}

constexpr int kDown = 800;  // transformerMoveDownDis of the sample
// The last order to the card is the pull itself. It stands for the cases where the release fails
// at a corner, before the head is told to go up.
const Pairs kPullOnly = {{AXIS_SAPARATE_Z, 30 * kMm}};

INSTANTIATE_TEST_SUITE_P(
    StationManager, WithdrawalFailure,
    testing::Values(
        WithdrawalCase{"FirstCornerStaysDown", CornerStaysDown(1), {kDown, kDown, kDown, kDown, 0}, kPullOnly},
        WithdrawalCase{"SecondCornerStaysDown", CornerStaysDown(2), {kDown, kDown, kDown, kDown, 0, 0}, kPullOnly},
        WithdrawalCase{"ThirdCornerStaysDown", CornerStaysDown(3), {kDown, kDown, kDown, kDown, 0, 0, 0},
                       kPullOnly},
        WithdrawalCase{"FourthCornerStaysDown", CornerStaysDown(4), {kDown, kDown, kDown, kDown, 0, 0, 0, 0},
                       kPullOnly},
        WithdrawalCase{"FirstCupKeepsItsVacuum", CupStaysOn(1), {kDown, kDown, kDown, kDown}, kPullOnly},
        WithdrawalCase{"LastCupKeepsItsVacuum", CupStaysOn(4), {kDown, kDown, kDown, kDown, 0, 0, 0}, kPullOnly},
        WithdrawalCase{"HeadMoveRefused",
                       [](MachineRig &) {
                           // Injected after the pull has had its own GTN_SetPos, so the one
                           // refusal falls on the order to go up to 0. By then the four corners
                           // have been released, hence four strokes of 0. The refused order still
                           // shows in the journal as the last move.
                           gtssim::Fault fault;
                           fault.function = "GTN_SetPos";
                           fault.axis = AXIS_SAPARATE_Z;
                           fault.times = 1;
                           gtssim::InjectFault(fault);
                       },
                       {kDown, kDown, kDown, kDown, 0, 0, 0, 0},
                       {{AXIS_SAPARATE_Z, 30 * kMm}, {AXIS_SAPARATE_Z, 0}}}),
    [](const testing::TestParamInfo<WithdrawalCase> &info) { return std::string(info.param.name); });

// A head that never reports standing after its pull holds the glass where
// the pull left it: a failed step, and nothing moves after it.
TEST(StationManager, APullWhoseHeadNeverStandsLeavesHeadAndWaferWhereTheyAre)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // Settling for this long never ends within the test, so the axis has reached its target but
    // does not count as standing.
    SettleZFromThePull(1e12);
    // Takes out the pause between the driver's looks at the axis, so that a wait which has to run
    // to its limit is over quickly.
    GlobalObjCenter::getInstance()->m_gugaoCardManage.GetDriver()->SetMoveWaitPause(std::chrono::microseconds(0));

    EXPECT_EQ(SaparateWorkManage().OneSaparate(5, kBare), SAPARATE_STEP_FAILED);
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                                                   ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, false)}));
    EXPECT_EQ(rig.DriverLogTexts(), Lines({"function: WaitMoveEnd -> axis 7 did not stop"}));
    EXPECT_TRUE(rig.Robot().Commands().empty());
    EXPECT_TRUE(FramedMoveTargets(rig.Cylinders()).empty());
    // Four elements of kDown: the corners went down to grip and none was sent up again. With
    // braces this would be a list of the two numbers 4 and kDown.
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()), std::vector<int>(4, kDown));
    EXPECT_EQ(AxisTargets().back(), std::make_pair(int(AXIS_SAPARATE_Z), 20 * kMm));
    // No stop was sent, so the failure comes from the wait for the axis and not from the force
    // limit, which the withdrawal cases cover.
    EXPECT_TRUE(gtssim::JournalOf("GTN_Stop").empty());
    // The cups were switched on and never off; the table keeps its vacuum.
    const Pairs writes = OutputWrites();
    // Guards the step back by four from the end in the next check, which needs at least that many
    // writes.
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(Pairs(writes.end() - 4, writes.end()), Pairs({{DO_CORNER_VACUUM_1, 1}, {DO_CORNER_VACUUM_2, 1},
                                                           {DO_CORNER_VACUUM_3, 1}, {DO_CORNER_VACUUM_4, 1}}));
    for (const std::pair<int, int> &write : writes)
        EXPECT_NE(write.first, int(DO_SAPARATE_PT_VACUUM));
}

// A corner that does not go down leaves the head over the table at its
// working height: the pull never starts and nothing else moves either.
TEST(StationManager, APullThatCannotGripLeavesTheWaferOnTheTable)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // The cylinders are silent from the beginning here, so the failure comes while gripping and
    // not during the release. The bus still records the order it does not answer.
    rig.Cylinders().SetSilent(SimCylinderBus::Device::Modbus, true);

    EXPECT_EQ(SaparateWorkManage().OneSaparate(5, kBare), SAPARATE_STEP_FAILED);
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(5, -1, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, true),
                                                   ExecuteLine(5, -1, POS_NOT_SET, CMD_TOGETHER_SAPARATE, false)}));
    EXPECT_TRUE(rig.Robot().Commands().empty());
    EXPECT_TRUE(FramedMoveTargets(rig.Cylinders()).empty());
    // One stroke only: the first corner gets no answer, and the other three are not tried.
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()), std::vector<int>({kDown}));
    // The last Z target is the 10 mm of the move to the table. A pull that had started would have
    // added the 20 mm of the sample recipe after it.
    EXPECT_EQ(AxisTargets().back(), std::make_pair(int(AXIS_SAPARATE_Z), 10 * kMm));
}
