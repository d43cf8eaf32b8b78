// The axis writer that takes its group apart from the record, as the
// parameter page saves an axis into the group it was read from.

#include "ReadConfigFile.h"
#include "TestHome.h"

#include <gtest/gtest.h>

namespace {

// The name matches no group in the file, so the write can reach axisY only through the group
// argument.
Axis Renamed()
{
    Axis axis;
    axis.name = "Y轴";
    axis.id = 42;  // never written
    axis.workAcc = 3.5;
    axis.homeModel = 19;
    axis.pulseTo1mm = 2500;
    return axis;
}

}  // namespace

TEST(AxisGroupWriter, GroupsInListOrder)
{
    EXPECT_EQ(ReadConfigFile::AxisGroup(0), QStringLiteral("axisX"));
    EXPECT_EQ(ReadConfigFile::AxisGroup(1), QStringLiteral("axisY"));
    EXPECT_EQ(ReadConfigFile::AxisGroup(8), QStringLiteral("axisSaparateGlassZ"));
    // Nine groups, index 0 to 8; an index just outside either end gives an empty string, not a
    // neighbour.
    EXPECT_TRUE(ReadConfigFile::AxisGroup(-1).isEmpty());
    EXPECT_TRUE(ReadConfigFile::AxisGroup(9).isEmpty());
}

TEST(AxisGroupWriter, WritesTheGivenGroupWhateverTheNameAndReReads)
{
    TestHome home;
    // homeModel and pulseTo1mm are absent here, so finding them later shows that the writer adds
    // keys the group lacked.
    home.WriteFile("/config/axis.ini", "[axisY]\nname=axisY\nid=2\nworkAcc=1\n");
    ReadConfigFile config;
    config.ReadAllConfig();

    EXPECT_TRUE(config.WriteAxisParam(QStringLiteral("axisY"), Renamed()));
    const auto keys = home.ReadKeys("/config/axis.ini");
    EXPECT_EQ(keys.at("axisY/workAcc"), QStringLiteral("3.5"));
    EXPECT_EQ(keys.at("axisY/homeModel"), QStringLiteral("19"));
    EXPECT_EQ(keys.at("axisY/pulseTo1mm"), QStringLiteral("2500"));
    // The record carries 42, but the file keeps its own id.
    EXPECT_EQ(keys.at("axisY/id"), QStringLiteral("2"));
    for (const auto &kv : keys)
        EXPECT_TRUE(kv.first.startsWith(QStringLiteral("axisY/"))) << kv.first.toStdString();

    // Read without another ReadAllConfig, so the new values must come from the re-read inside the
    // writer. Index 1 is axisY.
    const Axis read = config.GetConfig().m_axisList[1];
    EXPECT_EQ(read.name, "Y轴");
    EXPECT_EQ(read.workAcc, 3.5);
    EXPECT_EQ(read.id, 2);
}

TEST(AxisGroupWriter, NoGroupOrNoNameWritesNothing)
{
    TestHome home;
    ReadConfigFile config;
    Axis nameless = Renamed();
    nameless.name.clear();
    EXPECT_FALSE(config.WriteAxisParam(QStringLiteral("axisX"), nameless));
    EXPECT_FALSE(config.WriteAxisParam(QString(), Renamed()));
    // This overload gets no group and has only the record's name to go by, so an empty name leaves
    // it nowhere to write.
    EXPECT_FALSE(config.WriteAxisParam(nameless));
    EXPECT_TRUE(home.AllFiles().isEmpty());
}
