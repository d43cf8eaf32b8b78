// The station command executor against the simulated machine: what each
// command sends to the devices, what it logs and what it records.

#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "MarkingServerSim.h"
#include "OneStepCommonFunc.h"
#include "RunActionCommand.h"
#include "SimAligner.h"
#include "SimCleaner.h"
#include "SimCylinderBus.h"
#include "SimRobot.h"
#include "SimVision.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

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

// Rows of WaferPos as sqlite3 prints them, ordered by slot.
QString WaferRows(MachineRig &rig)
{
    // Ordering by waferPos as well fixes the order of rows that share a slot, so the expected text
    // "3|6|1\n3|7|1\n24|8|0" can be compared as a whole.
    return rig.Sql(QStringLiteral("SELECT slot, waferPos, cassType FROM WaferPos ORDER BY slot, waferPos;"));
}

// Starts from an empty table and gives the slot two rows and slot 24 one. Two rows show that a
// deletion takes every record of the slot, and the row of slot 24 shows that it takes no other.
// The slot passed in must therefore not be 24. QString::arg replaces both occurrences of %1 with
// the one argument.
void RecordTwoWafers(MachineRig &rig, int slot)
{
    rig.Sql(QStringLiteral("DELETE FROM WaferPos; INSERT INTO WaferPos VALUES (%1, 6, 1), (%1, 7, 1), (24, 8, 0);")
                .arg(slot));
}

}  // namespace

// One rig runs the whole table. The logged position is where the wafer ends up: a take logs the
// robot's own position for the kind, POS_JEL_BARE or POS_JEL_RING, and a put logs the station.
// That is why it can differ from the station handed to the command.
TEST(StationCommand, EachRobotCommandMovesTheRobotLogsAndForgetsTheSlotsRecord)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    struct Row {
        int type;
        int kind;
        int station;
        int slot;
        Lines robot;   // bank switch, then the station program
        int recorded;  // position in the log line
    };
    const std::vector<Row> rows = {
        {CMD_CASS_TO_JEL, WAFER_KIND_BARE, POS_CASS_1, 3, {"$1G4", "$1G11"}, POS_JEL_BARE},
        {CMD_CASS_TO_JEL, WAFER_KIND_RING, POS_CASS_1, 3, {"$1G3", "$1G11"}, POS_JEL_RING},
        {CMD_ALIGN_TO_JEL, WAFER_KIND_RING, POS_ALIGN_RING, 5, {"$1G3", "$1G14"}, POS_JEL_RING},
        {CMD_JEL_TO_PT, WAFER_KIND_BARE, POS_ZAZOZAREV_PT, 7, {"$1G4", "$1G16"}, POS_ZAZOZAREV_PT},
        // The next ones go to their fixed station whatever the builder gave.
        {CMD_PT_TO_JEL, WAFER_KIND_RING, 2, 8, {"$1G3", "$1G16"}, POS_JEL_RING},
        {CMD_JEL_TO_SAPARATE, WAFER_KIND_BARE, 2, 9, {"$1G4", "$1G17"}, POS_SAPARATE_PT},
        {CMD_SAPARATE_TO_JEL, WAFER_KIND_RING, 2, 10, {"$1G3", "$1G17"}, POS_JEL_RING},
        {CMD_JEL_TO_CLEAN, WAFER_KIND_BARE, 2, 11, {"$1G4", "$1G18"}, POS_CLEAN_PT},
        {CMD_CLEAN_TO_JEL, WAFER_KIND_BARE, 2, 12, {"$1G4", "$1G18"}, POS_JEL_BARE},
        {CMD_JEL_TO_CASS, WAFER_KIND_RING, 2, 13, {"$1G3", "$1G11"}, POS_CASS_3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("command " + std::to_string(row.type) + " kind " + std::to_string(row.kind));
        // Needed anew for every row, since the command before has deleted its slot's rows; without
        // them the deletion check would pass with nothing to delete. The records are cleared only
        // after the seeding, so that the checks see the command alone.
        RecordTwoWafers(rig, row.slot);
        rig.ClearRecords();
        RunActionCommand command = Command(row.type, row.kind, row.station, row.slot);
        EXPECT_TRUE(command.ExecuteCommand());
        // A take and a put at the same station send the same programs: CMD_JEL_TO_CLEAN and
        // CMD_CLEAN_TO_JEL for a bare wafer both give $1G4, $1G18. The robot traffic alone does
        // not tell them apart here; the position and type in the log line do.
        EXPECT_EQ(rig.Robot().Commands(), row.robot);
        EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(row.slot, row.kind, row.recorded, row.type, true)}));
        // The slot's rows are deleted and nothing new is stored.
        EXPECT_EQ(WaferRows(rig), QStringLiteral("24|8|0"));
        EXPECT_TRUE(gtssim::Journal().empty());
    }
}

