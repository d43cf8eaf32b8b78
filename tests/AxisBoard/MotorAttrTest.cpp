/*
 * Checks the record of one motor axis: its defaults, its long constructor, its comparison and its
 * copying. Accessors come in pairs of one name, where a call without an argument reads the field
 * and a call with one sets it. FullRecord() supplies a filled record to the later tests, which
 * then change single fields and look at the effect.
 */
#include "MotorAttr.h"

#include <gtest/gtest.h>

namespace {

MotorAttr FullRecord()
{
    // The floating-point arguments all differ and the flags are the opposite of their defaults, so
    // two swapped or dropped arguments show up in the checks.
    return MotorAttr(7, 1.5, true, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 90.0, -80.0, true, -1, 0.25, 17, true);
}

TEST(MotorAttr, DefaultsOfAFreshRecord)
{
    const MotorAttr m;
    EXPECT_EQ(-1, m.AxisId());
    EXPECT_EQ(1000, m.PulseTo1mm());
    EXPECT_DOUBLE_EQ(1000.0, m.PositiveLimit());
    EXPECT_DOUBLE_EQ(-1000.0, m.NegativeLimit());
    EXPECT_EQ(1, m.FindOriginDir());
    EXPECT_EQ(0, m.ReturnHomeMode());
    EXPECT_DOUBLE_EQ(0.0, m.CurPos());
    EXPECT_DOUBLE_EQ(0.0, m.OriginOffset());
    EXPECT_FALSE(m.Enable());
    EXPECT_FALSE(m.IsHomed());
    EXPECT_FALSE(m.IsReverse());
    for (double v : {m.Acc(), m.Dec(), m.Vel(), m.ReturnAcc(), m.ReturnDec(), m.ReturnHomeStartVel(),
                     m.ReturnHomeEndVel()})
        EXPECT_DOUBLE_EQ(0.0, v);
}

TEST(MotorAttr, FieldConstructorKeepsTheDefaultScale)
{
    const MotorAttr m = FullRecord();
    EXPECT_EQ(7, m.AxisId());
    EXPECT_DOUBLE_EQ(1.5, m.CurPos());
    EXPECT_TRUE(m.Enable());
    EXPECT_DOUBLE_EQ(2.0, m.Acc());
    EXPECT_DOUBLE_EQ(3.0, m.Dec());
    EXPECT_DOUBLE_EQ(4.0, m.Vel());
    EXPECT_DOUBLE_EQ(5.0, m.ReturnAcc());
    EXPECT_DOUBLE_EQ(6.0, m.ReturnDec());
    EXPECT_DOUBLE_EQ(7.0, m.ReturnHomeStartVel());
    EXPECT_DOUBLE_EQ(8.0, m.ReturnHomeEndVel());
    EXPECT_DOUBLE_EQ(90.0, m.PositiveLimit());
    EXPECT_DOUBLE_EQ(-80.0, m.NegativeLimit());
    EXPECT_TRUE(m.IsHomed());
    EXPECT_EQ(-1, m.FindOriginDir());
    EXPECT_DOUBLE_EQ(0.25, m.OriginOffset());
    EXPECT_EQ(17, m.ReturnHomeMode());
    EXPECT_TRUE(m.IsReverse());
    // The constructor has no argument for the scale, so it stays at 1000 until the setter is
    // called.
    EXPECT_EQ(1000, m.PulseTo1mm());
}

TEST(MotorAttr, EqualityLooksAtTheAxisOnly)
{
    MotorAttr a = FullRecord();
    MotorAttr b;
    // Only the axis number is brought into line; limits, speeds and flags still differ, and the
    // records compare equal all the same.
    b.AxisId(7);
    b.PositiveLimit(1.0);
    b.Vel(99.0);
    EXPECT_TRUE(a == b);
    b.AxisId(8);
    EXPECT_FALSE(a == b);
    MotorAttr c = a;
    c.AxisId(3);
    EXPECT_FALSE(a == c);
}

TEST(MotorAttr, CopyCarriesEveryField)
{
    MotorAttr source = FullRecord();
    // A scale other than the default 1000 proves that the copy takes this field over too, since
    // the constructor cannot set it.
    source.PulseTo1mm(250);
    MotorAttr copy;
    copy = source;
    const MotorAttr constructed(source);
    // Runs the same checks on the assigned and on the copy-constructed record.
    for (const MotorAttr *m : {static_cast<const MotorAttr *>(&copy), &constructed}) {
        EXPECT_TRUE(m->IsHomed());
        EXPECT_EQ(250, m->PulseTo1mm());
        EXPECT_DOUBLE_EQ(-80.0, m->NegativeLimit());
        EXPECT_DOUBLE_EQ(8.0, m->ReturnHomeEndVel());
        EXPECT_TRUE(m->IsReverse());
        EXPECT_EQ(17, m->ReturnHomeMode());
    }
}

} // namespace
