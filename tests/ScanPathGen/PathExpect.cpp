/*
 * Compares generated points with expected ones through googletest, exactly or within a tolerance,
 * and tags failures inside lists with the index of the line or point.
 */
#include "PathExpect.h"

#include <gtest/gtest.h>

void expectLinesExact(const MarkerHelper::PolylineList& actual, const std::vector<Seg>& expected)
{
    // A failed ASSERT returns from this function only: it prevents indexing past the end below,
    // while the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i);
        ASSERT_EQ(actual[i].size(), 2u);
        EXPECT_EQ(actual[i][0].x, expected[i].x1);
        EXPECT_EQ(actual[i][0].y, expected[i].y1);
        EXPECT_EQ(actual[i][1].x, expected[i].x2);
        EXPECT_EQ(actual[i][1].y, expected[i].y2);
    }
}

void expectPolylineNear(const MarkerHelper::Polyline& actual, const std::vector<Dbxy1>& expected,
                        double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "point " << i);
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance);
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance);
    }
}

// Compares by value, so -0.0 matches 0.0 and NaN matches nothing.
void expectPointExact(const Dbxy1& actual, double x, double y)
{
    EXPECT_EQ(actual.x, x);
    EXPECT_EQ(actual.y, y);
}
