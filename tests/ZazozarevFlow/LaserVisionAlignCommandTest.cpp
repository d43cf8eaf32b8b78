// The alignment, laser-table, vision and marking commands against the
// simulated machine, and the recipe the commands read during a run.

#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"
#include "MarkingServerSim.h"
#include "RunActionCommand.h"
#include "SimAligner.h"
#include "SimCylinderBus.h"
#include "SimRobot.h"
#include "SimVision.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using flowtest::AxisTargets;
using flowtest::Command;
using flowtest::ExecuteLine;
using flowtest::FramedMoveTargets;
using flowtest::OutputWrites;
using Lines = std::vector<std::string>;
using Pairs = std::vector<std::pair<int, int>>;

namespace {

// Makes the expected side of a requests() check, so a call like Requests({"#1G12\r"}) compares the
// whole list: number of requests, order and bytes, closing carriage return included. Each text is
// taken up to its terminating NUL.
QList<QByteArray> Requests(std::initializer_list<const char *> texts)
{
    QList<QByteArray> list;
    for (const char *t : texts)
        list << QByteArray(t);
    return list;
}

// A recipe whose fractions show how each value is handed on: 100.9, -2.7 and 30.9 must arrive as
// 100, -2 and 30, while 1000.5, 2000.25, 50.5 and 30.25 must keep theirs. The negative delay tells
// truncation from rounding down, which would give -3. Tests that need another value change one
// field of their own copy.
RecipeAttr MarkingRecipe()
{
    RecipeAttr recipe;
    recipe.PPID = QStringLiteral("Marking");
    recipe.scanDiameter = 10.0;
    recipe.scanLineWidth = 1.0;
    recipe.scanReserved = 0.0;
    recipe.layserScanSpacing = 1.0;
    recipe.workSpeed = 1000.5;
    recipe.emptySpeed = 2000.25;
    recipe.openFrontDelay = 100.9;
    recipe.openBackDelay = -2.7;
    recipe.closeFrontDelay = 50.0;
    recipe.closeBackDelay = 60.0;
    recipe.drTime = 30.9;
    recipe.laserFreq = 50.5;
    recipe.laserPower = 30.25;
    return recipe;
}

// Gives the first recorded call at the slot, so the records must be cleared between passes that
// are looked at separately. A miss is only a non-fatal failure, since a fatal one can't be raised
// in a function that returns a value; the caller then gets an empty Call and must check its size
// before indexing it.
MarkingServerSim::Call CallAt(int slot)
{
    for (const MarkingServerSim::Call &call : MarkingServerSim::Calls()) {
        if (call.slot == slot)
            return call;
    }
    ADD_FAILURE() << "no call at slot " << slot;
    return MarkingServerSim::Call{};
}

}  // namespace

