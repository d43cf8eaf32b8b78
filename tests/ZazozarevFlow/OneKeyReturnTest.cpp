// The one-key return against the simulated machine: which wafers it finds,
// the free slots of the return cassette, the glass still held over the
// separation table, and where each wafer goes.
//
// The robot library's cassette map is fixed today (every slot but 2 and 21
// occupied), so a return cassette without a free slot cannot be set up and
// RETURN_NO_EMPTY_SLOT is not reachable here; three wafers found make the
// free slots too few.

#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "OneStepCommonFunc.h"
#include "SimAligner.h"
#include "SimRobot.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using flowtest::AxisTargets;
using flowtest::ExecuteLine;
using flowtest::ExecuteLines;
using flowtest::OutputWrites;
using Lines = std::vector<std::string>;
using Requests = QList<QByteArray>;

namespace {

constexpr int kBare = WAFER_KIND_BARE;  // what the sample cassette sensors show
const char kFinderCheck[] = "$1CS8";

// The separation table's pressure, whatever its vacuum does.
void SetTablePressure(int value)
{
    gtssim::PlantRule rule;
    rule.target = {gtssim::PointKind::AnalogInput, IO_STATION, ANALOG_CH_1};
    rule.value = value;
    gtssim::AddRule(rule);
}

// The head holds a glass: all four cups suck, and the glass-put check is clear.
void HoldGlass()
{
    for (int bit : {DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_3, DO_CORNER_VACUUM_4})
        gtssim::SetPoint({gtssim::PointKind::DigitalOutput, IO_STATION, bit}, 1);
    MachineRig::SetDigitalInput(DI_PUT_GLASS_PAPER, 0);
}

// The robot lines that bring a wafer lying on the aligner into a slot of the
// return cassette: back onto the robot, then the put at station 3.
const Lines kAlignerToCassette = {"$1G4", "$1G15", "$1G4", "$1G13"};

}  // namespace

TEST(OneKeyReturn, NothingInsideTheMachineMovesNothing)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    EXPECT_EQ(OneStepCommonFunc::getInstance()->ReturnAllWafer(), RETURN_NO_WAFER);
    EXPECT_EQ(rig.Robot().Commands(), Lines({kFinderCheck}));
    EXPECT_TRUE(AxisTargets().empty());
    EXPECT_TRUE(OutputWrites().empty());
    EXPECT_TRUE(rig.Log().empty());
}

TEST(OneKeyReturn, AWaferAtTheAlignmentStationGoesIntoTheFirstFreeSlot)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    struct Row {
        const char *where;
        bool onFinder;
        int ringInput;
    };
    // The finder is asked first; the ring station's input only without a
    // wafer on the finder. Both are aligned as the cassette's kind.
    for (const Row &row : {Row{"finder", true, 1}, Row{"ring station", false, 1}}) {
        SCOPED_TRACE(row.where);
        rig.Robot().SetWaferOnFinder(row.onFinder);
        rig.SetDigitalInput(DI_ALIGN_RING_WAFER, row.ringInput);
        rig.ClearRecords();
        EXPECT_EQ(OneStepCommonFunc::getInstance()->ReturnAllWafer(), RETURN_OK);
        Lines robot = {kFinderCheck};
        robot.insert(robot.end(), kAlignerToCassette.begin(), kAlignerToCassette.end());
        EXPECT_EQ(rig.Robot().Commands(), robot);
        EXPECT_EQ(rig.Aligner().requests(), Requests({"#1G17\r"}));
        // The put into the return cassette is a direct robot call: no line.
        EXPECT_EQ(ExecuteLines(rig.LogTexts()), Lines({ExecuteLine(-1, kBare, POS_NOT_SET, CMD_DO_ALIGN, true),
                                            ExecuteLine(1, kBare, POS_JEL_BARE, CMD_ALIGN_TO_JEL, true)}));
    }
}

TEST(OneKeyReturn, TableWafersGoThroughTheAlignerIntoTheFreeSlotsInTurn)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (3, 8, 1), (5, 7, 1);"));

    EXPECT_EQ(OneStepCommonFunc::getInstance()->ReturnAllWafer(), RETURN_OK);
    // Cleaning table first (as the database lists it), then the separation
    // table; each through the bare wafers' aligner into slots 2 and 21.
    Lines robot = {kFinderCheck};
    for (const char *table : {"$1G18", "$1G17"}) {
        robot.insert(robot.end(), {"$1G4", table, "$1G4", "$1G15"});
        robot.insert(robot.end(), kAlignerToCassette.begin(), kAlignerToCassette.end());
    }
    EXPECT_EQ(rig.Robot().Commands(), robot);
    EXPECT_EQ(rig.Aligner().requests(), Requests({"#1G12\r", "#1G17\r", "#1G12\r", "#1G17\r"}));
    const Lines fromAligner = {ExecuteLine(1, kBare, POS_ALIGN_BARE, CMD_JEL_TO_ALIGN, true),
                               ExecuteLine(-1, kBare, POS_NOT_SET, CMD_DO_ALIGN, true),
                               ExecuteLine(1, kBare, POS_JEL_BARE, CMD_ALIGN_TO_JEL, true)};
    Lines expected = {ExecuteLine(3, kBare, POS_NOT_SET, CMD_CLEAN_PT_PREPARE, true),
                      ExecuteLine(3, kBare, POS_JEL_BARE, CMD_CLEAN_TO_JEL, true)};
    expected.insert(expected.end(), fromAligner.begin(), fromAligner.end());
    expected.push_back(ExecuteLine(5, kBare, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD, true));
    expected.push_back(ExecuteLine(5, kBare, POS_JEL_BARE, CMD_SAPARATE_TO_JEL, true));
    expected.insert(expected.end(), fromAligner.begin(), fromAligner.end());
    EXPECT_EQ(ExecuteLines(rig.LogTexts()), expected);
    // The robot's takes forgot both wafers' records.
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT count(*) FROM WaferPos;")), QStringLiteral("0"));
}

