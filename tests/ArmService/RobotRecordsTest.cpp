/*
 * Checks the default values of the robot records and what survives when they are copied, moved or
 * assigned. Construction and assignment differ for a point: building one from another leaves z at
 * 0, while assigning carries z across. Records that contain a point follow the same rule, so their
 * tests expect z to vanish or stay depending on the operation. The command record has no such
 * exception and must bring all its fields through.
 */
#include <gtest/gtest.h>

#include <utility>

#include "RobotRecords.h"

namespace {

CPointXYZ Point(double x, double y, double z)
{
    CPointXYZ p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

void ExpectPoint(const CPointXYZ &p, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.z, z);
}

} // namespace

TEST(RobotRecords, PointCopyDropsZAssignmentKeepsIt)
{
    CPointXYZ fresh;
    ExpectPoint(fresh, 0, 0, 0);

    CPointXYZ source = Point(3, 4, 5);
    CPointXYZ copied(source);
    ExpectPoint(copied, 3, 4, 0);

    CPointXYZ assigned;
    assigned = source;
    ExpectPoint(assigned, 3, 4, 5);
}

TEST(RobotRecords, DataPointCarriesThePointRules)
{
    CDataPoint source;
    source.point = Point(3, 4, 5);
    source.flag = true;

    CDataPoint copied(source);
    ExpectPoint(copied.point, 3, 4, 0);
    EXPECT_TRUE(copied.flag);

    CDataPoint tempPoint(source);
    // tempPoint already lost its z when it was copied from source, so 0 is what the move has to
    // work with.
    CDataPoint moved(std::move(tempPoint));
    ExpectPoint(moved.point, 3, 4, 0);
    EXPECT_TRUE(moved.flag);

    CDataPoint assigned;
    assigned = source;
    ExpectPoint(assigned.point, 3, 4, 5);
    EXPECT_TRUE(assigned.flag);

    CDataPoint moveAssigned;
    CDataPoint temp(source);
    // The copy on the line above dropped z. It is set again so that the check can tell whether
    // move assignment keeps it.
    temp.point = Point(3, 4, 5);
    moveAssigned = std::move(temp);
    ExpectPoint(moveAssigned.point, 3, 4, 5);
    EXPECT_TRUE(moveAssigned.flag);
}

TEST(RobotRecords, FontSizeScaleDefaultsAndCopies)
{
    CFontSizeScale fresh;
    EXPECT_EQ(fresh.text, CString(L"A"));
    // The scale starts at 1, not at the 0 of a plain point; z stays 0.
    ExpectPoint(fresh.scale, 1.0, 1.0, 0.0);

    CFontSizeScale source;
    source.text = L"字";
    source.scale = Point(2, 3, 4);

    CFontSizeScale copied(source);
    EXPECT_EQ(copied.text, CString(L"字"));
    ExpectPoint(copied.scale, 2, 3, 0);

    CFontSizeScale assigned;
    assigned = source;
    EXPECT_EQ(assigned.text, CString(L"字"));
    ExpectPoint(assigned.scale, 2, 3, 4);

    CFontSizeScale moveAssigned;
    moveAssigned = CFontSizeScale(source);
    EXPECT_EQ(moveAssigned.text, CString(L"字"));
    ExpectPoint(moveAssigned.scale, 2, 3, 0); // the temporary was copy-constructed
}

TEST(RobotRecords, CommandRecordDefaultsAndFullCopy)
{
    CRobotCmdInfo fresh;
    EXPECT_EQ(fresh.timeout, 1);
    EXPECT_EQ(fresh.selector, 0);
    EXPECT_EQ(fresh.waitMode, 0);
    EXPECT_EQ(fresh.variant, -1);
    EXPECT_TRUE(fresh.parameter.empty());
    EXPECT_TRUE(fresh.command.empty());
    EXPECT_TRUE(fresh.error.empty());
    EXPECT_TRUE(fresh.reply.empty());

    // These values differ from the defaults checked above, such as timeout 60 against 1 and
    // variant 1 against -1, so a field left out of a copy shows up.
    CRobotCmdInfo source;
    source.cmdType = 34;
    source.fromStation = 3;
    source.toStation = 1;
    source.position = 6;
    source.slot = 7;
    source.parameter = "down";
    source.command = "$1G16";
    source.error = "err";
    source.reply = ">";
    source.timeout = 60;
    source.selector = 2;
    source.waitMode = 2;
    source.variant = 1;
    source.secondVariant = 0;

    // Compares with literals and not with source, so a copy that damaged its source could not hide
    // it.
    auto expectSame = [&](const CRobotCmdInfo &c) {
        EXPECT_EQ(c.cmdType, 34);
        EXPECT_EQ(c.fromStation, 3);
        EXPECT_EQ(c.toStation, 1);
        EXPECT_EQ(c.position, 6);
        EXPECT_EQ(c.slot, 7);
        EXPECT_EQ(c.parameter, "down");
        EXPECT_EQ(c.command, "$1G16");
        EXPECT_EQ(c.error, "err");
        EXPECT_EQ(c.reply, ">");
        EXPECT_EQ(c.timeout, 60);
        EXPECT_EQ(c.selector, 2);
        EXPECT_EQ(c.waitMode, 2);
        EXPECT_EQ(c.variant, 1);
        EXPECT_EQ(c.secondVariant, 0);
    };

    CRobotCmdInfo copied(source);
    expectSame(copied);
    CRobotCmdInfo assigned;
    assigned = source;
    expectSame(assigned);
    CRobotCmdInfo temp(source);
    CRobotCmdInfo moved(std::move(temp));
    expectSame(moved);
    CRobotCmdInfo moveAssigned;
    moveAssigned = CRobotCmdInfo(source);
    expectSame(moveAssigned);
    const CRobotCmdInfo &alias = assigned;
    // Self-assignment through a reference: the record must come out unchanged, its strings
    // included.
    assigned = alias;
    expectSame(assigned);
}
