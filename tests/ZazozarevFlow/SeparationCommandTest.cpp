// The separation commands against the simulated machine: the paper step,
// the move over the table, the force-limited pull, the glass put and the
// return of a wafer whose glass stayed on.

#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "CMotorDriver.h"
#include "RunActionCommand.h"
#include "SimCylinderBus.h"
#include "SimRobot.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <utility>
#include <vector>

using flowtest::AxisTargets;
using flowtest::Command;
using flowtest::ExecuteLine;
using flowtest::FramedMoveTargets;
using flowtest::ModbusMoveTargets;
using flowtest::OutputWrites;
using Lines = std::vector<std::string>;
using Pairs = std::vector<std::pair<int, int>>;

namespace {

constexpr int kCornerStroke = 800;  // transformerMoveDownDis of the sample
const Pairs kCornersOn = {{DO_CORNER_VACUUM_1, 1}, {DO_CORNER_VACUUM_2, 1}, {DO_CORNER_VACUUM_3, 1},
                          {DO_CORNER_VACUUM_4, 1}};

int PaperCount(MachineRig &rig)
{
    return rig.Sql(QStringLiteral("SELECT paperCount FROM PaperManage;")).toInt();
}

void UseRecipe(double pull, double forceThreshold, double glassThickness = 0.7)
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    RecipeAttr recipe = data->GetCurRecipe();
    recipe.saparateTFMoveDis = pull;
    recipe.forceThreshold = forceThreshold;
    recipe.glassThickness = glassThickness;
    data->SetCurRecipe(recipe);
}

// Whole-line entries of the pull loop that carry the planned position.
std::vector<int> PullPositions(const MachineRig &rig)
{
    const std::string key = ", iZAxisCurPos: ";
    std::vector<int> positions;
    for (const std::string &text : rig.LogTexts("DATA")) {
        const std::size_t at = text.find(key);
        if (at != std::string::npos)
            positions.push_back(std::stoi(text.substr(at + key.size())));
    }
    return positions;
}

bool ContainsPrefix(const std::vector<std::string> &texts, const std::string &prefix)
{
    for (const std::string &t : texts) {
        if (t.rfind(prefix, 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

TEST(SeparationCommand, PaperStepTakesOneSheetOntoTheGlassStackOfTheSlot)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Sql(QStringLiteral("UPDATE PaperManage SET paperCount = 4;"));

    RunActionCommand paper = Command(CMD_TAKE_PAPER, WAFER_KIND_BARE, -1, 3);
    EXPECT_EQ(paper.ExecuteTakePaperCommand(), SAPARATE_DONE);

    // Sheet 4 lies at 4 x 0.2 + 10 mm; slot 3's glass level is 50 - 3 x 0.7.
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_PAPER_Z, 10800},
                                    {AXIS_SAPARATE_Y, 20000},
                                    {AXIS_SAPARATE_Z, 15000},
                                    {AXIS_SAPARATE_Z, 0},
                                    {AXIS_SAPARATE_Y, 300000},
                                    {AXIS_SAPARATE_GLASS_Z, 47900},
                                    {AXIS_SAPARATE_Z, 12000},
                                    {AXIS_SAPARATE_Z, 0}}));
    EXPECT_EQ(OutputWrites(), Pairs({{DO_PAPER_SUCTION, 1}, {DO_PAPER_SUCTION, 0}}));
    EXPECT_EQ(PaperCount(rig), 5);
    EXPECT_EQ(rig.LogTexts(), Lines({"TakePaper isStart: slot: 3", "TakePaper: paper is exist",
                                     "TakePaper, curPaperCount: 4paperZAxisMovePos: 10.8",
                                     "CheckSaparateZAxisSafe is ok",
                                     "GuGaoAbsMove AXIS_SAPARATE_Y && AXIS_SAPARATE_Z is ok",
                                     "GuGaoAbsMove AXIS_SAPARATE_Z && AXIS_SAPARATE_Y is ok",
                                     "putGlassPrevAbsDis: 47.9", "TakePaper is ok"}));
    EXPECT_EQ(rig.LogTexts("DATA"), Lines({"TakePaper isStart: slot: 3", "TakePaper: paper is exist"}));
    EXPECT_DOUBLE_EQ(rig.AxisMm(AXIS_SAPARATE_Z), 0.0);
}