TEST(OneKeyReturn, MoreWafersThanFreeSlotsReturnsThoseBeforeTheShortage)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Robot().SetWaferOnFinder(true);
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (4, 6, 1), (9, 8, 1);"));

    EXPECT_EQ(OneStepCommonFunc::getInstance()->ReturnAllWafer(), RETURN_SLOT_NOT_ENOUGH);
    // The finder's wafer into slot 2, the laser table's into slot 21; the
    // cleaning table's stays.
    Lines robot = {kFinderCheck};
    robot.insert(robot.end(), kAlignerToCassette.begin(), kAlignerToCassette.end());
    robot.insert(robot.end(), {"$1G4", "$1G16", "$1G4", "$1G15"});
    robot.insert(robot.end(), kAlignerToCassette.begin(), kAlignerToCassette.end());
    EXPECT_EQ(rig.Robot().Commands(), robot);
    // The laser table went to its load position first.
    EXPECT_EQ(AxisTargets(), (std::vector<std::pair<int, int>>{{AXIS_X, 10000}, {AXIS_Y, 10000}}));
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT slot, waferPos FROM WaferPos;")), QStringLiteral("9|8"));
}

TEST(OneKeyReturn, AGlassStillHeldIsPutDownFirstOnlyAboveThePressureCheck)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (4, 7, 1);"));
    HoldGlass();

    struct Row {
        int pressure;
        bool glassPut;
    };
    for (const Row &row : {Row{SAPARATE_PRESSURE_CHECK, false}, Row{SAPARATE_PRESSURE_CHECK + 1, true}}) {
        SCOPED_TRACE(row.pressure);
        SetTablePressure(row.pressure);
        rig.SetAxisMm(AXIS_SAPARATE_Z, 0.0);
        rig.Sql(QStringLiteral("DELETE FROM WaferPos; INSERT INTO WaferPos VALUES (4, 7, 1);"));
        rig.ClearRecords();
        EXPECT_EQ(OneStepCommonFunc::getInstance()->ReturnAllWafer(), RETURN_OK);
        const Lines lines = ExecuteLines(rig.LogTexts());
        ASSERT_GE(lines.size(), 2u);
        if (row.glassPut) {
            EXPECT_EQ(lines[0], ExecuteLine(-1, -1, POS_NOT_SET, CMD_MOVE_TO_PUT_GLASS, true));
            // The glass of the slot recorded on the table, at that slot's level.
            EXPECT_EQ(lines[1], ExecuteLine(4, -1, POS_NOT_SET, CMD_PUT_GLASS, true));
            EXPECT_EQ(lines[2], ExecuteLine(4, kBare, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD, true));
        } else {
            EXPECT_EQ(lines[0], ExecuteLine(4, kBare, POS_NOT_SET, CMD_PREV_SAPARATE_LOAD, true));
        }
        HoldGlass();
    }

    // A glass that cannot be put down stops the return before the robot moves.
    SetTablePressure(SAPARATE_PRESSURE_CHECK + 1);
    rig.SetDigitalInput(DI_PUT_GLASS_PAPER, 1);
    rig.Sql(QStringLiteral("DELETE FROM WaferPos; INSERT INTO WaferPos VALUES (4, 7, 1);"));
    rig.ClearRecords();
    EXPECT_EQ(OneStepCommonFunc::getInstance()->ReturnAllWafer(), RETURN_ERROR);
    EXPECT_EQ(rig.Robot().Commands(), Lines({kFinderCheck}));
    EXPECT_EQ(ExecuteLines(rig.LogTexts()).back(), ExecuteLine(4, -1, POS_NOT_SET, CMD_PUT_GLASS, false));
}

TEST(OneKeyReturn, AFailedStepOrADisabledRunEndsWithAnError)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (4, 6, 1), (9, 8, 1);"));

    // The take from the laser table fails: nothing after it runs.
    rig.Robot().SetErrorFor("$1G16");
    EXPECT_EQ(OneStepCommonFunc::getInstance()->ReturnAllWafer(), RETURN_ERROR);
    EXPECT_EQ(rig.Robot().Commands(), Lines({kFinderCheck, "$1G4", "$1G16"}));
    EXPECT_EQ(ExecuteLines(rig.LogTexts()).back(), ExecuteLine(4, kBare, POS_NOT_SET, CMD_PT_TO_JEL, false));
    EXPECT_EQ(rig.Sql(QStringLiteral("SELECT count(*) FROM WaferPos;")), QStringLiteral("2"));

    // With the run disabled every command step is refused; only the finder
    // check, a direct call, reaches the robot.
    rig.Robot().ClearErrorsAndReplies();
    GlobalDataCenter::getInstance()->m_isRunEnable = false;
    rig.ClearRecords();
    EXPECT_EQ(OneStepCommonFunc::getInstance()->ReturnAllWafer(), RETURN_ERROR);
    EXPECT_EQ(rig.Robot().Commands(), Lines({kFinderCheck}));
    EXPECT_TRUE(gtssim::JournalOf("GTN_SetPos").empty());
    EXPECT_TRUE(rig.Log().empty());
}
