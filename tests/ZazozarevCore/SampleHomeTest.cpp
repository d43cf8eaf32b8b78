// The committed program directory of the simulated machine must load and
// must let the flow reach every position it uses.
#include "GlobalDefine.h"
#include "ReadConfigFile.h"
#include "TestHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

const char *const kAxisGroups[] = {
    "axisX", "axisY", "axisZ", "axisRegular", "axisPushPin",
    "axisSaparateY", "axisSaparateZ", "axisSaparatePaperZ", "axisSaparateGlassZ",
};

class SampleHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home.CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
        config.ReadAllConfig();
        config.ReadAllRecipe();
        values = config.GetConfig();
    }

    const Axis &AxisOf(int32_t number) const
    {
        return values.m_axisList.at(static_cast<size_t>(number - 1));
    }

    // The facade's soft-limit veto admits a target only strictly inside.
    void ExpectReachable(int32_t axis, double position, const char *what) const
    {
        const Axis &a = AxisOf(axis);
        EXPECT_GT(position, a.negativeLimit) << what << " on axis " << axis;
        EXPECT_LT(position, a.positiveLimit) << what << " on axis " << axis;
    }

    TestHome home;
    ReadConfigFile config;
    ConfigValues values;
};

TEST_F(SampleHome, AxesCarryTheirCardNumbersAndUsableParameters)
{
    ASSERT_EQ(values.m_axisList.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const Axis &a = values.m_axisList[i];
        EXPECT_EQ(a.id, static_cast<int32_t>(i + 1)) << kAxisGroups[i];
        // The parameter page saves an axis under its name.
        EXPECT_EQ(a.name, kAxisGroups[i]);
        EXPECT_GT(a.pulseTo1mm, 0) << kAxisGroups[i];
        EXPECT_GT(a.workMoveSpeed, 0.0) << kAxisGroups[i];
        EXPECT_GT(a.workAcc, 0.0) << kAxisGroups[i];
        EXPECT_GT(a.workDec, 0.0) << kAxisGroups[i];
        EXPECT_GT(a.homeStartSpeed, 0.0) << kAxisGroups[i];
        EXPECT_GT(a.homeEndSpeed, 0.0) << kAxisGroups[i];
        EXPECT_GT(a.homeAcc, 0.0) << kAxisGroups[i];
        EXPECT_NE(a.homeModel, 0) << kAxisGroups[i];
        // Homing leaves every axis at 0.
        ExpectReachable(a.id, 0.0, "home position");
    }
    EXPECT_EQ(AxisOf(AXIS_X).id, AXIS_X);
    EXPECT_EQ(AxisOf(AXIS_SAPARATE_GLASS_Z).id, AXIS_SAPARATE_GLASS_Z);
}

