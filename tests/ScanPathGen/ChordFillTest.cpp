// Wafer chord fills, worked out by hand.
//
// Shared arithmetic. R = D/2; margin e = R - sqrt(R^2 - (1.5w)^2); fill length
// L = D - 2e. Split: t = w + gap, q = (L + gap)/t, n = trunc(q), f = q - n;
// f > 0.5: gap' = gap - (1 - f)t/n, else gap' = gap + f t/n; step = w + gap';
// count = trunc((L + gap')/step + 0.1). First line at y0 = R - e - w/2, each
// next one step lower; half length h(y) = sqrt(R^2 - (y +- w/2)^2) - w/2 (the
// sign pulls the outer edge of the line onto the circle).
//
// Wafer W10: D 10, w 1, gap 1. R 5, e = 5 - sqrt(22.75) = 0.2303039929,
//   L = 9.5393920142; q = 10.5393920142/2 = 5.2696960071, n 5, f 0.2697 <= 0.5,
//   gap' = 1 + 0.2697*2/5 = 1.1078784028, step 2.1078784028,
//   count = trunc(10.647270417/2.1078784028 + 0.1) = trunc(5.151) = 5.
//   line  y              a = (y +- w/2)^2        h
//   0     4.2696960071   4.7696960071^2 = 22.75   sqrt(2.25) - 0.5 = 1
//   1     2.1618176043   2.6618176043^2           3.7325792422
//   2     0.0539392014   0.5539392014^2           4.4692203977
//   3    -2.0539392014   2.5539392014^2           3.7985340007
//   4    -4.1618176043   4.6618176043^2           1.3076107503
//
// Wafer W20: D 20, w 2, gap 1. R 10, e = 10 - sqrt(91) = 0.4606079858,
//   L = 19.0787840283; q = 20.0787840283/3 = 6.6929280094, n 6, f 0.6929 > 0.5,
//   gap' = 1 - 0.3070719906*3/6 = 0.8464640047, step 2.8464640047,
//   count = trunc(19.925248033/2.8464640047 + 0.1) = trunc(7.1) = 7 (one more
//   line than the first quotient).
//   line  y              a                         h
//   0     8.5393920142   9.5393920142^2 = 91       sqrt(9) - 1 = 2
//   1     5.6929280094   6.6929280094^2            6.4299875276
//   2     2.8464640047   3.8464640047^2            8.2306399919
//   3    -0.0000000000   (y - 1)^2 = 1  (y is -8.9e-16: rounds to -0)
//                                                  sqrt(99) - 1 = 8.9498743711
//   4    -2.8464640047   3.8464640047^2            8.2306399919
//   5    -5.6929280094   6.6929280094^2            6.4299875276
//   6    -8.5393920142   9.5393920142^2            2
//
// Lines alternate: line 0 runs +h -> -h, line 1 -h -> +h, ...; a skipped line
// does not change the alternation. Line coordinates are rounded to 8 decimals;
// marks (0, end x) keep the unrounded, unclamped end x.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "DebugCapture.h"
#include "MarkerHelper.h"
#include "PathExpect.h"

