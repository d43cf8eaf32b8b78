// The simulated machine's scenario (sim/machine/scenario.ini) must be wired
// to the stations and points the core names: every input the flow reads has
// the value a good run needs at rest, and every output feeds exactly the
// inputs the flow expects it to.
#include "GlobalDefine.h"
#include "ReadConfigFile.h"
#include "TestHome.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using gtssim::Point;
using gtssim::PointKind;

// This helper and the two below fix the station to IO_STATION, so callers pass just a point
// number. A point on another station has to be built by hand, as the last test does for its analog
// outputs.
Point DigitalIn(uint16_t point)
{
    return Point{PointKind::DigitalInput, IO_STATION, point};
}

Point DigitalOut(uint16_t point)
{
    return Point{PointKind::DigitalOutput, IO_STATION, point};
}

Point AnalogIn(uint16_t point)
{
    return Point{PointKind::AnalogInput, IO_STATION, point};
}

// The kind's enum value indexes the array, so the four prefixes must stay in the order of
// PointKind. The text is both the map key in Inputs() and the label in failure messages: analog
// input 2 of station 1 becomes "ai 1 2".
std::string Name(const Point &p)
{
    const char *kinds[] = {"di", "do", "ai", "ao"};
    return std::string(kinds[static_cast<int>(p.kind)]) + " " + std::to_string(p.station) + " "
           + std::to_string(p.index);
}

class SampleMachine : public ::testing::Test
{
protected:
    // The simulator's state is shared by the whole process, hence the reset before the load. A
    // scenario that fails to load is a fatal failure here, so the test body is then skipped.
    void SetUp() override
    {
        gtssim::Reset();
        std::string error;
        ASSERT_TRUE(gtssim::LoadScenario(QStringLiteral(ZZ_SAMPLE_HOME "/../scenario.ini").toStdString(), &error))
            << error;
    }

    void TearDown() override { gtssim::Reset(); }

    // Every input of every station as the flow would read it now.
    static std::map<std::string, int> Inputs()
    {
        // Reading all stations, not just IO_STATION, lets a comparison show an output that is
        // wired to an input somewhere else.
        std::map<std::string, int> inputs;
        for (int station = 0; station < gtssim::kStationCount; ++station) {
            for (int i = 0; i < gtssim::kDigitalPoints; ++i) {
                const Point p{PointKind::DigitalInput, station, i};
                inputs[Name(p)] = gtssim::GetPoint(p);
            }
            for (int i = 0; i < gtssim::kAnalogChannels; ++i) {
                const Point p{PointKind::AnalogInput, station, i};
                inputs[Name(p)] = gtssim::GetPoint(p);
            }
        }
        return inputs;
    }

    // The inputs that differ between two readings.
    static std::map<std::string, std::pair<int, int>> Changed(const std::map<std::string, int> &before,
                                                             const std::map<std::string, int> &after)
    {
        // Both maps must hold the same keys, since at() throws on a missing one; two results of
        // Inputs() do. Each entry pairs the old value with the new one.
        std::map<std::string, std::pair<int, int>> changed;
        for (const auto &in : after) {
            if (before.at(in.first) != in.second)
                changed[in.first] = {before.at(in.first), in.second};
        }
        return changed;
    }
};

TEST_F(SampleMachine, InputsAtRestAreThoseOfAGoodRunWithBareWafers)
{
    // Sensors 1-2 and 6-7 see an iron ring, 3-5 and 8-10 a bare wafer.
    const std::vector<std::pair<uint16_t, int>> expected = {
        {DI_CASS_SENSOR_1, 0},    {DI_CASS_SENSOR_2, 0},  {DI_CASS_SENSOR_3, 1}, {DI_CASS_SENSOR_4, 1},
        {DI_CASS_SENSOR_5, 1},    {DI_CASS_SENSOR_6, 0},  {DI_CASS_SENSOR_7, 0}, {DI_CASS_SENSOR_8, 1},
        {DI_CASS_SENSOR_9, 1},    {DI_CASS_SENSOR_10, 1},
        {DI_ALIGN_RING_WAFER, 0},  // no ring wafer waits at its alignment station
        {DI_PAPER_EXIST, 1},       // the paper stack has paper
        {DI_PUT_GLASS_PAPER, 0},   // 1 would fail every glass put
    };
    for (const auto &e : expected)
        EXPECT_EQ(gtssim::GetPoint(DigitalIn(e.first)), e.second) << Name(DigitalIn(e.first));

    // Nothing sucks, so neither vacuum nor pressure shows.
    EXPECT_LT(gtssim::GetPoint(AnalogIn(AI_NEGATIVE_PRESSURE)), NEGATIVE_PRESSURE_MIN);
    EXPECT_LE(gtssim::GetPoint(AnalogIn(ANALOG_CH_1)), SAPARATE_PRESSURE_CHECK);

    // No other digital input of the station is on: the core reads only these.
    std::vector<uint16_t> named;
    // Every point in the table above is exempt from the zero check below, so a sensor added there
    // needs its rest value stated.
    for (const auto &e : expected)
        named.push_back(e.first);
    for (uint16_t i = 0; i < gtssim::kDigitalPoints; ++i) {
        if (std::find(named.begin(), named.end(), i) == named.end()) {
            EXPECT_EQ(gtssim::GetPoint(DigitalIn(i)), 0) << Name(DigitalIn(i));
        }
    }
}

