// The cassette's wafer kind from the two sensor groups, and the cassette
// map handed through from the robot library.

#include "MachineRig.h"

#include "CassMappingManage.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "SimRobot.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

const std::array<uint16_t, 10> kSensors = {DI_CASS_SENSOR_1, DI_CASS_SENSOR_2, DI_CASS_SENSOR_3, DI_CASS_SENSOR_4,
                                           DI_CASS_SENSOR_5, DI_CASS_SENSOR_6, DI_CASS_SENSOR_7, DI_CASS_SENSOR_8,
                                           DI_CASS_SENSOR_9, DI_CASS_SENSOR_10};

}  // namespace

TEST(CassMappingManage, WaferKindFromTheTwoSensorGroups)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    // Per group: two ring sensors, then three bare sensors.
    struct Row {
        const char *sensors;  // ten readings, group A then group B
        int kind;
    };
    const std::vector<Row> rows = {
        {"11000 11000", WAFER_KIND_RING},
        {"11111 11111", WAFER_KIND_RING},  // ring sensors decide first
        {"11010 11001", WAFER_KIND_RING},
        {"00111 00111", WAFER_KIND_BARE},
        {"10111 01111", WAFER_KIND_BARE},  // one ring sensor is not a ring
        {"11000 00111", WAFER_KIND_MISMATCH},
        {"00111 11000", WAFER_KIND_MISMATCH},
        {"00110 00111", WAFER_KIND_MISMATCH},  // two of three bare sensors
        {"00000 00000", WAFER_KIND_MISMATCH},
    };
    CassMappingManage cass;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sensors);
        std::size_t i = 0;
        for (const char *c = row.sensors; *c; ++c) {
            if (*c != ' ')
                rig.SetDigitalInput(kSensors[i++], *c - '0');
        }
        ASSERT_EQ(i, kSensors.size());
        EXPECT_EQ(cass.GetWaferType(), row.kind);
    }

    // The sample cassette holds bare wafers.
    ASSERT_TRUE(gtssim::LoadScenario(ZZ_MACHINE_SCENARIO, nullptr));
    EXPECT_EQ(cass.GetWaferType(), WAFER_KIND_BARE);
}

TEST(CassMappingManage, BeforeTheFirstInitialisationTheKindIsUndeterminedWithoutAnyRead)
{
    MachineRig::Options options;
    options.initialise = false;
    MachineRig rig(options);
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    CassMappingManage cass;
    EXPECT_EQ(cass.GetWaferType(), WAFER_KIND_MISMATCH);
    EXPECT_EQ(cass.GetCassWaferType(IO_STATION, DI_CASS_SENSOR_1, DI_CASS_SENSOR_2, DI_CASS_SENSOR_3,
                                    DI_CASS_SENSOR_4, DI_CASS_SENSOR_5),
              WAFER_KIND_MISMATCH);
    EXPECT_TRUE(gtssim::Journal().empty());
}

TEST(CassMappingManage, MapComesFromTheRobotLibraryUnchanged)
{
    MachineRig rig;
    ASSERT_TRUE(rig.Ready()) << rig.Problems();

    std::vector<char> expected;
    ASSERT_TRUE(GlobalObjCenter::getInstance()->m_jelRobotExportManage.MappingCass(POS_CASS_1, expected));
    std::vector<char> map(3, 7);
    CassMappingManage cass;
    EXPECT_TRUE(cass.MappingCass(POS_CASS_1, map));
    EXPECT_EQ(map, expected);
    ASSERT_EQ(map.size(), static_cast<std::size_t>(CASS_SLOT_COUNT));
    EXPECT_EQ(map[1], 0);
    EXPECT_EQ(map[20], 0);
}