TEST(StationCommand, AFailedRobotMoveIsLoggedAsErrorAndKeepsTheRecords)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    RecordTwoWafers(rig, 3);
    // The error is set for the station program and not for the bank switch before it, so both
    // commands still reach the robot and the failure comes from the second one.
    rig.Robot().SetErrorFor("$1G11");

    RunActionCommand take = Command(CMD_CASS_TO_JEL, WAFER_KIND_RING, POS_CASS_1, 3);
    EXPECT_FALSE(take.ExecuteCommand());
    EXPECT_EQ(rig.Robot().Commands(), Lines({"$1G3", "$1G11"}));
    // A failed take logs POS_NOT_SET where a successful one would log POS_JEL_RING: the wafer's
    // new position is filled in only once the move has worked.
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(3, WAFER_KIND_RING, POS_NOT_SET, CMD_CASS_TO_JEL, false)}));
    EXPECT_EQ(WaferRows(rig), QStringLiteral("3|6|1\n3|7|1\n24|8|0"));

    // A kind the robot library refuses never reaches the robot.
    rig.ClearRecords();
    RunActionCommand unknown = Command(CMD_JEL_TO_CASS, WAFER_KIND_MISMATCH, POS_CASS_1, 3);
    EXPECT_FALSE(unknown.ExecuteCommand());
    EXPECT_TRUE(rig.Robot().Commands().empty());
    EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(3, WAFER_KIND_MISMATCH, POS_NOT_SET, CMD_JEL_TO_CASS, false)}));
    EXPECT_EQ(WaferRows(rig), QStringLiteral("3|6|1\n3|7|1\n24|8|0"));
}

TEST(StationCommand, WhileTheRunIsDisabledNoCommandTouchesAnythingOrLogs)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    // Two wafer rows and a paper count of 4 are put in place first, so that the checks at the end
    // would notice a deleted record or a counted sheet. On empty tables they could not.
    RecordTwoWafers(rig, 3);
    rig.Sql(QStringLiteral("UPDATE PaperManage SET paperCount = 4;"));
    GlobalDataCenter::getInstance()->m_isRunEnable = false;

    // The range runs one past the command table at both ends, -1 and 24, so unknown types are
    // covered along with the real ones. With two kinds each, that makes 52 commands, and their
    // traffic is checked together after the loop.
    for (int type = -1; type <= 24; ++type) {
        for (int kind : {WAFER_KIND_RING, WAFER_KIND_BARE}) {
            RunActionCommand command = Command(type, kind, POS_CASS_1, 3);
            // Non-zero scan sizes, so that an empty pattern cannot be the reason why no marking
            // call is seen below.
            command.m_Recipe.scanDiameter = 10;
            command.m_Recipe.scanLineWidth = 1;
            command.m_Recipe.layserScanSpacing = 1;
            EXPECT_FALSE(command.ExecuteCommand()) << type;
        }
    }
    RunActionCommand paper = Command(CMD_TAKE_PAPER, WAFER_KIND_RING, -1, 3);
    // The paper step reports through its own executor with more than two outcomes. A disabled run
    // must read as a failed step and not as SAPARATE_NO_PAPER, which the separation uses for an
    // empty stack.
    EXPECT_EQ(paper.ExecuteTakePaperCommand(), SAPARATE_STEP_FAILED);

    EXPECT_TRUE(rig.Log().empty());
    EXPECT_TRUE(rig.Robot().Commands().empty());
    EXPECT_EQ(rig.Cylinders().ReceivedCount(), 0u);
    EXPECT_TRUE(gtssim::Journal().empty());
    // Counting connections is stricter than looking at requests: a command that opened a socket
    // and then sent nothing would fail here too.
    EXPECT_EQ(rig.Aligner().connectionCount(), 0);
    EXPECT_EQ(rig.Vision().connectionCount(), 0);
    EXPECT_EQ(rig.Cleaner().connectionCount(), 0);
    EXPECT_TRUE(MarkingServerSim::Calls().empty());
    EXPECT_EQ(WaferRows(rig), QStringLiteral("3|6|1\n3|7|1\n24|8|0"));
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT paperCount FROM PaperManage;")), QStringLiteral("4"));
}