TEST(SeparationCommand, NoPaperMovesNothingAndAnUnsafeHeadFailsAfterTheCountIsStored)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Sql(QStringLiteral("UPDATE PaperManage SET paperCount = 4;"));
    RunActionCommand paper = Command(CMD_TAKE_PAPER, WAFER_KIND_BARE, -1, 3);

    rig.SetDigitalInput(DI_PAPER_EXIST, 0);
    EXPECT_EQ(paper.ExecuteTakePaperCommand(), SAPARATE_NO_PAPER);
    EXPECT_TRUE(AxisTargets().empty());
    EXPECT_EQ(PaperCount(rig), 4);
    EXPECT_EQ(rig.LogTexts(), Lines({"TakePaper isStart: slot: 3"}));

    // A head 0.15 mm off its safe height: the paper stack has already gone
    // to the sheet and the sheet is counted, the head does not move.
    rig.SetDigitalInput(DI_PAPER_EXIST, 1);
    rig.SetAxisMm(AXIS_SAPARATE_Z, 0.15);
    rig.ClearRecords();
    EXPECT_EQ(paper.ExecuteTakePaperCommand(), SAPARATE_STEP_FAILED);
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_PAPER_Z, 10800}}));
    EXPECT_EQ(PaperCount(rig), 5);
    EXPECT_FALSE(rig.HasLogText("CheckSaparateZAxisSafe is ok"));

    rig.ClearRecords();
    RunActionCommand overTable = Command(CMD_MOVE_TO_SAPARATE_PT, WAFER_KIND_BARE, -1, 3);
    EXPECT_FALSE(overTable.ExecuteCommand());
    EXPECT_TRUE(AxisTargets().empty());
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_MOVE_TO_SAPARATE_PT, false)}));

    // 0.1 mm away still counts as safe.
    rig.SetAxisMm(AXIS_SAPARATE_Z, 0.1);
    rig.ClearRecords();
    EXPECT_TRUE(overTable.ExecuteCommand());
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Y, 150000}, {AXIS_SAPARATE_Z, 10000}}));
}

TEST(SeparationCommand, PullReachesItsTargetAndTheHeadKeepsTheGlass)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // Real time, so that the loop watches the whole pull.
    gtssim::SetTimeScale(1.0);
    UseRecipe(12.5, 2000);

    RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_BARE, -1, 3);
    EXPECT_TRUE(pull.ExecuteCommand());
    // Holding the glass is not being clear of the table.
    EXPECT_FALSE(pull.HeadWithdrawn());
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()), std::vector<int>(4, kCornerStroke));
    EXPECT_EQ(OutputWrites(), kCornersOn);
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Z, 12500}}));
    EXPECT_TRUE(gtssim::JournalOf("GTN_Stop").empty());
    EXPECT_DOUBLE_EQ(rig.AxisMm(AXIS_SAPARATE_Z), 12.5);

    // Two entries per pass; the last position read may be the one just
    // before the axis arrived (it is read again once the axis stands).
    const std::regex position("FourTFSaparate: , dZAxiscurPos: ([-0-9.e]+), iZAxisCurPos: (-?[0-9]+), "
                              "iZAxisTargetPos: 12500");
    int passes = 0;
    int last = 0;
    for (const std::string &text : rig.LogTexts("DATA")) {
        std::smatch m;
        if (!std::regex_match(text, m, position)) {
            EXPECT_EQ(text, "FourTFSaparate: , checkPower: 120, m_forceThreshold: 2000");
            continue;
        }
        ++passes;
        last = std::stoi(m[2]);
        // The mm value is written with six significant digits.
        EXPECT_NEAR(last, std::stod(m[1]) * 1000, 1.0) << text;
    }
    EXPECT_GE(passes, 2) << "the loop watched no movement";
    EXPECT_GE(last, 12499);
    EXPECT_EQ(rig.LogTexts("INFO"),
              Lines({ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true)}));
}