// Four commands run on one rig: the two good kinds, a kind without a station and an aligner that
// refuses. ClearRecords between them empties what the simulators recorded but leaves the WaferPos
// table alone, so the database checks build on the commands before them.
TEST(AlignCommand, EachWaferKindIsPreparedAndPutOnItsAlignmentStation)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // Slots 4 and 6 are the wafers put down below, and slot 7 is the one whose command fails.
    // Slots 6 and 7 share position 9, so forgetting a wafer by its position alone would lose slot
    // 7 as well.
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (4, 10, 1), (6, 9, 0), (7, 9, 3);"));
    gtssim::SetPoint({gtssim::PointKind::DigitalOutput, IO_STATION, DO_ALIGN_RING}, 1);

    // Bare wafer: the aligner goes to its prepare position, then the robot
    // puts the wafer at station 5 whatever station the builder gave.
    RunActionCommand bare = Command(CMD_JEL_TO_ALIGN, WAFER_KIND_BARE, 9, 4);
    EXPECT_TRUE(bare.ExecuteCommand());
    EXPECT_EQ(bare.m_stationPos, POS_ALIGN_BARE);
    EXPECT_EQ(rig.Aligner().requests(), Requests({"#1G12\r"}));
    // The second line follows the station, 10 plus its number: 15 for station 5 here, 14 for
    // station 4 below. The first follows the wafer kind and not the slot, as the ring wafer of
    // slot 6 gives $1G3.
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G4", "$1G15"}));
    EXPECT_TRUE(AxisTargets().empty());
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(4, WAFER_KIND_BARE, POS_ALIGN_BARE, CMD_JEL_TO_ALIGN, true)}));

    // Ring wafer: the ring station opens, then station 4.
    rig.ClearRecords();
    RunActionCommand ring = Command(CMD_JEL_TO_ALIGN, WAFER_KIND_RING, 9, 6);
    EXPECT_TRUE(ring.ExecuteCommand());
    EXPECT_EQ(ring.m_stationPos, POS_ALIGN_RING);
    // The order counts: the push pin is back at 0 before the regular axis moves to its open
    // position.
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_PUSH_PIN, 0}, {AXIS_REGULAR, 300000}}));
    EXPECT_EQ(OutputWrites(), Pairs({{DO_ALIGN_RING, 0}}));
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G3", "$1G14"}));
    EXPECT_EQ(rig.Aligner().connectionCount(), 0);
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(6, WAFER_KIND_RING, POS_ALIGN_RING, CMD_JEL_TO_ALIGN, true)}));
    // Both successful puts have dropped their wafer's row by now, slot 4 by the bare command and
    // slot 6 by this one.
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT slot FROM WaferPos;")), QStringLiteral("7"));

    // Another kind: no preparation, station 11, which the robot library refuses.
    rig.ClearRecords();
    RunActionCommand other = Command(CMD_JEL_TO_ALIGN, WAFER_KIND_MISMATCH, 9, 7);
    EXPECT_FALSE(other.ExecuteCommand());
    // The member already holds the invalid station, yet the log line below carries POS_NOT_SET: a
    // failed transfer does not log the station it was meant for.
    EXPECT_EQ(other.m_stationPos, POS_INVALID);
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_EQ(rig.Aligner().connectionCount(), 0);
    EXPECT_TRUE(rig.Robot().Commands().empty());
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(7, WAFER_KIND_MISMATCH, POS_NOT_SET, CMD_JEL_TO_ALIGN, false)}));
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT slot FROM WaferPos;")), QStringLiteral("7"));

    // An aligner that refuses keeps the robot still.
    rig.ClearRecords();
    // Only this one request is refused. The robot must stay still because the preparation comes
    // first and its failure ends the command.
    rig.Aligner().setModeFor("#1G12\r", SimNetServer::Mode::Refuse);
    RunActionCommand refused = Command(CMD_JEL_TO_ALIGN, WAFER_KIND_BARE, 5, 4);
    EXPECT_FALSE(refused.ExecuteCommand());
    EXPECT_TRUE(rig.Robot().Commands().empty());
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(4, WAFER_KIND_BARE, POS_NOT_SET, CMD_JEL_TO_ALIGN, false)}));
}

// Alignment uses one device per kind: the bare wafer only the aligner, with no axis move or output
// write, the ring wafer only the push pin and the ring output. A kind that is neither fails
// without touching any of them.
TEST(AlignCommand, AlignmentOfEachWaferKind)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    RunActionCommand bare = Command(CMD_DO_ALIGN, WAFER_KIND_BARE);
    EXPECT_TRUE(bare.ExecuteCommand());
    EXPECT_EQ(rig.Aligner().requests(), Requests({"#1G17\r"}));
    EXPECT_TRUE(gtssim::Journal().empty());

    rig.ClearRecords();
    RunActionCommand ring = Command(CMD_DO_ALIGN, WAFER_KIND_RING);
    EXPECT_TRUE(ring.ExecuteCommand());
    // The pin pushes out to 200000 and comes back to 0, the same position the ring station's
    // preparation sends it to.
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_PUSH_PIN, 200000}, {AXIS_PUSH_PIN, 0}}));
    EXPECT_EQ(OutputWrites(), Pairs({{DO_ALIGN_RING, 1}}));
    EXPECT_EQ(rig.Aligner().connectionCount(), 0);
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(-1, WAFER_KIND_RING, POS_NOT_SET, CMD_DO_ALIGN, true)}));

    rig.ClearRecords();
    RunActionCommand other = Command(CMD_DO_ALIGN, WAFER_KIND_MISMATCH);
    EXPECT_FALSE(other.ExecuteCommand());
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_EQ(rig.Aligner().connectionCount(), 0);

    rig.ClearRecords();
    rig.Aligner().setModeFor("#1G17\r", SimNetServer::Mode::Refuse);
    // The command object from the start of the test is executed again, so a command must not keep
    // its earlier success. The request still shows up in the record, which tells a refusing
    // aligner from one that was never asked.
    EXPECT_FALSE(bare.ExecuteCommand());
    EXPECT_EQ(rig.Aligner().requests(), Requests({"#1G17\r"}));
}