TEST(StationCommand, CommandsWithoutADeviceActionOfTheirOwn)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Sql(QStringLiteral("UPDATE PaperManage SET paperCount = 4;"));

    struct Row {
        int type;
        bool result;
    };
    // Outside the table, and the paper step through the bool executor, run
    // nothing; the cleaning table needs no preparation and lets its
    // sequences go on.
    for (const Row &row : {Row{24, false}, Row{-1, false}, Row{CMD_TAKE_PAPER, false},
                           Row{CMD_CLEAN_PT_PREPARE, true}}) {
        SCOPED_TRACE(row.type);
        rig.ClearRecords();
        RunActionCommand command = Command(row.type, WAFER_KIND_BARE, POS_CASS_1, 4);
        EXPECT_EQ(command.ExecuteCommand(), row.result);
        // A type that runs nothing still gets its executor line, with its number and the failure.
        // This differs from a disabled run, where the same commands leave the log empty.
        EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(4, WAFER_KIND_BARE, POS_NOT_SET, row.type, row.result)}));
        EXPECT_TRUE(gtssim::Journal().empty());
        EXPECT_TRUE(rig.Robot().Commands().empty());
        EXPECT_EQ(rig.Cylinders().ReceivedCount(), 0u);
    }
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT paperCount FROM PaperManage;")), QStringLiteral("4"));

    // The paper executor refuses any other command without a line.
    rig.ClearRecords();
    RunActionCommand other = Command(CMD_CASS_TO_JEL, WAFER_KIND_BARE, POS_CASS_1, 4);
    EXPECT_EQ(other.ExecuteTakePaperCommand(), SAPARATE_NOT_PAPER_CMD);
    EXPECT_TRUE(rig.Log().empty());
    EXPECT_TRUE(rig.Robot().Commands().empty());
}

// Needs no rig, as it only reads a freshly built command. The order of the two corner lists
// matters as much as their content, because the cups are switched in list order, which
// ACopyKeepsTheCornerListsItWasBuiltWith shows with reversed lists.
TEST(StationCommand, ANewCommandHasItsListsAndUnsetFields)
{
    const RunActionCommand command;
    EXPECT_EQ(command.m_commandType, -1);
    EXPECT_EQ(command.m_cassType, -1);
    EXPECT_EQ(command.m_stationPos, -1);
    EXPECT_EQ(command.m_cassSlot, -1);
    EXPECT_TRUE(command.m_Recipe.PPID.isEmpty());
    EXPECT_EQ(command.m_Recipe.parent(), nullptr);
    EXPECT_EQ(command.m_transformerPosList,
              (std::vector<TransformerExport::TransformerPos>{TransformerExport::LeftTop, TransformerExport::RightTop,
                                                             TransformerExport::LeftBottom,
                                                             TransformerExport::RightBottom}));
    EXPECT_EQ(command.m_vacuumIoList, (std::vector<int>{DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2,
                                                        DO_CORNER_VACUUM_3, DO_CORNER_VACUUM_4}));
}