namespace {

enum class Gen { Line, Angle };

struct ChordCase
{
    const char* name;
    Gen gen;
    double diameter;
    double width;
    double gap;
    double angle;
    int flatDirection;
    double flatDepth;
    double bottomDepth;
    std::vector<Seg> lines;
    std::vector<double> markX;
};

MarkerHelper::PolylineList generate(Gen gen, double diameter, double width, double gap,
                                    double angle, int flatDirection, double flatDepth,
                                    double bottomDepth, int direction, std::vector<Dbxy1>& marks)
{
    MarkerHelper helper;
    int untouched = 77;
    MarkerHelper::PolylineList lines;
    if (gen == Gen::Line)
        lines = helper.genLaserDataLine(diameter, width, 0.0, gap,
                                        static_cast<ScanDirection>(direction), marks, untouched,
                                        static_cast<PlatbandDirection>(flatDirection), flatDepth,
                                        bottomDepth);
    else
        lines = helper.genLaserDataLineWithAngle(diameter, width, 0.0, gap,
                                                 static_cast<ScanDirection>(direction), marks,
                                                 untouched, angle,
                                                 static_cast<PlatbandDirection>(flatDirection),
                                                 flatDepth, bottomDepth);
    EXPECT_EQ(untouched, 77);
    return lines;
}

// W10 lines, unclamped.
const Seg kW10L0{1.0, 4.26969601, -1.0, 4.26969601};
const Seg kW10L1{-3.73257924, 2.1618176, 3.73257924, 2.1618176};
const Seg kW10L2{4.4692204, 0.0539392, -4.4692204, 0.0539392};
const Seg kW10L3{-3.798534, -2.0539392, 3.798534, -2.0539392};
const Seg kW10L4{1.30761075, -4.1618176, -1.30761075, -4.1618176};
const std::vector<double> kW10Marks{-1.0, 3.7325792422, -4.4692203977, 3.7985340007,
                                    -1.3076107503};

// W20 lines, unclamped.
const std::vector<Seg> kW20{
    {2.0, 8.53939201, -2.0, 8.53939201},
    {-6.42998753, 5.69292801, 6.42998753, 5.69292801},
    {8.23063999, 2.846464, -8.23063999, 2.846464},
    {-8.94987437, -0.0, 8.94987437, -0.0},
    {8.23063999, -2.846464, -8.23063999, -2.846464},
    {-6.42998753, -5.69292801, 6.42998753, -5.69292801},
    {2.0, -8.53939201, -2.0, -8.53939201},
};
const std::vector<double> kW20Marks{-2.0,          6.4299875276, -8.2306399919, 8.9498743711,
                                    -8.2306399919, 6.4299875276, -2.0};

const ChordCase kChordCases[] = {
    {"WorkedExample", Gen::Line, 10, 1, 1, 0, 0, 0, 0,
     {kW10L0, kW10L1, kW10L2, kW10L3, kW10L4}, kW10Marks},
    {"WorkedExampleWithAngle", Gen::Angle, 10, 1, 1, 0, 0, 0, 0,
     {kW10L0, kW10L1, kW10L2, kW10L3, kW10L4}, kW10Marks},

    // Top flat at R - 2 = 3: line 0 (y 4.27 > 3) is skipped but counts, so
    // line 1 now starts the fill from +x.
    {"TopFlatSkipsFirstLine", Gen::Line, 10, 1, 1, 0, 0, 2, 0,
     {{3.73257924, 2.1618176, -3.73257924, 2.1618176},
      {-4.4692204, 0.0539392, 4.4692204, 0.0539392},
      {3.798534, -2.0539392, -3.798534, -2.0539392},
      {-1.30761075, -4.1618176, 1.30761075, -4.1618176}},
     {-3.7325792422, 4.4692203977, -3.7985340007, 1.3076107503}},
    {"TopFlatSkipsFirstLineWithAngle", Gen::Angle, 10, 1, 1, 45, 0, 2, 0,
     {{3.73257924, 2.1618176, -3.73257924, 2.1618176},
      {-4.4692204, 0.0539392, 4.4692204, 0.0539392},
      {3.798534, -2.0539392, -3.798534, -2.0539392},
      {-1.30761075, -4.1618176, 1.30761075, -4.1618176}},
     {-3.7325792422, 4.4692203977, -3.7985340007, 1.3076107503}},

    // Bottom flat at 1 - R = -4: line 4 (y -4.16 < -4) ends the fill.
    {"BottomDepthStops", Gen::Line, 10, 1, 1, 0, 0, 0, 1,
     {kW10L0, kW10L1, kW10L2, kW10L3}, {-1.0, 3.7325792422, -4.4692203977, 3.7985340007}},
    // The angled generator stops there whatever the flat direction.
    {"BottomDepthStopsAcrossWithAngle", Gen::Angle, 10, 1, 1, 0, 1, 0, 1,
     {kW10L0, kW10L1, kW10L2, kW10L3}, {-1.0, 3.7325792422, -4.4692203977, 3.7985340007}},
    {"OtherFlatDirectionStillStopsWithAngle", Gen::Angle, 10, 1, 1, 0, 7, 2, 1,
     {kW10L0, kW10L1, kW10L2, kW10L3}, {-1.0, 3.7325792422, -4.4692203977, 3.7985340007}},
    // The plain generator neither skips, stops nor clamps for other values.
    {"OtherFlatDirectionIgnoresFlats", Gen::Line, 10, 1, 1, 0, 7, 2, 1,
     {kW10L0, kW10L1, kW10L2, kW10L3, kW10L4}, kW10Marks},

    // W20 with top flat depth 3 (flat at 7) and bottom depth 5 (stop below -5):
    // line 0 (8.54) skipped, lines 1-4 drawn from +x first, line 5 (-5.69) stops.
    {"SkippedLineAndBottomStop", Gen::Line, 20, 2, 1, 0, 0, 3, 5,
     {{6.42998753, 5.69292801, -6.42998753, 5.69292801},
      {-8.23063999, 2.846464, 8.23063999, 2.846464},
      {8.94987437, -0.0, -8.94987437, -0.0},
      {-8.23063999, -2.846464, 8.23063999, -2.846464}},
     {-6.4299875276, 8.2306399919, -8.9498743711, 8.2306399919}},

    // Flats across the lines: W20, flat depth 5 gives x <= 10 - 5 = 5, bottom
    // depth 4 gives x >= 4 - 10 = -6. Line 0 (h 2) is inside both.
    {"AcrossFlatsClampBothEnds", Gen::Line, 20, 2, 1, 0, 1, 5, 4,
     {{2.0, 8.53939201, -2.0, 8.53939201},
      {-6.0, 5.69292801, 5.0, 5.69292801},
      {5.0, 2.846464, -6.0, 2.846464},
      {-6.0, -0.0, 5.0, -0.0},
      {5.0, -2.846464, -6.0, -2.846464},
      {-6.0, -5.69292801, 5.0, -5.69292801},
      {2.0, -8.53939201, -2.0, -8.53939201}},
     kW20Marks},
    // W10, bottom depth 4.876543211: left flat at -0.123456789, which the
    // 8-decimal rounding turns into -0.12345679. Flat depth 0 puts the right
    // flat at 5, beyond every line.
    {"AcrossLeftFlatRoundedTo8Decimals", Gen::Line, 10, 1, 1, 0, 1, 0, 4.876543211,
     {{1.0, 4.26969601, -0.12345679, 4.26969601},
      {-0.12345679, 2.1618176, 3.73257924, 2.1618176},
      {4.4692204, 0.0539392, -0.12345679, 0.0539392},
      {-0.12345679, -2.0539392, 3.798534, -2.0539392},
      {1.30761075, -4.1618176, -0.12345679, -4.1618176}},
     kW10Marks},

    // Angled flat, angle 0, depth 2: alpha = acos(3/5); A = (3, 4), B = (3, -4),
    // k = 0, so the flat line is x = 3 and only the +x ends are limited.
    {"AngledFlatAtZeroClampsRightOnly", Gen::Angle, 10, 1, 1, 0, 1, 2, 0,
     {kW10L0,
      {-3.73257924, 2.1618176, 3.0, 2.1618176},
      {3.0, 0.0539392, -4.4692204, 0.0539392},
      {-3.798534, -2.0539392, 3.0, -2.0539392},
      kW10L4},
     kW10Marks},
    // Angle 30, depth 2: alpha = 0.9272952180, theta = 30*3.1415926536/180 =
    // 0.5235987756; A = (5cos(alpha+theta), 5sin(alpha+theta)) =
    // (0.5980762113, 4.9641016151), B = (5cos(alpha-theta), 5sin(theta-alpha)) =
    // (4.5980762114, -1.9641016151), k = 4.0000000001/-6.9282032302 =
    // -0.5773502692; limit(y) = 0.5980762113 + (y - 4.9641016151)k:
    //   line 0: 0.9989914761 < start 1      -> start 0.99899148
    //   line 1: 2.2159756394 < end 3.73     -> end 2.21597564
    //   line 2: 3.4329598027 < start 4.47   -> start 3.4329598
    //   line 3: 4.6499439660, line 4: 5.8669281293, beyond both ends.
    {"AngledFlatAt30Degrees", Gen::Angle, 10, 1, 1, 30, 1, 2, 0,
     {{0.99899148, 4.26969601, -1.0, 4.26969601},
      {-3.73257924, 2.1618176, 2.21597564, 2.1618176},
      {3.4329598, 0.0539392, -4.4692204, 0.0539392},
      kW10L3,
      kW10L4},
     kW10Marks},
    // Flat depth 0.001 or less: no flat line, nothing clamped.
    {"AcrossFlatDepthZeroWithAngle", Gen::Angle, 10, 1, 1, 30, 1, 0.001, 0,
     {kW10L0, kW10L1, kW10L2, kW10L3, kW10L4}, kW10Marks},
    // Flat facing +y (90 degrees) runs along the lines and has no x to clamp
    // to: the lines beyond it (y > 3) are left out, as for a top flat.
    {"FlatAlongLinesAt90LeavesOutTopLine", Gen::Angle, 10, 1, 1, 90, 1, 2, 0,
     {{3.73257924, 2.1618176, -3.73257924, 2.1618176},
      {-4.4692204, 0.0539392, 4.4692204, 0.0539392},
      {3.798534, -2.0539392, -3.798534, -2.0539392},
      {-1.30761075, -4.1618176, 1.30761075, -4.1618176}},
     {-3.7325792422, 4.4692203977, -3.7985340007, 1.3076107503}},
    // Facing -y (270 degrees): the lines below -3 are left out.
    {"FlatAlongLinesAt270LeavesOutBottomLine", Gen::Angle, 10, 1, 1, 270, 1, 2, 0,
     {kW10L0, kW10L1, kW10L2, kW10L3}, {-1.0, 3.7325792422, -4.4692203977, 3.7985340007}},
};

// Names the case instead of dumping its bytes in test output.
void PrintTo(const ChordCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChordFillTable : public testing::TestWithParam<ChordCase>
{
};

TEST_P(ChordFillTable, LinesAndMarks)
{
    const ChordCase& c = GetParam();
    std::vector<Dbxy1> marks;
    const auto lines = generate(c.gen, c.diameter, c.width, c.gap, c.angle, c.flatDirection,
                                c.flatDepth, c.bottomDepth, 0, marks);
    expectLinesExact(lines, c.lines);
    ASSERT_EQ(marks.size(), c.markX.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(marks[i].x, 0.0);
        EXPECT_NEAR(marks[i].y, c.markX[i], 1e-9) << "mark " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Chords, ChordFillTable, testing::ValuesIn(kChordCases),
                         [](const testing::TestParamInfo<ChordCase>& info) {
                             return std::string(info.param.name);
                         });

std::vector<Seg> mapLines(const std::vector<Seg>& lines, int direction)
{
    std::vector<Seg> out;
    for (const Seg& s : lines) {
        if (direction == 1)
            out.push_back({s.y1, s.x1, s.y2, s.x2});
        else if (direction == 3)
            out.push_back({-s.y1, s.x1, -s.y2, s.x2});
        else
            out.push_back(s);
    }
    if (direction == 2)
        std::reverse(out.begin(), out.end());
    return out;
}

// The chord-fill column of the direction table on W20: 1 swaps, 2 reverses
// the order of the lines, 3 turns (x, y) into (-y, x), other values do nothing.
// The marks are never transformed.
TEST(ChordFillDirection, EveryDirectionOnBothGenerators)
{
    for (Gen gen : {Gen::Line, Gen::Angle}) {
        for (int direction : {0, 1, 2, 3, 5, -1}) {
            SCOPED_TRACE(testing::Message() << "gen " << static_cast<int>(gen) << " direction "
                                            << direction);
            std::vector<Dbxy1> marks;
            const auto lines = generate(gen, 20, 2, 1, 0, 0, 0, 0, direction, marks);
            expectLinesExact(lines, mapLines(kW20, direction));
            ASSERT_EQ(marks.size(), kW20Marks.size());
            EXPECT_NEAR(marks.front().y, -2.0, 1e-9);
            EXPECT_NEAR(marks[1].y, 6.4299875276, 1e-9);
        }
    }
    // Spelled out once: direction 1 maps the line end (a, b) to (b, a), 3 to
    // (-b, a); direction 2 puts the last line first with its own start and end.
    std::vector<Dbxy1> marks;
    auto swapped = generate(Gen::Line, 20, 2, 1, 0, 0, 0, 0, 1, marks);
    expectPointExact(swapped[1][0], 5.69292801, -6.42998753);
    auto turned = generate(Gen::Line, 20, 2, 1, 0, 0, 0, 0, 3, marks);
    expectPointExact(turned[1][0], -5.69292801, -6.42998753);
    auto reversed = generate(Gen::Line, 20, 2, 1, 0, 0, 0, 0, 2, marks);
    expectPointExact(reversed[0][0], 2.0, -8.53939201);
    expectPointExact(reversed[0][1], -2.0, -8.53939201);
}

// The middle W20 line lies 8.9e-16 below the centre; the rounding text is
// "-0.00000000", which reads back as negative zero.
TEST(ChordFillRounding, HeightJustBelowCentreReadsBackAsNegativeZero)
{
    std::vector<Dbxy1> marks;
    const auto lines = generate(Gen::Line, 20, 2, 1, 0, 0, 0, 0, 0, marks);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3][0].y, 0.0);
    EXPECT_TRUE(std::signbit(lines[3][0].y));
}

TEST(ChordFillMarks, AreAppendedAfterExistingPoints)
{
    for (Gen gen : {Gen::Line, Gen::Angle}) {
        std::vector<Dbxy1> marks{Dbxy1(7, 8), Dbxy1(9, 10)};
        const auto lines = generate(gen, 10, 1, 1, 0, 0, 0, 0, 0, marks);
        ASSERT_EQ(lines.size(), 5u);
        ASSERT_EQ(marks.size(), 7u);
        expectPointExact(marks[0], 7, 8);
        expectPointExact(marks[1], 9, 10);
        for (size_t i = 0; i < kW10Marks.size(); ++i)
            EXPECT_NEAR(marks[i + 2].y, kW10Marks[i], 1e-9);
    }
}

// Inputs for which no line fits: the fills return nothing and add no marks.
//   w + gap = 0: the split divides by zero.
//   D 2, w 1: 1.5w = 1.5 > R = 1, the margin's square root has no value.
//   D 0: R = 0, same.
//   D 3, w 1, gap 5: e = 1.5 - sqrt(2.25 - 2.25) = 1.5, L = 0,
//     q = (0 + 5)/6 = 0.83, no whole line.
TEST(ChordFillGuard, NoLineFitsGivesEmptyResultAndNoMarks)
{
    struct Input
    {
        double diameter, width, gap;
    };
    const Input inputs[] = {{10, 1, -1}, {2, 1, 1}, {0, 1, 1}, {3, 1, 5}};
    for (Gen gen : {Gen::Line, Gen::Angle}) {
        for (const Input& in : inputs) {
            SCOPED_TRACE(testing::Message() << "D " << in.diameter << " w " << in.width
                                            << " gap " << in.gap);
            std::vector<Dbxy1> marks{Dbxy1(1, 2)};
            const auto lines = generate(gen, in.diameter, in.width, in.gap, 30, 1, 2, 0, 0, marks);
            EXPECT_TRUE(lines.empty());
            ASSERT_EQ(marks.size(), 1u);
        }
    }
}

TEST(ChordFillDebug, PlainFillReportsItsSplitAngledFillIsSilent)
{
    std::vector<Dbxy1> marks;
    {
        DebugCapture capture;
        generate(Gen::Line, 10, 1, 1, 0, 0, 0, 0, 0, marks);
        ASSERT_EQ(capture.messages().size(), 1);
        // L, w, adjusted gap, step, count, as Qt prints doubles (6 digits).
        EXPECT_EQ(capture.messages().front().toStdString(), "9.53939 1 1.10788 2.10788 5");
        EXPECT_EQ(capture.files().front().toStdString(), "MarkerHelper");
    }
    {
        DebugCapture capture;
        generate(Gen::Angle, 10, 1, 1, 0, 0, 0, 0, 0, marks);
        EXPECT_TRUE(capture.messages().isEmpty());
    }
}

// A 300 mm wafer, 0.05 mm line, 0.02 mm gap: q = 4285.99946, f > 0.5, so one
// more line than the first quotient: 4286.
TEST(ChordFillSize, FullWaferLineCount)
{
    std::vector<Dbxy1> marks;
    const auto lines = generate(Gen::Angle, 300, 0.05, 0.02, 0, 0, 0, 0, 0, marks);
    EXPECT_EQ(lines.size(), 4286u);
    EXPECT_EQ(marks.size(), 4286u);
    // First line: half length w, centred 0.05/2 below the margin.
    EXPECT_EQ(lines.front()[0].x, 0.05);
    EXPECT_EQ(lines.front()[1].x, -0.05);
}

// A recipe typed in the wrong unit (300 mm, 0.05 um line, 0.02 um gap) asks
// for 4.3 million lines: more than a gigabyte on the laser worker. Above a
// million lines (a 300 mm wafer at 0.3 um a line) the fill is refused as if
// nothing fitted, with a debug line saying why.
TEST(ChordFillSize, MoreThanAMillionLinesGivesNothing)
{
    for (Gen gen : {Gen::Line, Gen::Angle}) {
        SCOPED_TRACE(gen == Gen::Line ? "plain" : "angled");
        std::vector<Dbxy1> marks{Dbxy1(1, 2)};
        DebugCapture capture;
        const auto lines = generate(gen, 300, 0.00005, 0.00002, 0, 0, 0, 0, 0, marks);
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(marks.size(), 1u);
        ASSERT_FALSE(capture.messages().isEmpty());
        EXPECT_EQ(capture.messages().back().toStdString(),
                  "fill of 4285715 lines is more than 1000000: nothing generated");
    }
}

// 300 mm at 0.3 um a line: q = 300.0001 / 0.0003, f 0.33, exactly one million.
TEST(ChordFillSize, AMillionLinesAreGenerated)
{
    std::vector<Dbxy1> marks;
    const auto lines = generate(Gen::Angle, 300, 0.0002, 0.0001, 0, 0, 0, 0, 0, marks);
    EXPECT_EQ(lines.size(), 1000000u);
    EXPECT_EQ(marks.size(), 1000000u);
}

// The count that a recipe is checked with is the number of lines the laser
// pass's fill lays, without building the path: W10, W20, the 300 mm cases
// above, a line wider than the wafer's margin allows, a gap that cancels the
// width, a gap that is no number.
TEST(ChordFillSize, LineCountIsWhatTheFillLays)
{
    const struct
    {
        double diameter, width, gap;
        int count;
    } cases[] = {{10, 1, 1, 5},          {20, 2, 1, 7},         {300, 0.05, 0.02, 4286},
                 {300, 0.0002, 0.0001, 1000000}, {300, 0.00005, 0.00002, 0},
                 {1, 1, 0, 0},           {10, 0.5, -0.5, 0},    {10, 0.5, std::nan(""), 0}};
    const MarkerHelper helper;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.diameter << " " << c.width << " " << c.gap);
        EXPECT_EQ(helper.chordFillLineCount(c.diameter, c.width, c.gap), c.count);
        if (c.count > 0 && c.count < 10000) {
            std::vector<Dbxy1> marks;
            EXPECT_EQ(generate(Gen::Angle, c.diameter, c.width, c.gap, 0, 0, 0, 0, 0, marks).size(),
                      static_cast<size_t>(c.count));
        }
    }
}

} // namespace