TEST(SeparationCommand, ForceLimitStopsEveryAxisAndWithdrawsTheHead)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    gtssim::SetTimeScale(1.0);

    // The simulated glass holds beyond 25 mm with a force of 3000; a limit
    // equal to it stops the pull as well.
    for (double threshold : {2000.0, 3000.0}) {
        SCOPED_TRACE(threshold);
        UseRecipe(40.0, threshold);
        rig.ClearRecords();
        RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_RING, -1, 3);
        EXPECT_FALSE(pull.ExecuteCommand());

        EXPECT_EQ(gtssim::JournalOf("GTN_Stop").size(), 1u);
        const std::vector<int> positions = PullPositions(rig);
        ASSERT_FALSE(positions.empty());
        // The last position read before the force that stopped the pull.
        EXPECT_GT(positions.back(), 24000);
        EXPECT_LT(positions.back(), 40000);
        EXPECT_TRUE(ContainsPrefix(rig.LogTexts("DATA"), "FourTFSaparate: , checkPower: 3000, m_forceThreshold: "
                                                           + QString::number(threshold).toStdString()));
        // Cups released and cylinders up, corner by corner, then the head
        // back to its safe height.
        EXPECT_EQ(OutputWrites(), Pairs({{DO_CORNER_VACUUM_1, 1}, {DO_CORNER_VACUUM_2, 1}, {DO_CORNER_VACUUM_3, 1},
                                         {DO_CORNER_VACUUM_4, 1}, {DO_CORNER_VACUUM_1, 0}, {DO_CORNER_VACUUM_2, 0},
                                         {DO_CORNER_VACUUM_3, 0}, {DO_CORNER_VACUUM_4, 0}}));
        EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()),
                  std::vector<int>({kCornerStroke, kCornerStroke, kCornerStroke, kCornerStroke, 0, 0, 0, 0}));
        EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Z, 40000}, {AXIS_SAPARATE_Z, 0}}));
        EXPECT_DOUBLE_EQ(rig.AxisMm(AXIS_SAPARATE_Z), 0.0);
        EXPECT_TRUE(pull.HeadWithdrawn());
        EXPECT_EQ(rig.LogTexts("INFO"),
                  Lines({ExecuteLine(3, WAFER_KIND_RING, POS_NOT_SET, CMD_TOGETHER_SAPARATE, false)}));
    }

    // The same command, refused while the run is disabled, withdrew nothing.
    RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_RING, -1, 3);
    EXPECT_FALSE(pull.ExecuteCommand());
    ASSERT_TRUE(pull.HeadWithdrawn());
    GlobalDataCenter::getInstance()->m_isRunEnable = false;
    EXPECT_FALSE(pull.ExecuteCommand());
    EXPECT_FALSE(pull.HeadWithdrawn());
}

TEST(SeparationCommand, AWithdrawalWhoseHeadMoveIsRefusedLeavesTheHeadUp)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    gtssim::SetTimeScale(1.0);
    UseRecipe(40.0, 2000);
    // The card refuses the second move of the head: the one to its safe height.
    gtssim::Fault fault;
    fault.function = "GTN_SetPos";
    fault.axis = AXIS_SAPARATE_Z;
    fault.after = 1;
    fault.times = 1;
    gtssim::InjectFault(fault);

    RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_RING, -1, 3);
    EXPECT_FALSE(pull.ExecuteCommand());
    EXPECT_FALSE(pull.HeadWithdrawn());
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Z, 40000}, {AXIS_SAPARATE_Z, 0}}));
    EXPECT_GT(rig.AxisMm(AXIS_SAPARATE_Z), 24.0);
    // Cups and cylinders were released before the head was to rise.
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()),
              std::vector<int>({kCornerStroke, kCornerStroke, kCornerStroke, kCornerStroke, 0, 0, 0, 0}));
    EXPECT_EQ(rig.LogTexts("INFO"),
              Lines({ExecuteLine(3, WAFER_KIND_RING, POS_NOT_SET, CMD_TOGETHER_SAPARATE, false)}));
}

