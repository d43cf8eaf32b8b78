/*
 * Pins down how a point with x, y and z treats its third value, which differs from one operation
 * to the next. Copy construction resets z to zero, assignment takes it over, and the comparison
 * and the arithmetic ignore it. Code that stores points in containers or passes them by value
 * therefore loses z. The cases check the fields directly, with values chosen so that a wrong use
 * of z would show.
 */
#include "Dbxy2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

TEST(Dbxy2, ConstructorsSetMissingValuesToZero)
{
    const Dbxy2 none;
    const Dbxy2 two(1.5, -2.5);
    const Dbxy2 three(1.5, -2.5, 7.0);
    EXPECT_EQ(std::vector<double>({none.x, none.y, none.z}), std::vector<double>({0, 0, 0}));
    EXPECT_EQ(std::vector<double>({two.x, two.y, two.z}), std::vector<double>({1.5, -2.5, 0}));
    EXPECT_EQ(std::vector<double>({three.x, three.y, three.z}), std::vector<double>({1.5, -2.5, 7.0}));
}

TEST(Dbxy2, CopyConstructionDropsZAssignmentKeepsIt)
{
    const Dbxy2 source(1, 2, 5);

    // The copy constructor takes x and y only; z starts again at zero.
    const Dbxy2 copied(source);
    EXPECT_EQ(copied.x, 1);
    EXPECT_EQ(copied.y, 2);
    EXPECT_EQ(copied.z, 0);

    Dbxy2 assigned;
    assigned = source;
    EXPECT_EQ(assigned.z, 5);

    // A move has no operation of its own and behaves like the copy.
    Dbxy2 moveSource(1, 2, 5);
    const Dbxy2 moved(std::move(moveSource));
    EXPECT_EQ(moved.z, 0);
    Dbxy2 moveAssigned;
    // Assigning from a temporary also goes through the copy assignment, so z survives.
    moveAssigned = Dbxy2(3, 4, 6);
    EXPECT_EQ(moveAssigned.z, 6);

    // Containers copy-construct, so stored points lose z.
    std::vector<Dbxy2> stored;
    stored.push_back(source);
    EXPECT_EQ(stored[0].z, 0);
    // The parameter is copy-constructed from the argument, so the callee sees z as zero.
    auto byValue = [](Dbxy2 point) { return point.z; };
    EXPECT_EQ(byValue(source), 0);
}

TEST(Dbxy2, EqualityComparesXAndYExactly)
{
    struct Case
    {
        Dbxy2 a;
        Dbxy2 b;
        bool equal;
    };
    // The comparison has no tolerance: a difference of 0.0000001 is enough. Under the
    // floating-point rules 0.0 equals -0.0, and a NaN equals nothing, itself included.
    const std::vector<Case> cases = {
        {Dbxy2(1, 2, 3), Dbxy2(1, 2, 9), true},
        {Dbxy2(1, 2), Dbxy2(1, 2.0000001), false},
        {Dbxy2(1, 2), Dbxy2(1.0000001, 2), false},
        {Dbxy2(0.0, 0.0), Dbxy2(-0.0, -0.0), true},
        {Dbxy2(std::nan(""), 1), Dbxy2(std::nan(""), 1), false},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases[i].a == cases[i].b, cases[i].equal) << "case " << i;
}

TEST(Dbxy2, ArithmeticLeavesZAlone)
{
    Dbxy2 point(2, 3, 4);
    // The z of 7 on the right is ignored: x and y grow by one and z stays 4.
    point += Dbxy2(1, 1, 7);
    EXPECT_EQ(std::vector<double>({point.x, point.y, point.z}), std::vector<double>({3, 4, 4}));
    point -= Dbxy2(0.5, 6, 9);
    EXPECT_EQ(std::vector<double>({point.x, point.y, point.z}), std::vector<double>({2.5, -2, 4}));
}

TEST(Dbxy2, ReversedNegatesTheChosenAxes)
{
    struct Case
    {
        bool negateX;
        bool negateY;
        double x;
        double y;
    };
    const std::vector<Case> cases = {
        {true, false, -3, -4},
        {false, true, 3, 4},
        {true, true, -3, 4},
        {false, false, 3, -4},
    };
    for (const auto& c : cases) {
        // A fresh point for each case, because Reversed changes the object it is called on.
        Dbxy2 point(3, -4, 8);
        point.Reversed(c.negateX, c.negateY);
        EXPECT_EQ(point.x, c.x);
        EXPECT_EQ(point.y, c.y);
        EXPECT_EQ(point.z, 8);
    }
}