TEST_F(SampleHome, EveryPositionOfTheFlowLiesInsideTheSoftLimits)
{
    ASSERT_EQ(config.GetRecipeList().size(), 1u);
    const RecipeAttr recipe = config.GetRecipeList().front();
    const SaparatePos &s = values.m_saparatePos;

    ExpectReachable(AXIS_X, values.loadPosX, "load position");
    ExpectReachable(AXIS_Y, values.loadPosY, "load position");
    ExpectReachable(AXIS_X, values.moveToCameraPosX, "camera position");
    ExpectReachable(AXIS_Y, values.moveToCameraPosy, "camera position");
    // Under the laser: camera position plus the mirror offset, with a vision
    // correction of up to 2000 pixels either way.
    const double correction = 2000 * values.m_cameraAttr.onePixelTomm / 1000;
    for (double sign : {-1.0, 1.0}) {
        ExpectReachable(AXIS_X, values.moveToCameraPosX + values.m_mirrorPos.mirrorX + sign * correction, "laser");
        ExpectReachable(AXIS_Y, values.moveToCameraPosy + values.m_mirrorPos.mirrorY + sign * correction, "laser");
    }
    // Ring-wafer alignment station: opens at 300 and 0, pushes to 200.
    ExpectReachable(AXIS_REGULAR, 300.0, "station open");
    ExpectReachable(AXIS_PUSH_PIN, 200.0, "push stroke");

    for (double y : {s.saparateTakePaperAxisY, s.saparatePutGlassAxisY, s.saparatePtAxisY})
        ExpectReachable(AXIS_SAPARATE_Y, y, "separation head Y");
    for (double z : {s.saparateAxisZSafePos, s.saparateTakePaperAxisZ, s.saparatePutGlassAxisZ, s.saparatePtAxisZ,
                     recipe.saparateTFMoveDis})
        ExpectReachable(AXIS_SAPARATE_Z, z, "separation head Z");
    // The safe height is where homing leaves the head, so the first paper
    // step finds it safe.
    EXPECT_NEAR(s.saparateAxisZSafePos, 0.0, 0.1);
    // The pull has a way to go from the table.
    EXPECT_GT(std::abs(recipe.saparateTFMoveDis - s.saparatePtAxisZ), 1.0);

    EXPECT_GT(values.paperThickness, 0.0);
    for (int sheets : {0, 100, 500})
        ExpectReachable(AXIS_SAPARATE_PAPER_Z, sheets * values.paperThickness + s.paperZAxisInitPos, "paper stack");
    for (int slot = 0; slot <= CASS_SLOT_COUNT + 1; ++slot)
        ExpectReachable(AXIS_SAPARATE_GLASS_Z, s.glassAxisZInitPos - slot * recipe.glassThickness, "glass stack");

    // Cylinder strokes fit 16 bits.
    EXPECT_GT(s.transformerMoveDownDis, 0.0);
    EXPECT_LT(s.transformerMoveDownDis, 32768.0);
}

TEST_F(SampleHome, DevicesHaveLoopbackAddressesAndSeparatePorts)
{
    const std::vector<std::pair<QString, int32_t>> peers = {
        {values.m_cameraAttr.IP, values.m_cameraAttr.port},
        {values.m_gazAttr.gazIP, values.m_gazAttr.gazPort},
        {values.m_cleanMachineAttr.cleanMachineIP, values.m_cleanMachineAttr.cleanMachineport},
    };
    std::set<int32_t> tcpPorts;
    for (const auto &peer : peers) {
        EXPECT_EQ(peer.first, QStringLiteral("127.0.0.1"));
        EXPECT_GT(peer.second, 0);
        tcpPorts.insert(peer.second);
    }
    EXPECT_EQ(tcpPorts.size(), peers.size());

    const SerialPortAttr &p = values.m_serialPorts;
    EXPECT_EQ((std::set<int32_t>{p.robotPort, p.cylinderPort, p.laserPort}).size(), 3u);
}

TEST_F(SampleHome, SampleRecipeCanMarkAndSeparate)
{
    const std::vector<RecipeAttr> recipes = config.GetRecipeList();
    ASSERT_EQ(recipes.size(), 1u);
    const RecipeAttr &r = recipes.front();
    EXPECT_FALSE(r.PPID.isEmpty());
    EXPECT_FALSE(r.cameraModuleID.isEmpty());
    // A scan geometry that gives a non-empty chord fill.
    EXPECT_GT(r.scanDiameter, 0.0);
    EXPECT_GT(r.scanLineWidth, 0.0);
    EXPECT_GT(r.layserScanSpacing, 0.0);
    EXPECT_LT(3 * r.scanLineWidth, r.scanDiameter);
    EXPECT_GT(r.workSpeed, 0.0);
    EXPECT_GT(r.emptySpeed, 0.0);
    EXPECT_GT(r.laserFreq, 0.0);
    EXPECT_GT(r.laserPower, 0.0);
    EXPECT_GT(r.forceThreshold, 0.0);
    EXPECT_GT(r.glassThickness, 0.0);
    EXPECT_EQ(r.cassMappingBak.size(), CASS_SLOT_COUNT);
}

}  // namespace