TEST(SeparationCommand, APullThatCannotStartOrStopsShortEndsAsNotSeparated)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    gtssim::SetTimeScale(1.0);
    using Clock = std::chrono::steady_clock;

    // Beyond the Z axis's soft limit (79 mm) the card refuses the start.
    UseRecipe(85.0, 2000);
    Clock::time_point start = Clock::now();
    RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_RING, -1, 3);
    EXPECT_FALSE(pull.ExecuteCommand());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(gtssim::JournalOf("GTN_Update").size() == 1u) << "only the withdrawal moves";
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Z, 0}}));
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()),
              std::vector<int>({kCornerStroke, kCornerStroke, kCornerStroke, kCornerStroke, 0, 0, 0, 0}));
    EXPECT_TRUE(PullPositions(rig).empty());
    EXPECT_TRUE(pull.HeadWithdrawn());

    // A hardware limit at 30 mm stops the axis short of 35 mm while the
    // force (3000) stays below the limit: the loop ends when the axis stands.
    gtssim::AxisSetup setup = gtssim::AxisConfig(AXIS_SAPARATE_Z);
    setup.hasPositiveLimit = true;
    setup.positiveLimit = 30000;
    gtssim::ConfigureAxis(AXIS_SAPARATE_Z, setup);
    UseRecipe(35.0, 5000);
    rig.ClearRecords();
    start = Clock::now();
    EXPECT_FALSE(pull.ExecuteCommand());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(gtssim::JournalOf("GTN_Stop").empty());
    const std::vector<int> positions = PullPositions(rig);
    ASSERT_FALSE(positions.empty());
    EXPECT_GT(positions.back(), 25000);
    EXPECT_LE(positions.back(), 30000);
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Z, 35000}, {AXIS_SAPARATE_Z, 0}}));
    EXPECT_EQ(OutputWrites().back(), std::make_pair(int(DO_CORNER_VACUUM_4), 0));
}

TEST(SeparationCommand, APullThatStandsWithinOnePulseOfItsTargetHasSeparated)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // A Z axis of 300 pulses per mm cannot stand on 10.001 mm: the card
    // goes to pulse 3000 (10.0 mm), 10000 um against a target of 10001 um,
    // so only the stopped axis ends the watch.
    for (MotorAttr &record : *GlobalObjCenter::getInstance()->m_gugaoCardManage.GetDriver()->m_motorList) {
        if (record.AxisId() == AXIS_SAPARATE_Z)
            record.PulseTo1mm(300);
    }
    UseRecipe(10.001, 2000);

    const auto start = std::chrono::steady_clock::now();
    RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_BARE, -1, 3);
    EXPECT_TRUE(pull.ExecuteCommand());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Z, 3000}}));
    EXPECT_TRUE(gtssim::JournalOf("GTN_Stop").empty());
    // The head keeps the glass: cups on, cylinders down.
    EXPECT_EQ(OutputWrites(), kCornersOn);
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()), std::vector<int>(4, kCornerStroke));
    const std::vector<int> positions = PullPositions(rig);
    ASSERT_FALSE(positions.empty());
    // The last pass may have read the axis just before it stood.
    EXPECT_GT(positions.back(), 9900);
    EXPECT_LE(positions.back(), 10000);
    for (const std::string &text : rig.LogTexts("DATA")) {
        if (text.find(", iZAxisCurPos: ") != std::string::npos) {
            EXPECT_NE(text.find(", iZAxisTargetPos: 10001"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(rig.LogTexts("INFO"),
              Lines({ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true)}));
}

namespace {

// The Z axis stands on its target and still reports motion for a while
// after every move, as a drive settling in position does.
void SettleZ(double ms)
{
    gtssim::AxisSetup setup = gtssim::AxisConfig(AXIS_SAPARATE_Z);
    setup.settleMs = ms;
    gtssim::ConfigureAxis(AXIS_SAPARATE_Z, setup);
}

}  // namespace

TEST(SeparationCommand, APullEndsOnceTheHeadStandsSoThatTheGlassCarryCanMoveItAtOnce)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    gtssim::SetTimeScale(1.0);
    SettleZ(300.0);
    UseRecipe(12.5, 2000);

    // Run as the station runs them: the carry right after the pull.
    RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_BARE, -1, 3);
    RunActionCommand carry = Command(CMD_MOVE_TO_PUT_GLASS, WAFER_KIND_BARE, -1, 3);
    EXPECT_TRUE(pull.ExecuteCommand());
    EXPECT_FALSE(gtssim::Axis(AXIS_SAPARATE_Z).moving) << "the pull reported before the head stood";
    EXPECT_TRUE(carry.ExecuteCommand());

    EXPECT_EQ(rig.DriverLogTexts(), Lines());
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Z, 12500}, {AXIS_SAPARATE_Z, 0}, {AXIS_SAPARATE_Y, 300000}}));
    // The head still holds the glass: cylinders down, cups on.
    EXPECT_EQ(OutputWrites(), kCornersOn);
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()), std::vector<int>(4, kCornerStroke));
    EXPECT_EQ(rig.LogTexts("INFO"),
              Lines({ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true),
                     ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_MOVE_TO_PUT_GLASS, true)}));
    // The pull's own lines are as ever: the last position read is the target.
    const std::vector<int> positions = PullPositions(rig);
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 12500);
}