TEST(LaserTableCommand, PreparationHoldsTheWaferAndGoesUnderTheCamera)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Cylinders().SetPosition(SimCylinderBus::Device::Framed, TRANSFORMER_BARE_POS);

    RunActionCommand prepare = Command(CMD_PT_PREPARE, WAFER_KIND_BARE, -1, 5);
    EXPECT_TRUE(prepare.ExecuteCommand());
    EXPECT_EQ(OutputWrites(), Pairs({{DO_PT_VACUUM, 1}}));
    EXPECT_EQ(FramedMoveTargets(rig.Cylinders()), std::vector<int>({0}));
    // The X and Y axes count 1000 to the millimetre, so the table goes to 150 mm and 120 mm.
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_X, 150000}, {AXIS_Y, 120000}}));
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(5, WAFER_KIND_BARE, POS_NOT_SET, CMD_PT_PREPARE, true)}));
}

// The command asks the vision server for the wafer's offset, logs the two numbers it read and
// moves the table only when x is large enough. Each row gives one reply and what must follow from
// it.
TEST(LaserTableCommand, VisionReplyDecidesTheMoveUnderTheLaser)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    // onePixelTomm 5 (5 / 1000 mm per pixel), mirror offset (60, -20), the
    // table standing at (100, 100).
    struct Row {
        const char *reply;
        bool moved;
        const char *xizData;
        int targetX;
        int targetY;
    };
    // First row: X goes to 100 + 60 - 2.0 x 0.005 = 159.99 mm, Y to 100 - 20 - 1.5 x 0.005 =
    // 79.9925 mm, so x is subtracted and y added. Targets are cut to whole counts: 79992.5 becomes
    // 79992, and 159999.5 in the second row 159999. An x of 0.1 still moves; 0.05 and any negative
    // x tried here do not. A reply without exactly four fields reads as 0 and 0, and a field that
    // is no number as 0.
    const std::vector<Row> rows = {
        {"OK 1 2.0 -1.5", true, "XizData: x:2,  y-1.5", 159990, 79992},
        {"OK 1 0.1 0", true, "XizData: x:0.1,  y0", 159999, 80000},
        {"OK 1 0.05 3", false, "XizData: x:0.05,  y3", 0, 0},
        {"OK 1 -2 3", false, "XizData: x:-2,  y3", 0, 0},
        {"OK  1 2 3", false, "XizData: x:0,  y0", 0, 0},  // two blanks: five fields
        {"OK 1 2", false, "XizData: x:0,  y0", 0, 0},
        {"OK 1 abc 3", false, "XizData: x:0,  y3", 0, 0},
        {"", false, "XizData: x:0,  y0", 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reply);
        // The target is worked out from where the table stands, and a row that moved leaves it
        // near (160, 80), so each row has to start from (100, 100) again.
        rig.SetAxisMm(AXIS_X, 100.0);
        rig.SetAxisMm(AXIS_Y, 100.0);
        rig.Vision().setReply(row.reply);
        // The mode stays set until it is put back after the loop, so a row that closes the
        // connection has to be the last one.
        if (!*row.reply)
            rig.Vision().setMode(SimNetServer::Mode::CloseEarly);
        rig.ClearRecords();
        RunActionCommand move = Command(CMD_MOVE_TO_LASER, WAFER_KIND_BARE, -1, 5);
        EXPECT_EQ(move.ExecuteCommand(), row.moved);
        // The template id of the single-step recipe.
        EXPECT_EQ(rig.Vision().requests(), Requests({"VTFP 1"}));
        const Lines texts = rig.LogTexts();
        // Guards front() and back(). A move logs three lines, with the position line in the
        // middle, which is why only the first and last are compared here; a refusal logs exactly
        // two.
        ASSERT_GE(texts.size(), 2u);
        EXPECT_EQ(texts.front(), row.xizData);
        EXPECT_EQ(texts.back(), ExecuteLine(5, WAFER_KIND_BARE, POS_NOT_SET, CMD_MOVE_TO_LASER, row.moved));
        if (row.moved) {
            EXPECT_EQ(AxisTargets(), Pairs({{AXIS_X, row.targetX}, {AXIS_Y, row.targetY}}));
        } else {
            EXPECT_TRUE(AxisTargets().empty());
            EXPECT_EQ(texts.size(), 2u);
        }
    }
    rig.Vision().setMode(SimNetServer::Mode::Answer);

    // The generated reply, and the position line of the move.
    rig.Vision().setReply(QByteArray());
    rig.Vision().setFoundPosition(2.0, -1.5);
    rig.SetAxisMm(AXIS_X, 100.0);
    rig.SetAxisMm(AXIS_Y, 100.0);
    rig.ClearRecords();
    RunActionCommand move = Command(CMD_MOVE_TO_LASER, WAFER_KIND_BARE, -1, 5);
    EXPECT_TRUE(move.ExecuteCommand());
    const Lines texts = rig.LogTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "func:MoveToLaserCenter: curAxisPosX100,  curAxisPosY100,  absDisX159.99,  absDisY79.9925");
    EXPECT_DOUBLE_EQ(rig.AxisMm(AXIS_X), 159.99);
    // The axis stops on a whole count, 79992 or 79.992 mm, which is 0.0005 mm short of the
    // computed 79.9925. X falls on a whole count and can be compared directly.
    EXPECT_NEAR(rig.AxisMm(AXIS_Y), 79.9925, 0.001);
}