TEST(StationCommand, TablePreparations)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    struct Row {
        int type;
        int kind;
        bool result;
        Pairs axes;        // moves given to the card
        Pairs outputs;     // outputs written
        std::vector<int> lifts;  // framed lift moves
    };
    // The two tables treat a kind without a lift stroke differently. For WAFER_KIND_MISMATCH the
    // laser table still moves, drops its vacuum and succeeds, while the separation table fails,
    // and does so after its vacuum has already been switched off.
    const std::vector<Row> rows = {
        {CMD_PT_TO_LOAD_POS, WAFER_KIND_RING, true, {{AXIS_X, 10000}, {AXIS_Y, 10000}}, {{DO_PT_VACUUM, 0}},
         {TRANSFORMER_RING_POS}},
        {CMD_PT_TO_LOAD_POS, WAFER_KIND_BARE, true, {{AXIS_X, 10000}, {AXIS_Y, 10000}}, {{DO_PT_VACUUM, 0}},
         {TRANSFORMER_BARE_POS}},
        // A kind without a lift stroke leaves the lift where it is.
        {CMD_PT_TO_LOAD_POS, WAFER_KIND_MISMATCH, true, {{AXIS_X, 10000}, {AXIS_Y, 10000}}, {{DO_PT_VACUUM, 0}},
         {}},
        {CMD_PREV_SAPARATE_LOAD, WAFER_KIND_RING, true, {}, {{DO_SAPARATE_PT_VACUUM, 0}}, {TRANSFORMER_RING_POS}},
        {CMD_PREV_SAPARATE_LOAD, WAFER_KIND_BARE, true, {}, {{DO_SAPARATE_PT_VACUUM, 0}}, {TRANSFORMER_BARE_POS}},
        {CMD_PREV_SAPARATE_LOAD, WAFER_KIND_MISMATCH, false, {}, {{DO_SAPARATE_PT_VACUUM, 0}}, {}},
        {CMD_NEXT_SAPARATE_LOAD, WAFER_KIND_BARE, true, {}, {{DO_SAPARATE_PT_VACUUM, 1}}, {0}},
        {CMD_CLEAN_PT_PREPARE, WAFER_KIND_BARE, true, {}, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("command " + std::to_string(row.type) + " kind " + std::to_string(row.kind));
        // Both axes start well away from the load position. Otherwise the second row would begin
        // at the 10 mm where the first one ended, and the position checks below would hold without
        // a move.
        rig.SetAxisMm(AXIS_X, 200.0);
        rig.SetAxisMm(AXIS_Y, 200.0);
        rig.ClearRecords();
        RunActionCommand command = Command(row.type, row.kind, -1, 2);
        EXPECT_EQ(command.ExecuteCommand(), row.result);
        EXPECT_EQ(AxisTargets(), row.axes);
        EXPECT_EQ(OutputWrites(), row.outputs);
        EXPECT_EQ(FramedMoveTargets(rig.Cylinders()), row.lifts);
        EXPECT_TRUE(ModbusMoveTargets(rig.Cylinders()).empty());
        EXPECT_TRUE(rig.Robot().Commands().empty());
        EXPECT_EQ(rig.LogTexts(), Lines({ExecuteLine(2, row.kind, POS_NOT_SET, row.type, row.result)}));
        // Rows without axis moves leave X and Y at 200 mm, so the position is checked only where a
        // move was expected.
        if (!row.axes.empty()) {
            EXPECT_DOUBLE_EQ(rig.AxisMm(AXIS_X), 10.0);
            EXPECT_DOUBLE_EQ(rig.AxisMm(AXIS_Y), 10.0);
        }
    }
}