TEST(SeparationCommand, APullWhoseHeadNeverReportsStoppedFailsWithTheHeadLeftHoldingTheGlass)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    UseRecipe(12.5, 2000);
    SettleZ(1e12);
    // The wait keeps its count of passes; without their pause it runs out
    // in a moment.
    GlobalObjCenter::getInstance()->m_gugaoCardManage.GetDriver()->SetMoveWaitPause(std::chrono::microseconds(0));

    RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_BARE, -1, 3);
    EXPECT_FALSE(pull.ExecuteCommand());
    EXPECT_FALSE(pull.HeadWithdrawn());
    EXPECT_EQ(rig.DriverLogTexts(), Lines({"function: WaitMoveEnd -> axis 7 did not stop"}));
    // Nothing moved after: no stop, no release, no withdrawal.
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_Z, 12500}}));
    EXPECT_TRUE(gtssim::JournalOf("GTN_Stop").empty());
    EXPECT_EQ(OutputWrites(), kCornersOn);
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()), std::vector<int>(4, kCornerStroke));
    EXPECT_DOUBLE_EQ(rig.AxisMm(AXIS_SAPARATE_Z), 12.5);
    EXPECT_EQ(rig.LogTexts("INFO"),
              Lines({ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_TOGETHER_SAPARATE, false)}));
}

TEST(SeparationCommand, GlassIsCarriedAndPutOnlyWhileTheCupsHoldIt)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    RunActionCommand carry = Command(CMD_MOVE_TO_PUT_GLASS, WAFER_KIND_BARE, -1, 3);
    RunActionCommand put = Command(CMD_PUT_GLASS, WAFER_KIND_BARE, -1, 3);

    // Cups off: the corner vacuum reads 0 and nothing moves.
    EXPECT_FALSE(carry.ExecuteCommand());
    EXPECT_FALSE(put.ExecuteCommand());
    EXPECT_TRUE(AxisTargets().empty());

    // Three cups of four: still no vacuum.
    for (int bit : {DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_3})
        ASSERT_EQ(gtssim::SetPoint({gtssim::PointKind::DigitalOutput, IO_STATION, bit}, 1), true);
    EXPECT_FALSE(carry.ExecuteCommand());
    EXPECT_TRUE(AxisTargets().empty());

    // The least vacuum that counts as held is NEGATIVE_PRESSURE_MIN.
    struct Row {
        int pressure;
        bool carried;
    };
    for (const Row &row : {Row{NEGATIVE_PRESSURE_MIN - 1, false}, Row{NEGATIVE_PRESSURE_MIN, true}}) {
        SCOPED_TRACE(row.pressure);
        gtssim::PlantRule rule;
        rule.target = {gtssim::PointKind::AnalogInput, IO_STATION, AI_NEGATIVE_PRESSURE};
        rule.value = row.pressure;
        gtssim::AddRule(rule);
        rig.SetAxisMm(AXIS_SAPARATE_Z, 10.0);
        rig.ClearRecords();
        EXPECT_EQ(carry.ExecuteCommand(), row.carried);
        EXPECT_EQ(AxisTargets(), row.carried ? Pairs({{AXIS_SAPARATE_Z, 0}, {AXIS_SAPARATE_Y, 300000}}) : Pairs());
    }
}