TEST(LaserTableCommand, MarkingPassSendsTheCommandsRecipeAndPath)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    const RecipeAttr recipe = MarkingRecipe();

    // The station sequences hold copies; the copy marks with its builder's recipe.
    RunActionCommand built = Command(CMD_START_ZAZOZAREV, WAFER_KIND_BARE, -1, 5);
    built.m_Recipe = recipe;
    const std::vector<RunActionCommand> sequence{built};
    // Default-constructed and then assigned, so the test covers copy assignment as well as the
    // copy construction that fills the vector. Both must carry the recipe and the position and
    // output lists.
    RunActionCommand copy;
    copy = sequence.front();
    EXPECT_EQ(copy.m_transformerPosList, built.m_transformerPosList);
    EXPECT_EQ(copy.m_vacuumIoList, built.m_vacuumIoList);
    EXPECT_EQ(copy.m_Recipe.PPID, recipe.PPID);
    EXPECT_TRUE(copy.ExecuteCommand());

    // Delays and drTime truncated toward zero; the fixed seventh and tenth
    // values are the marking library's.
    const std::vector<double> expected = {1000.5, 2000.25, 100, -2, 50, 60, 1.3673, 30.25, 50.5, 100, 30};
    // Power (30.25) comes before frequency (50.5) among the arguments, the reverse of the recipe's
    // order; the two values differ so that a swap shows.
    const MarkingServerSim::Call parameters = CallAt(marking_scan::SLOT_PARAMETERS);
    ASSERT_EQ(parameters.arguments.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(parameters.arguments[i]), static_cast<float>(expected[i])) << i;

    std::vector<Dbxy1> marks;
    int unused = 0;
    // Builds the reference path with the geometry of MarkingRecipe written out again (10, 1, 0,
    // 1), so a change to those fields has to be made here too.
    const MarkerHelper::PolylineList path = GlobalObjCenter::getInstance()->m_markerHelper.genLaserDataLineWithAngle(
        10.0, 1.0, 0.0, 1.0, static_cast<ScanDirection>(0), marks, unused, 0.0, static_cast<PlatbandDirection>(0),
        0.0, 0.0);
    // Two empty paths would compare equal and prove nothing.
    ASSERT_FALSE(path.empty());
    std::vector<MarkingServerSim::Polyline> sent = MarkingServerSim::DecodePolylines(CallAt(marking_scan::SLOT_DATA).array);
    ASSERT_EQ(sent.size(), path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        ASSERT_EQ(sent[i].size(), path[i].size()) << i;
        for (std::size_t j = 0; j < path[i].size(); ++j) {
            EXPECT_DOUBLE_EQ(sent[i][j].first, path[i][j].x);
            EXPECT_DOUBLE_EQ(sent[i][j].second, path[i][j].y);
        }
    }
    EXPECT_EQ(rig.LogTexts(), Lines({"m_Recipe: Marking",
                                     ExecuteLine(5, WAFER_KIND_BARE, POS_NOT_SET, CMD_START_ZAZOZAREV, true)}));
    EXPECT_EQ(rig.LogTexts("DATA"), Lines({"m_Recipe: Marking"}));
}

