// Segment fill, contours, rings, squares, raster and crosses, worked out by
// hand. The split is the one of the chord fills (see ChordFillTest.cpp):
// t = w + gap, q = (L + gap)/t, n = trunc(q), f = q - n, gap' = gap - (1-f)t/n
// when f > 0.5 else gap + f t/n, step = w + gap', count = trunc((L+gap')/step + 0.1).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DebugCapture.h"
#include "MarkerHelper.h"
#include "PathExpect.h"

namespace {

// Segment fill (10, 1, 0, 1): R 5, e 0.2303039929, L = 5 - 0 - e = 4.7696960071;
// q = 5.7696960071/2 = 2.8848480035, n 2, f 0.885 > 0.5, gap' = 1 -
// 0.1151519965*2/2 = 0.8848480035, step 1.8848480035, count =
// trunc(5.6545440106/1.8848480035 + 0.1) = 3. y0 = 5 - e - step/2 = 3.8272720053
// (h = sqrt(25 - 4.3272720053^2) - 0.5 = 2.0049385206), y1 = 1.9424240018
// (h 3.8628620189), y2 = 0.0575759982 (h 4.4688136417); 4 decimals; the lowest
// line comes first after the reversal.
const std::vector<Seg> kArc10{
    {4.4688, 0.0576, -4.4688, 0.0576},
    {-3.8629, 1.9424, 3.8629, 1.9424},
    {2.0049, 3.8273, -2.0049, 3.8273},
};

TEST(SegmentFill, WorkedExample)
{
    MarkerHelper helper;
    int count = -1;
    const auto lines = helper.genLaserDataArc(10, 1, 0, 1, ScanDir0, count);
    expectLinesExact(lines, kArc10);
    EXPECT_EQ(count, 6);
}

// Segment fill (20, 2, 3, 1): R 10, e 0.4606079858, L = 10 - 3 - e =
// 6.5393920142; q = 7.5393920142/3 = 2.5131306714, n 2, f 0.513 > 0.5, gap' =
// 1 - 0.4868693286*3/2 = 0.2696960071, step 2.2696960071, count =
// trunc(6.8090880213/2.2696960071 + 0.1) = 3. y0 = 10 - e - step/2 =
// 8.4045440106 (h = sqrt(100 - 9.4045440106^2) - 1 = 2.3991987221),
// y1 = 6.1348480035 (h 6.0067070701), y2 = 3.8651519965 (h 7.7367211270).
TEST(SegmentFill, ChordHeightAboveCentre)
{
    MarkerHelper helper;
    int count = -1;
    const auto lines = helper.genLaserDataArc(20, 2, 3, 1, ScanDir0, count);
    expectLinesExact(lines, {{7.7367, 3.8652, -7.7367, 3.8652},
                             {-6.0067, 6.1348, 6.0067, 6.1348},
                             {2.3992, 8.4045, -2.3992, 8.4045}});
    EXPECT_EQ(count, 6);
}

// The segment column of the direction table: 1 (-y, x), 2 (x, -y), 3 (y, x).
TEST(SegmentFill, EveryDirection)
{
    MarkerHelper helper;
    for (int direction : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(testing::Message() << "direction " << direction);
        std::vector<Seg> expected;
        for (const Seg& s : kArc10) {
            switch (direction) {
            case 1: expected.push_back({-s.y1, s.x1, -s.y2, s.x2}); break;
            case 2: expected.push_back({s.x1, -s.y1, s.x2, -s.y2}); break;
            case 3: expected.push_back({s.y1, s.x1, s.y2, s.x2}); break;
            default: expected.push_back(s); break;
            }
        }
        int count = 0;
        expectLinesExact(
            helper.genLaserDataArc(10, 1, 0, 1, static_cast<ScanDirection>(direction), count),
            expected);
        EXPECT_EQ(count, 6);
    }
}

// Contour (10, -, 1): C = 6.2831853072*5 = 31.415926536; q 31.4159, m 31,
// segment' = 0.415926536*1/31 + 1 = 1.0134169850, m = trunc(31.0 + 0.1) = 31;
// angle step 0.2026834 rad; point i = (5 sin(i*step), 5 cos(i*step)), 4 decimals.
TEST(Contour, WorkedExample)
{
    MarkerHelper helper;
    double segment = 1.0;
    int count = 0;
    DebugCapture capture;
    const auto lines = helper.genLaserContour(10, 123, segment, ScanDir0, count);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].size(), 31u);
    EXPECT_EQ(count, 31);
    EXPECT_EQ(segment, 1.0);
    expectPointExact(lines[0][0], 0.0, 5.0);
    expectPointExact(lines[0][1], 1.0065, 4.8976);
    expectPointExact(lines[0][2], 1.9718, 4.5948);
    expectPointExact(lines[0][3], 2.8563, 4.1038);
    expectPointExact(lines[0][30], -1.0065, 4.8976);
    ASSERT_EQ(capture.messages().size(), 1);
    EXPECT_EQ(capture.messages().front().toStdString(), "1 31 Max: 31");
    EXPECT_EQ(capture.files().front().toStdString(), "MarkerHelper");
}