TEST_F(SampleMachine, EachOutputFeedsOnlyTheInputsTheFlowReads)
{
    struct Case {
        const char *what;
        std::vector<uint16_t> outputs;
        // An empty list means that no input at all may change.
        std::vector<uint16_t> raised;  // analog inputs that rise past their thresholds
    };
    // The four rows with three cups leave out each cup in turn, so a scenario that shows vacuum
    // with any one cup missing fails.
    const std::vector<Case> cases = {
        {"laser table vacuum", {DO_PT_VACUUM}, {}},
        {"ring alignment station", {DO_ALIGN_RING}, {}},
        {"paper suction", {DO_PAPER_SUCTION}, {}},
        {"separation table vacuum", {DO_SAPARATE_PT_VACUUM}, {ANALOG_CH_1}},
        {"three corner cups", {DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_3}, {}},
        {"three corner cups", {DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_4}, {}},
        {"three corner cups", {DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_3, DO_CORNER_VACUUM_4}, {}},
        {"three corner cups", {DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_3, DO_CORNER_VACUUM_4}, {}},
        {"four corner cups",
         {DO_CORNER_VACUUM_1, DO_CORNER_VACUUM_2, DO_CORNER_VACUUM_3, DO_CORNER_VACUUM_4},
         {AI_NEGATIVE_PRESSURE}},
    };
    const std::map<uint16_t, int> thresholds = {{ANALOG_CH_1, SAPARATE_PRESSURE_CHECK},
                                                {AI_NEGATIVE_PRESSURE, NEGATIVE_PRESSURE_MIN}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one machine, so each takes its own baseline and must return to it before
        // the next begins.
        const auto before = Inputs();
        for (uint16_t out : c.outputs)
            ASSERT_TRUE(gtssim::SetPoint(DigitalOut(out), 1));
        const auto changed = Changed(before, Inputs());
        // The names are compared in order, and the changed ones come sorted as text from a map. A
        // case raising several inputs must list them in that order, where "ai 1 10" precedes "ai 1
        // 2".
        std::vector<std::string> expectedChanged;
        for (uint16_t in : c.raised)
            expectedChanged.push_back(Name(AnalogIn(in)));
        std::vector<std::string> changedNames;
        for (const auto &ch : changed)
            changedNames.push_back(ch.first);
        EXPECT_EQ(changedNames, expectedChanged);
        // A changed name proves only that the value moved; this checks that it reached the level
        // in thresholds. A raised input without an entry there makes at() throw.
        for (uint16_t in : c.raised)
            EXPECT_GE(gtssim::GetPoint(AnalogIn(in)), thresholds.at(in)) << Name(AnalogIn(in));
        for (uint16_t out : c.outputs)
            ASSERT_TRUE(gtssim::SetPoint(DigitalOut(out), 0));
        EXPECT_TRUE(Changed(before, Inputs()).empty()) << "back at rest";
    }
}

// The recipe's limit and the scenario's force curve come from separate files, and this test fails
// if they stop fitting each other.
TEST_F(SampleMachine, PullingForceFollowsTheSeparationLiftAgainstTheRecipesLimit)
{
    TestHome home;
    // The files must be in place before the configuration is read from them.
    home.CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
    ReadConfigFile config;
    config.ReadAllConfig();
    config.ReadAllRecipe();
    ASSERT_EQ(config.GetRecipeList().size(), 1u);
    const double limit = config.GetRecipeList().front().forceThreshold;
    // Axis numbers start at 1 and list indexes at 0.
    const Axis lift = config.GetConfig().m_axisList.at(static_cast<size_t>(AXIS_SAPARATE_Z - 1));

    // At the lift's home the glass is not pulled; far up it holds fast.
    EXPECT_LT(gtssim::GetPoint(AnalogIn(AI_SAPARATE_FORCE)), limit);
    const auto atHome = Inputs();
    // The simulator takes pulses, so the limit is scaled by pulseTo1mm. With a limit of 100 and
    // 1000 pulses per mm the lift goes to 99000, just inside the soft limit.
    gtssim::SetAxisPosition(AXIS_SAPARATE_Z, lift.positiveLimit * lift.pulseTo1mm * 0.99);
    EXPECT_GT(gtssim::GetPoint(AnalogIn(AI_SAPARATE_FORCE)), limit);
    EXPECT_EQ(Changed(atHome, Inputs()).size(), 1u) << "the lift moves only the force input";

    // No other axis pulls.
    gtssim::SetAxisPosition(AXIS_SAPARATE_Z, 0);
    // The lift is back at 0 first because atHome, taken there, serves as the baseline for the
    // other eight axes too.
    for (int32_t axis : {AXIS_X, AXIS_Y, AXIS_Z, AXIS_REGULAR, AXIS_PUSH_PIN, AXIS_SAPARATE_Y, AXIS_SAPARATE_PAPER_Z,
                         AXIS_SAPARATE_GLASS_Z}) {
        SCOPED_TRACE(axis);
        gtssim::SetAxisPosition(axis, 400000);
        EXPECT_TRUE(Changed(atHome, Inputs()).empty());
        // Returning each axis to 0 keeps its effect from being blamed on the next one.
        gtssim::SetAxisPosition(axis, 0);
    }
}

// ANALOG_CH_1 is also the number of the separation table's pressure input on IO_STATION, so only
// kind and station keep this output apart from it.
TEST_F(SampleMachine, InitialisationAnalogOutputsSitOnTheirOwnStation)
{
    EXPECT_NE(IO_STATION_AO, IO_STATION);
    const auto before = Inputs();
    for (uint16_t channel : {ANALOG_CH_1, ANALOG_CH_2, ANALOG_CH_3})
        ASSERT_TRUE(gtssim::SetPoint(Point{PointKind::AnalogOutput, IO_STATION_AO, channel}, 18000));
    EXPECT_TRUE(Changed(before, Inputs()).empty()) << "they feed no input the flow reads";
}

} // namespace