TEST(LaserTableCommand, MarkingPassFailsWithoutAPathOrWhenTheJobFails)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    // A recipe without scan geometry gives no path: nothing reaches the server.
    RunActionCommand noPath = Command(CMD_START_ZAZOZAREV, WAFER_KIND_BARE, -1, 5);
    noPath.m_Recipe = MarkingRecipe();
    noPath.m_Recipe.scanDiameter = 0.0;
    EXPECT_FALSE(noPath.ExecuteCommand());
    EXPECT_TRUE(MarkingServerSim::Calls().empty());
    EXPECT_EQ(rig.LogTexts().back(), ExecuteLine(5, WAFER_KIND_BARE, POS_NOT_SET, CMD_START_ZAZOZAREV, false));

    // The server refuses the path.
    rig.ClearRecords();
    // Calls are expected this time: the job gets as far as the server, and the refusal must come
    // back as the command's failure.
    MarkingServerSim::FailSlot(marking_scan::SLOT_DATA);
    RunActionCommand refused = Command(CMD_START_ZAZOZAREV, WAFER_KIND_BARE, -1, 5);
    refused.m_Recipe = MarkingRecipe();
    EXPECT_FALSE(refused.ExecuteCommand());
    EXPECT_FALSE(MarkingServerSim::Calls().empty());
    EXPECT_EQ(rig.LogTexts().back(), ExecuteLine(5, WAFER_KIND_BARE, POS_NOT_SET, CMD_START_ZAZOZAREV, false));
}

// The card takes the delays and the corner time as 32-bit integers: a
// recipe (a file written by hand) holding one it can't be given fails before
// anything reaches the marking server; the largest it can is handed on whole.
TEST(LaserTableCommand, MarkingPassHandsOverOnlyTimesThatFitTheCard)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    struct Field {
        const char *name;
        // A pointer to member lets one loop set each of the five fields in turn, while the other
        // fields keep MarkingRecipe's good values.
        double RecipeAttr::*field;
        std::size_t argument;  // its place among the mark parameters
    };
    const Field fields[] = {{"openFrontDelay", &RecipeAttr::openFrontDelay, 2},
                            {"openBackDelay", &RecipeAttr::openBackDelay, 3},
                            {"closeFrontDelay", &RecipeAttr::closeFrontDelay, 4},
                            {"closeBackDelay", &RecipeAttr::closeBackDelay, 5},
                            {"drTime", &RecipeAttr::drTime, 10}};
    struct Value {
        double value;
        bool marked;
    };
    // The range is that of a signed 32-bit integer: 2147483647 passes and 2147483648 fails, while
    // -2147483648 still passes. 3e9 would fit an unsigned one and must fail too. NaN compares
    // false with both bounds, so a check has to ask whether the value is inside the range; asking
    // whether it is outside would let NaN through.
    const Value values[] = {{1e12, false},
                            {-1e12, false},
                            {3e9, false},
                            {2147483648.0, false},
                            {std::numeric_limits<double>::quiet_NaN(), false},
                            {std::numeric_limits<double>::infinity(), false},
                            {-std::numeric_limits<double>::infinity(), false},
                            {2147483647.0, true},
                            {-2147483648.0, true}};
    for (const Field &f : fields) {
        for (const Value &v : values) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(v.value));
            // The last value of one field is marked and the first of the next is refused, so
            // without this the empty-calls check would see the earlier job.
            rig.ClearRecords();
            RunActionCommand mark = Command(CMD_START_ZAZOZAREV, WAFER_KIND_BARE, -1, 5);
            mark.m_Recipe = MarkingRecipe();
            mark.m_Recipe.*f.field = v.value;
            EXPECT_EQ(mark.ExecuteCommand(), v.marked);
            EXPECT_EQ(rig.LogTexts().back(),
                      ExecuteLine(5, WAFER_KIND_BARE, POS_NOT_SET, CMD_START_ZAZOZAREV, v.marked));
            if (!v.marked) {
                EXPECT_TRUE(MarkingServerSim::Calls().empty());
                continue;
            }
            const MarkingServerSim::Call parameters = CallAt(marking_scan::SLOT_PARAMETERS);
            ASSERT_GT(parameters.arguments.size(), f.argument);
            // Compared exactly as double, unlike the float comparison of the whole parameter list:
            // 2147483647 passed through a float would turn into 2147483648.
            EXPECT_EQ(parameters.arguments[f.argument], v.value);
            EXPECT_FALSE(MarkingServerSim::DecodePolylines(CallAt(marking_scan::SLOT_DATA).array).empty());
        }
    }
}