TEST(StationCommand, AFailedTableMoveStopsTheLoadPreparationBeforeTheLift)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    gtssim::Fault fault;
    fault.function = "GTN_SetPos";
    fault.axis = AXIS_Y;
    gtssim::InjectFault(fault);

    // Calls the shared step directly, without an executor around it. The journal keeps the refused
    // Y order as well as the X order that went through, hence two targets. The vacuum is not
    // switched off and the lift gets no order, since the table has not reached the load position.
    EXPECT_FALSE(OneStepCommonFunc::getInstance()->MovePTToLoadPos(WAFER_KIND_RING));
    EXPECT_EQ(AxisTargets(), Pairs({{AXIS_X, 10000}, {AXIS_Y, 10000}}));
    EXPECT_TRUE(OutputWrites().empty());
    EXPECT_EQ(rig.Cylinders().ReceivedCount(), 0u);
}

TEST(StationCommand, BeforeTheFirstInitialisationCommandsFailWithoutTouchingTheCard)
{
    MachineRig::Options options;
    // Leaves out the initialisation while the rig still has to report itself ready, so the
    // failures below come from the commands and not from a broken setup.
    options.initialise = false;
    MachineRig rig(options);
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    for (int type : {CMD_DO_ALIGN, CMD_PT_TO_LOAD_POS, CMD_PT_PREPARE, CMD_PREV_SAPARATE_LOAD,
                     CMD_NEXT_SAPARATE_LOAD, CMD_MOVE_TO_SAPARATE_PT, CMD_TOGETHER_SAPARATE,
                     CMD_MOVE_TO_PUT_GLASS, CMD_PUT_GLASS, CMD_FAIL_RETURN_CASS}) {
        for (int kind : {WAFER_KIND_RING, WAFER_KIND_BARE}) {
            if (type == CMD_DO_ALIGN && kind == WAFER_KIND_BARE)
                continue;  // the aligner needs no card
            RunActionCommand command = Command(type, kind, -1, 2);
            EXPECT_FALSE(command.ExecuteCommand()) << type;
        }
    }
    // With nothing to read, the paper stack shows no paper.
    RunActionCommand paper = Command(CMD_TAKE_PAPER, WAFER_KIND_RING, -1, 2);
    EXPECT_EQ(paper.ExecuteTakePaperCommand(), SAPARATE_NO_PAPER);

    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_EQ(rig.Cylinders().ReceivedCount(), 0u);
    EXPECT_TRUE(rig.Robot().Commands().empty());
}

TEST(StationCommand, ACopyKeepsTheCornerListsItWasBuiltWith)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    // A builder that lists the corners the other way round: copies made by
    // the station sequences, constructed and assigned, must grip in that order.
    RunActionCommand built = Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_BARE, -1, 3);
    built.m_transformerPosList = {TransformerExport::RightBottom, TransformerExport::LeftBottom,
                                  TransformerExport::RightTop, TransformerExport::LeftTop};
    built.m_vacuumIoList = {DO_CORNER_VACUUM_4, DO_CORNER_VACUUM_3, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_1};
    const std::vector<RunActionCommand> sequence{built};
    RunActionCommand assigned;
    // The target already has the default corner lists from its constructor, and assignment has to
    // replace them. The vector above covers copy construction, since an initializer list is copied
    // into it.
    assigned = sequence.front();
    EXPECT_EQ(sequence.front().m_transformerPosList, built.m_transformerPosList);
    EXPECT_EQ(assigned.m_transformerPosList, built.m_transformerPosList);
    EXPECT_EQ(assigned.m_vacuumIoList, built.m_vacuumIoList);

    // Running the copy, and not just comparing its lists, shows that the executor takes the order
    // from the command: the cups come on as 4, 3, 2, 1. The log check after it looks at INFO lines
    // only.
    EXPECT_TRUE(assigned.ExecuteCommand());
    EXPECT_EQ(OutputWrites(), Pairs({{DO_CORNER_VACUUM_4, 1}, {DO_CORNER_VACUUM_3, 1}, {DO_CORNER_VACUUM_2, 1},
                                     {DO_CORNER_VACUUM_1, 1}}));
    EXPECT_EQ(rig.LogTexts("INFO"), Lines({ExecuteLine(3, WAFER_KIND_BARE, POS_NOT_SET, CMD_TOGETHER_SAPARATE, true)}));
}