TEST(SeparationCommand, GlassPutLaysTheGlassAtTheSlotsLevelAndReleasesTheHead)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    for (int bit : {DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_3, DO_CORNER_VACUUM_4})
        gtssim::SetPoint({gtssim::PointKind::DigitalOutput, IO_STATION, bit}, 1);
    RunActionCommand put = Command(CMD_PUT_GLASS, WAFER_KIND_BARE, -1, 3);

    // The glass-put check reads 1: the stack has moved, the head has not.
    rig.SetDigitalInput(DI_PUT_GLASS_PAPER, 1);
    EXPECT_FALSE(put.ExecuteCommand());
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_GLASS_Z, 47900}}));
    EXPECT_TRUE(OutputWrites().empty());

    rig.SetDigitalInput(DI_PUT_GLASS_PAPER, 0);
    rig.ClearRecords();
    EXPECT_TRUE(put.ExecuteCommand());
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_SAPARATE_GLASS_Z, 47900},
                                    {AXIS_SAPARATE_Z, 12000},
                                    {AXIS_SAPARATE_GLASS_Z, 47200},
                                    {AXIS_SAPARATE_Z, 0}}));
    EXPECT_EQ(OutputWrites(), Pairs({{DO_CORNER_VACUUM_1, 0}, {DO_CORNER_VACUUM_2, 0}, {DO_CORNER_VACUUM_3, 0},
                                     {DO_CORNER_VACUUM_4, 0}}));
    EXPECT_EQ(ModbusMoveTargets(rig.Cylinders()), std::vector<int>(4, 0));
    EXPECT_EQ(rig.LogTexts(), Lines({"PutGlass: , negativePressure: 450, putGlassPrevAbsDis: 47.9",
                                     "paper is not exist", "putGlassNextAbsDis: 47.2",
                                     ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_PUT_GLASS, true)}));
    EXPECT_EQ(rig.LogTexts("DATA").size(), 3u);
}

TEST(SeparationCommand, FailedSeparationReturnsTheWaferToTheFirstFreeSlotOfTheReturnCassette)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (3, 7, 1);"));
    gtssim::SetPoint({gtssim::PointKind::DigitalOutput, IO_STATION, DO_SAPARATE_PT_VACUUM}, 1);

    RunActionCommand back = Command(CMD_FAIL_RETURN_CASS, WAFER_KIND_BARE, -1, 3);
    EXPECT_TRUE(back.ExecuteCommand());
    // The robot library's map leaves slot 2 free.
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G4", "$1G17", "$1G4", "$1G13"}));
    EXPECT_EQ(OutputWrites(), Pairs({{DO_SAPARATE_PT_VACUUM, 0}}));
    EXPECT_EQ(FramedMoveTargets(rig.Cylinders()), std::vector<int>({TRANSFORMER_BARE_POS}));
    const Lines texts = rig.LogTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "ReturnRightCassAfterSaparateIsFail::MappingData: [25] 1 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 "
                        "1 0 1 1 1 1");
    EXPECT_EQ(texts[1], ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_FAIL_RETURN_CASS, true));
    // No position is recorded for the returned wafer.
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT slot, waferPos FROM WaferPos;")), QStringLiteral("3|7"));

    // A kind without a lift stroke cannot make the table ready: the robot stays.
    rig.ClearRecords();
    RunActionCommand unknown = Command(CMD_FAIL_RETURN_CASS, WAFER_KIND_MISMATCH, -1, 3);
    EXPECT_FALSE(unknown.ExecuteCommand());
    EXPECT_TRUE(rig.Robot().Commands().empty());
}