// Two recipes differ in template id, glass thickness, force threshold and pull distance. The same
// three commands run with the cycle holding the machine lock and then without it, and each must
// take its values from the run's recipe first and from the single-step recipe second.
TEST(StationRecipe, DuringTheCycleTheCommandsReadTheRunsRecipe)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    data->m_runRecipe = data->GetCurRecipe();
    data->m_runRecipe.cameraModuleID = QStringLiteral("77");
    data->m_runRecipe.glassThickness = 1.0;
    // Below the idle force of 120: the run's pull stops at its first pass.
    data->m_runRecipe.forceThreshold = 100;
    data->m_runRecipe.saparateTFMoveDis = 5.0;
    rig.Vision().setFoundPosition(0.0, 0.0);

    struct Row {
        bool cycle;
        const char *request;
        int glassLevel;  // slot 3's level: 50 - 3 x glassThickness
        bool separated;
        Pairs pull;      // the pull's moves of the Z axis
        const char *force;
    };
    // With the run's thickness of 1.0 the level is 50 - 3 = 47 mm; 47.9 mm in the second row
    // corresponds to 0.7. The force of 120 is above the run's threshold of 100, so the pull goes
    // to 5 mm, returns to 0 and counts as not separated; against 2000 it makes its single 20 mm
    // move. The cycle row comes first because the second row is what releases the lock.
    for (const Row &row : {Row{true, "VTFP 77", 47000, false, {{AXIS_SAPARATE_Z, 5000}, {AXIS_SAPARATE_Z, 0}},
                               "FourTFSaparate: , checkPower: 120, m_forceThreshold: 100"},
                           Row{false, "VTFP 1", 47900, true, {{AXIS_SAPARATE_Z, 20000}},
                               "FourTFSaparate: , checkPower: 120, m_forceThreshold: 2000"}}) {
        SCOPED_TRACE(row.cycle);
        if (row.cycle)
            ASSERT_TRUE(MachineActionLock::TryTakeForCycle());
        else
            MachineActionLock::ReleaseCycle();
        rig.ClearRecords();
        RunActionCommand move = Command(CMD_MOVE_TO_LASER, WAFER_KIND_BARE, -1, 3);
        // The found position (0, 0) is too small an x to move the table, so the command fails by
        // design; only the template id in its request matters.
        EXPECT_FALSE(move.ExecuteCommand());
        EXPECT_EQ(rig.Vision().requests(), Requests({row.request}));

        rig.ClearRecords();
        RunActionCommand paper = Command(CMD_TAKE_PAPER, WAFER_KIND_BARE, -1, 3);
        EXPECT_EQ(paper.ExecuteTakePaperCommand(), SAPARATE_DONE);
        const Pairs targets = AxisTargets();
        // The glass level is the sixth move of the paper step, so a new move before it shifts this
        // index.
        ASSERT_GE(targets.size(), 6u);
        EXPECT_EQ(targets[5], std::make_pair(int(AXIS_SAPARATE_GLASS_Z), row.glassLevel));

        // Real time, so that the loop sees the pull under way.
        gtssim::SetTimeScale(1.0);
        rig.ClearRecords();
        RunActionCommand pull = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_BARE, -1, 3);
        EXPECT_EQ(pull.ExecuteCommand(), row.separated);
        // Back to fast simulation before the next row, whose first two commands need no real time.
        gtssim::SetTimeScale(20.0);
        EXPECT_EQ(AxisTargets(), row.pull);
        // This local hides the GlobalDataCenter pointer of the same name for the rest of the loop
        // body.
        const Lines data = rig.LogTexts("DATA");
        EXPECT_NE(std::find(data.begin(), data.end(), std::string(row.force)), data.end());
    }
}