// Segment 20 > C: q 1.57, m 1, segment' = 0.5708*20 + 20 = 31.4159, m =
// trunc(1.1) = 1, raised to the minimum 4: top, right, bottom, left. The
// segment transform: 1 puts the top point (0, 5) at (-5, 0), 2 at (0, -5),
// 3 at (5, 0); 5 leaves it.
TEST(Contour, LongSegmentGivesFourPointsInEveryDirection)
{
    MarkerHelper helper;
    struct Case
    {
        int direction;
        std::vector<Dbxy1> points;
    };
    const Case cases[] = {
        {0, {Dbxy1(0, 5), Dbxy1(5, 0), Dbxy1(0, -5), Dbxy1(-5, 0)}},
        {1, {Dbxy1(-5, 0), Dbxy1(0, 5), Dbxy1(5, 0), Dbxy1(0, -5)}},
        {2, {Dbxy1(0, -5), Dbxy1(5, 0), Dbxy1(0, 5), Dbxy1(-5, 0)}},
        {3, {Dbxy1(5, 0), Dbxy1(0, 5), Dbxy1(-5, 0), Dbxy1(0, -5)}},
        {5, {Dbxy1(0, 5), Dbxy1(5, 0), Dbxy1(0, -5), Dbxy1(-5, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        double segment = 20.0;
        int count = 0;
        const auto lines = helper.genLaserContour(10, 0, segment,
                                                  static_cast<ScanDirection>(c.direction), count);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(count, 4);
        expectPolylineNear(lines[0], c.points, 0.0);
    }
}

// 4 decimals: R 1.23456789 gives 1.2346; R 2.5 stays 2.5.
TEST(Contour, PointsRoundedToFourDecimals)
{
    MarkerHelper helper;
    double segment = 100.0;
    int count = 0;
    auto lines = helper.genLaserContour(2.46913578, 0, segment, ScanDir0, count);
    expectPointExact(lines[0][0], 0.0, 1.2346);
    expectPointExact(lines[0][3], -1.2346, 0.0);
    lines = helper.genLaserContour(5, 0, segment, ScanDir0, count);
    expectPointExact(lines[0][1], 2.5, 0.0);
}

// No usable point count (segment 0, negative, not a number; zero diameter):
// the contour falls back to its minimum of 4 points.
TEST(Contour, UnusableSegmentFallsBackToFourPoints)
{
    MarkerHelper helper;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double segments[] = {0.0, -1.0, nan, std::numeric_limits<double>::infinity()};
    for (double s : segments) {
        SCOPED_TRACE(testing::Message() << "segment " << s);
        double segment = s;
        int count = 0;
        const auto lines = helper.genLaserContour(10, 0, segment, ScanDir0, count);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(count, 4);
        expectPointExact(lines[0][0], 0.0, 5.0);
    }
    double segment = 1.0;
    int count = 0;
    const auto lines = helper.genLaserContour(0, 0, segment, ScanDir0, count);
    EXPECT_EQ(count, 4);
    expectPolylineNear(lines[0], {Dbxy1(), Dbxy1(), Dbxy1(), Dbxy1()}, 0.0);
}

// Ring fill (1, 10, 1, 10): R 5, t 2, q = (5 - 0.5)/2 = 2.25, n 2, f 0.25,
// gap' = 1 + 0.25*2/2 = 1.25, t 2.25, n = trunc(4.5/2.25 + 0.1) = 2; radii
// r0 = 0.5 + 1.25 + 0.5 = 2.25, r1 = 2.25 + 2.25 = 4.5; with segment 10 both
// rings have 4 points (C 14.14 and 28.27: q 1.41 and 2.83, recount 1 and 2).
TEST(RingFill, WorkedExample)
{
    MarkerHelper helper;
    std::vector<double> radii{99.0};
    DebugCapture capture;
    const auto lines = helper.genLaserDataCircle(1, 10, 1, 10, radii);
    ASSERT_EQ(radii.size(), 2u);
    EXPECT_NEAR(radii[0], 2.25, 1e-12);
    EXPECT_NEAR(radii[1], 4.5, 1e-12);
    ASSERT_EQ(lines.size(), 3u);
    expectPolylineNear(lines[0], {Dbxy1(0, 0)}, 0.0);
    expectPolylineNear(lines[1], {Dbxy1(0, 2.25), Dbxy1(2.25, 0), Dbxy1(0, -2.25), Dbxy1(-2.25, 0)},
                       0.0);
    expectPolylineNear(lines[2], {Dbxy1(0, 4.5), Dbxy1(4.5, 0), Dbxy1(0, -4.5), Dbxy1(-4.5, 0)},
                       0.0);
    ASSERT_EQ(capture.messages().size(), 1);
    EXPECT_EQ(capture.messages().front().toStdString(), "3 4 Max: 8");
    EXPECT_EQ(capture.files().front().toStdString(), "MarkerHelper");
}

// Ring fill (0.5, 8, 0.5, 3): R 4, t 1, q = 3.75/1 = 3.75, n 3, f 0.75 > 0.5,
// gap' = 0.5 - 0.25*1/3 = 0.4166666667, t 0.9166666667, n = trunc(3.75/0.91667
// + 0.1) = trunc(4.19) = 4. Radii 0.25 + 0.41667 + 0.25 = 0.9166666667, then
// +0.9166666667 each: 1.8333333333, 2.75, 3.6666666667. Points per ring with
// segment 3: C 5.76 (q 1.92 -> 1 -> 4), 11.52 (q 3.84, m 3, segment' 3.8397,
// recount 3 -> 4), 17.28 (q 5.76, m 5, segment' 3.4558, recount 5), 23.04 (q
// 7.68, m 7, segment' 3.2912, recount 7); 20 ring points in all.
TEST(RingFill, RingsGrowTheirPointCount)
{
    MarkerHelper helper;
    std::vector<double> radii;
    DebugCapture capture;
    const auto lines = helper.genLaserDataCircle(0.5, 8, 0.5, 3, radii);
    ASSERT_EQ(radii.size(), 4u);
    const double expectedRadii[] = {0.9166666667, 1.8333333333, 2.75, 3.6666666667};
    const size_t expectedPoints[] = {4, 4, 5, 7};
    const double expectedTop[] = {0.9167, 1.8333, 2.75, 3.6667};
    ASSERT_EQ(lines.size(), 5u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "ring " << i);
        EXPECT_NEAR(radii[i], expectedRadii[i], 1e-9);
        ASSERT_EQ(lines[i + 1].size(), expectedPoints[i]);
        expectPointExact(lines[i + 1][0], 0.0, expectedTop[i]);
    }
    // 2.75 (sin 72deg, cos 72deg)
    expectPointExact(lines[3][1], 2.6154, 0.8498);
    ASSERT_EQ(capture.messages().size(), 1);
    EXPECT_EQ(capture.messages().front().toStdString(), "5 7 Max: 20");
}

// No ring fits (D 1, w 1: q = 0/2 = 0; w + gap = 0: division by zero): radii
// are cleared and the centre point stays alone.
TEST(RingFill, NoRingFitsKeepsCentrePoint)
{
    MarkerHelper helper;
    struct Input
    {
        double width, diameter, gap;
    };
    for (const Input& in : {Input{1, 1, 1}, Input{1, 10, -1}, Input{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "w " << in.width << " D " << in.diameter);
        std::vector<double> radii{1.0, 2.0};
        DebugCapture capture;
        const auto lines = helper.genLaserDataCircle(in.width, in.diameter, in.gap, 1, radii);
        EXPECT_TRUE(radii.empty());
        ASSERT_EQ(lines.size(), 1u);
        expectPolylineNear(lines[0], {Dbxy1(0, 0)}, 0.0);
        ASSERT_EQ(capture.messages().size(), 1);
        EXPECT_EQ(capture.messages().front().toStdString(), "1 1 Max: 0");
    }
}

// More than a million rings (or arc lines) is a recipe in the wrong unit:
// refused as if none fitted, with a debug line saying why. The segment keeps
// every ring at four points, so that without the bound the fill would still
// finish.
TEST(RingFill, MoreThanAMillionRingsKeepOnlyTheCentrePoint)
{
    MarkerHelper helper;
    std::vector<double> radii{1.0};
    DebugCapture capture;
    const auto lines = helper.genLaserDataCircle(0.00005, 300, 0.00002, 1e6, radii);
    EXPECT_TRUE(radii.empty());
    ASSERT_EQ(lines.size(), 1u);
    expectPolylineNear(lines[0], {Dbxy1(0, 0)}, 0.0);
    ASSERT_EQ(capture.messages().size(), 2);
    EXPECT_EQ(capture.messages()[0].toStdString(),
              "fill of 2142857 lines is more than 1000000: nothing generated");
    EXPECT_EQ(capture.messages()[1].toStdString(), "1 1 Max: 0");
}

TEST(ArcFill, MoreThanAMillionLinesGivesNothing)
{
    MarkerHelper helper;
    int count = 5;
    DebugCapture capture;
    const auto lines = helper.genLaserDataArc(300, 0.00005, 0, 0.00002, ScanDirection(0), count);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(count, 0);
    ASSERT_EQ(capture.messages().size(), 1);
    EXPECT_EQ(capture.messages()[0].toStdString(),
              "fill of 2142857 lines is more than 1000000: nothing generated");
}

TEST(RingFill, UnusableSegmentGivesFourPointRings)
{
    MarkerHelper helper;
    std::vector<double> radii;
    const auto lines = helper.genLaserDataCircle(1, 10, 1, 0, radii);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].size(), 4u);
    EXPECT_EQ(lines[2].size(), 4u);
}

// Squares (10, 1, 1): q = 11/2 = 5.5, n 5, f 0.5 (not above), gap' = 1 +
// 0.5*2/5 = 1.2, step 2.2, count = trunc(11.2/2.2 + 0.1) = 5, odd: the centre
// point, then half sides 2.2 and 4.4; count 1 + 5 + 5 = 11.
// Squares (10.5, 1, 1): q = 11.5/2 = 5.75, n 5, f 0.75, gap' = 1 - 0.25*2/5 =
// 0.9, step 1.9, count = trunc(11.4/1.9 + 0.1) = 6, even: half sides 0.95,
// 2.85, 4.75; count 15.
TEST(Squares, OddAndEvenSplits)
{
    MarkerHelper helper;
    int count = 0;
    double size = 0;
    auto squares = helper.genLaserDataRectangle(10, 1, 1, count, size);
    EXPECT_EQ(count, 11);
    EXPECT_EQ(size, 10.0);
    ASSERT_EQ(squares.size(), 3u);
    expectPolylineNear(squares[0], {Dbxy1(0, 0)});
    expectPolylineNear(squares[1], {Dbxy1(-2.2, 2.2), Dbxy1(2.2, 2.2), Dbxy1(2.2, -2.2),
                                    Dbxy1(-2.2, -2.2), Dbxy1(-2.2, 1.2)});
    expectPolylineNear(squares[2], {Dbxy1(-4.4, 4.4), Dbxy1(4.4, 4.4), Dbxy1(4.4, -4.4),
                                    Dbxy1(-4.4, -4.4), Dbxy1(-4.4, 3.4)});

    squares = helper.genLaserDataRectangle(10.5, 1, 1, count, size);
    EXPECT_EQ(count, 15);
    EXPECT_EQ(size, 10.5);
    ASSERT_EQ(squares.size(), 3u);
    const double halves[] = {0.95, 2.85, 4.75};
    for (size_t i = 0; i < 3; ++i) {
        const double s = halves[i];
        expectPolylineNear(squares[i], {Dbxy1(-s, s), Dbxy1(s, s), Dbxy1(s, -s), Dbxy1(-s, -s),
                                        Dbxy1(-s, s - 1)});
    }
}

// Side 0.5, w 1, gap 1: q = 1.5/2 = 0.75, no whole line.
TEST(Squares, NoLineFitsGivesNothing)
{
    MarkerHelper helper;
    int count = 42;
    double size = 0;
    EXPECT_TRUE(helper.genLaserDataRectangle(0.5, 1, 1, count, size).empty());
    EXPECT_EQ(count, 0);
    EXPECT_EQ(size, 0.5);
    EXPECT_TRUE(helper.genLaserDataRectangle(10, 1, -1, count, size).empty());
}

// Raster (10, 1, 1): split as for the squares, gap' 1.2, count 5, so 6 lines;
// y0 = 5 - 1 = 4, then 2.2 lower each: 1.8, -0.4, -2.6, -4.8, -7.
TEST(Raster, WorkedExample)
{
    MarkerHelper helper;
    expectLinesExact(helper.genLaserLineFillRectangle(10, 1, 1),
                     {{-5, 4, 5, 4},
                      {5, 1.8, -5, 1.8},
                      {-5, -0.4, 5, -0.4},
                      {5, -2.6, -5, -2.6},
                      {-5, -4.8, 5, -4.8},
                      {5, -7, -5, -7}});
}

// Raster (2.009, 0.5, 0.5): q = 2.509/1, n 2, f 0.509 > 0.5, gap' = 0.5 -
// 0.491/2 = 0.2545, step 0.7545, count = trunc(2.2635/0.7545 + 0.1) = 3, so 4
// lines. The half width 1.0045 is stored as 1.00449999999999994, so its
// 3-decimal text is "1.004" (arithmetic rounding of 1004.5 would give 1.005).
// y0 = 1.0045 - 0.5 -> 0.504; each next y is the rounded y minus 0.7545:
// -0.2505 -> -0.25, -1.0045 -> -1.004, -1.7585 -> -1.758.
TEST(Raster, RoundsThroughDecimalText)
{
    MarkerHelper helper;
    expectLinesExact(helper.genLaserLineFillRectangle(2.009, 0.5, 0.5),
                     {{-1.004, 0.504, 1.004, 0.504},
                      {1.004, -0.25, -1.004, -0.25},
                      {-1.004, -1.004, 1.004, -1.004},
                      {1.004, -1.758, -1.004, -1.758}});
}

TEST(Raster, NoLineFitsGivesNothing)
{
    MarkerHelper helper;
    EXPECT_TRUE(helper.genLaserLineFillRectangle(0.5, 1, 1).empty());
    EXPECT_TRUE(helper.genLaserLineFillRectangle(10, 1, -1).empty());
}

TEST(Crosses, SingleAndListInOrder)
{
    MarkerHelper helper;
    const auto one = helper.genLaserPoint(CrossCurve{1, 2, 4});
    ASSERT_EQ(one.size(), 2u);
    expectPolylineNear(one[0], {Dbxy1(-1, 2), Dbxy1(3, 2)}, 0.0);
    expectPolylineNear(one[1], {Dbxy1(1, 0), Dbxy1(1, 4)}, 0.0);

    std::vector<CrossCurve> crosses{{1, 2, 4}, {-3, 0, 1}};
    const auto many = helper.genLaserPoint(crosses);
    ASSERT_EQ(many.size(), 4u);
    expectPolylineNear(many[1], {Dbxy1(1, 0), Dbxy1(1, 4)}, 0.0);
    expectPolylineNear(many[2], {Dbxy1(-3.5, 0), Dbxy1(-2.5, 0)}, 0.0);
    expectPolylineNear(many[3], {Dbxy1(-3, -0.5), Dbxy1(-3, 0.5)}, 0.0);

    std::vector<CrossCurve> none;
    EXPECT_TRUE(helper.genLaserPoint(none).empty());
}

} // namespace
