#include "MarkerHelper.h"

#include <QDebug>
#include <QMessageLogger>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The angle constants are ten-decimal values, not M_PI: the generated
// coordinates are compared against paths produced with exactly these values.
constexpr double kPi = 3.1415926536;
constexpr double kTwoPi = 6.2831853072;

constexpr int kChordFillDecimals = 8;
constexpr int kChordDecimals = 4;
constexpr int kContourDecimals = 4;
constexpr int kRasterDecimals = 3;

// A contour or ring always has at least this many points.
constexpr int kMinRingPoints = 4;

// Lines that fit the sagitta margin are those whose chord is 3 line widths long.
constexpr double kMarginChordWidths = 1.5;

// Added to the recount so that a quotient that should be whole but comes out a
// hair below it still counts the last line.
constexpr double kRecountGuard = 0.1;

// The most lines (or rings) a fill generates: a 300 mm wafer at 0.3 um a
// line. A recipe typed in the wrong unit asks for millions, seconds of work
// and gigabytes on the laser worker's thread; it gets what a fill where
// nothing fits gets.
constexpr int kMaxFillLines = 1000000;

// Below this |cos(angle)| an angled flat runs parallel to the fill lines and
// the slope of its line has no usable value.
constexpr double kParallelFlatCos = 1e-9;

// Rounding goes through fixed-notation text and back so that paths match,
// point for point, those this machine has always traced; arithmetic rounding
// differs from it on values stored just below a tie.
double roundText(double value, int decimals)
{
    return QString::number(value, 'f', decimals).toDouble();
}

Dbxy1 roundedPoint(double x, double y, int decimals)
{
    return Dbxy1(roundText(x, decimals), roundText(y, decimals));
}

// Truncates a quotient to a count. Quotients that are not finite, negative or
// beyond int have no count (converting them to int is undefined).
bool truncateCount(double quotient, int& count)
{
    if (!(quotient >= 0.0 && quotient < static_cast<double>(std::numeric_limits<int>::max())))
        return false;
    count = static_cast<int>(quotient);
    return true;
}

// Adjusts gap so that a whole number of lines of the given width, one gap
// apart, fits: one more line when more than half a step is left over,
// otherwise the same count with the rest spread over the gaps. The span is
// base, plus the gap itself when gapInSpan (n lines have n - 1 gaps).
bool splitSpan(double base, double width, bool gapInSpan, double& gap, int& count)
{
    double pitch = width + gap;
    const double first = (base + (gapInSpan ? gap : 0.0)) / pitch;
    int n = 0;
    if (!truncateCount(first, n) || n < 1)
        return false;
    const double rest = first - n;
    double adjusted = gap;
    if (rest > 0.5)
        adjusted = gap - (1.0 - rest) * pitch / n;
    else
        adjusted = gap + rest * pitch / n;
    pitch = width + adjusted;
    int recount = 0;
    if (!truncateCount((base + (gapInSpan ? adjusted : 0.0)) / pitch + kRecountGuard, recount)
        || recount < 1)
        return false;
    gap = adjusted;
    count = recount;
    return true;
}

// Height of the circle's cap whose chord is three line widths long; no line
// is laid into the caps at the top and at the bottom.
double sagittaMargin(double radius, double rSquared, double width)
{
    const double halfChord = kMarginChordWidths * width;
    return radius - std::sqrt(rSquared - halfChord * halfChord);
}

// Half length of the chord at height y, chosen so that the line's edge farther
// from the centre touches the circle and its ends are pulled in by half a width.
double chordHalfLength(double y, double width, double rSquared)
{
    const double edge = y < 0.0 ? y - width / 2.0 : y + width / 2.0;
    return std::sqrt(rSquared - edge * edge) - width / 2.0;
}

// True, with a debug line saying why, when a fill asks for more lines than
// it may generate.
bool tooManyLines(int count, const char* function)
{
    if (count <= kMaxFillLines)
        return false;
    QMessageLogger("MarkerHelper", __LINE__, function).debug().noquote()
        << QStringLiteral("fill of %1 lines is more than %2: nothing generated")
               .arg(count)
               .arg(kMaxFillLines);
    return true;
}

// Number of points of a polygon on a circle of circumference c whose sides are
// about segment long.
int ringPointCount(double circumference, double segment)
{
    const double first = circumference / segment;
    int m = 0;
    if (!truncateCount(first, m) || m < 1)
        return kMinRingPoints;
    const double adjusted = (first - m) * segment / m + segment;
    if (!truncateCount(circumference / adjusted + kRecountGuard, m))
        return kMinRingPoints;
    return std::max(m, kMinRingPoints);
}

// Polygon on the circle of the given radius, from the top toward +x.
MarkerHelper::Polyline ringPoints(double radius, double segment)
{
    const int count = ringPointCount(kTwoPi * radius, segment);
    const double angleStep = kTwoPi / count;
    MarkerHelper::Polyline points;
    points.reserve(static_cast<size_t>(count));
    double angle = 0.0;
    for (int i = 0; i < count; ++i) {
        points.push_back(roundedPoint(radius * std::sin(angle), radius * std::cos(angle),
                                      kContourDecimals));
        angle += angleStep;
    }
    return points;
}

size_t pointTotal(const MarkerHelper::PolylineList& lines, size_t from)
{
    size_t total = 0;
    for (size_t i = from; i < lines.size(); ++i)
        total += lines[i].size();
    return total;
}

// The wafer chord fills and the segment-style generators map the same
// ScanDirection values to different transforms.
void transformChordFill(MarkerHelper::PolylineList& lines, ScanDirection direction)
{
    switch (direction) {
    case ScanDir1:
        for (auto& line : lines)
            for (auto& p : line)
                p = Dbxy1(p.y, p.x);
        break;
    case ScanDir2:
        std::reverse(lines.begin(), lines.end());
        break;
    case ScanDir3:
        for (auto& line : lines)
            for (auto& p : line)
                p = Dbxy1(-p.y, p.x);
        break;
    default:
        break;
    }
}

void transformSegment(MarkerHelper::PolylineList& lines, ScanDirection direction)
{
    for (auto& line : lines) {
        for (auto& p : line) {
            switch (direction) {
            case ScanDir1:
                p = Dbxy1(-p.y, p.x);
                break;
            case ScanDir2:
                p = Dbxy1(p.x, -p.y);
                break;
            case ScanDir3:
                p = Dbxy1(p.y, p.x);
                break;
            default:
                break;
            }
        }
    }
}

enum class ChordPass { Draw, Skip, Stop };

// The serpentine loop shared by both wafer chord fills: decide(y) says whether
// the line at height y is drawn, skipped (it still counts) or ends the fill;
// clamp(y, startX, endX) limits the ends to the flats.
template <typename Decide, typename Clamp>
MarkerHelper::PolylineList traceChords(double rSquared, double width, double yTop, double step,
                                       int count, std::vector<Dbxy1>& marks, Decide decide,
                                       Clamp clamp)
{
    MarkerHelper::PolylineList lines;
    double y = yTop;
    double sign = 1.0;
    for (int i = 0; i < count; ++i) {
        const ChordPass pass = decide(y);
        if (pass == ChordPass::Stop)
            break;
        if (pass == ChordPass::Skip) {
            y -= step;
            continue;
        }
        const double half = chordHalfLength(y, width, rSquared);
        double startX = sign * half;
        sign = -sign;
        double endX = sign * half;
        const Dbxy1 mark(0.0, endX);
        clamp(y, startX, endX);
        MarkerHelper::Polyline line{roundedPoint(startX, y, kChordFillDecimals),
                                    roundedPoint(endX, y, kChordFillDecimals)};
        y -= step;
        marks.push_back(mark);
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

// The library's own instance; the rectangle generator splits through it.
static const MarkerHelper s_markerHelper;

MarkerHelper::MarkerHelper() = default;

bool MarkerHelper::calcSplitLine(double length, double width, double& gap, double& step,
                                 int& count) const
{
    if (!splitSpan(length, width, true, gap, count)) {
        step = 0.0;
        count = 0;
        return false;
    }
    step = width + gap;
    return true;
}

std::vector<Dbxy1> MarkerHelper::genLineWithY(double y, double width, double rSquared,
                                              int direction) const
{
    const double half = chordHalfLength(y, width, rSquared);
    return {roundedPoint(direction * half, y, kChordDecimals),
            roundedPoint(-direction * half, y, kChordDecimals)};
}

MarkerHelper::PolylineList MarkerHelper::genLaserDataLine(
    double diameter, double width, double /*reserved*/, double gap, ScanDirection direction,
    std::vector<Dbxy1>& marks, int& /*unusedCount*/, PlatbandDirection flatDirection,
    double flatDepth, double bottomDepth) const
{
    const double radius = diameter / 2.0;
    const double rSquared = radius * radius;
    const double margin = sagittaMargin(radius, rSquared, width);
    const double fillLength = diameter - 2.0 * margin;
    double step = 0.0;
    int count = 0;
    const bool split = calcSplitLine(fillLength, width, gap, step, count);
    QMessageLogger("MarkerHelper", __LINE__, Q_FUNC_INFO).debug()
        << fillLength << width << gap << step << count;
    if (!split || tooManyLines(count, Q_FUNC_INFO))
        return {};

    const double topFlat = radius - flatDepth;
    const double bottomFlat = bottomDepth - radius;
    auto decide = [&](double y) {
        if (flatDirection == PlatbandParallel) {
            if (y > topFlat)
                return ChordPass::Skip;
            if (bottomFlat > y)
                return ChordPass::Stop;
        }
        return ChordPass::Draw;
    };
    auto clamp = [&](double, double& startX, double& endX) {
        if (flatDirection != PlatbandAcross)
            return;
        for (double* x : {&startX, &endX}) {
            if (*x > topFlat)
                *x = topFlat;
            if (*x < bottomFlat)
                *x = bottomFlat;
        }
    };
    PolylineList lines = traceChords(rSquared, width, radius - margin - width / 2.0, step, count,
                                     marks, decide, clamp);
    transformChordFill(lines, direction);
    return lines;
}

MarkerHelper::PolylineList MarkerHelper::genLaserDataLineWithAngle(
    double diameter, double width, double /*reserved*/, double gap, ScanDirection direction,
    std::vector<Dbxy1>& marks, int& /*unusedCount*/, double angle,
    PlatbandDirection flatDirection, double flatDepth, double bottomDepth) const
{
    const double radius = diameter / 2.0;
    const double rSquared = radius * radius;
    const double topFlat = radius - flatDepth;
    const double bottomFlat = bottomDepth - radius;

    // The flat is the chord at distance radius - flatDepth from the centre, at
    // right angles to the direction angle; A and B are its ends.
    bool slantedFlat = false;
    bool parallelFlat = false;
    double flatSide = 1.0;
    double ax = 0.0;
    double ay = 0.0;
    double slope = 0.0;
    if (flatDepth > 0.001 && flatDirection == PlatbandAcross) {
        const double alpha = std::acos(topFlat / radius);
        const double theta = angle * kPi / 180.0;
        if (std::abs(std::cos(theta)) < kParallelFlatCos) {
            // Facing +y or -y the flat runs along the lines and has no x to
            // clamp to; the lines beyond it are left out instead, as the
            // parallel flat direction does for the top flat.
            parallelFlat = true;
            flatSide = std::sin(theta) > 0.0 ? 1.0 : -1.0;
        } else {
            ax = radius * std::cos(alpha + theta);
            ay = radius * std::sin(alpha + theta);
            const double bx = radius * std::cos(alpha - theta);
            const double by = radius * std::sin(theta - alpha);
            slope = (bx - ax) / (by - ay);
            slantedFlat = true;
        }
    }

    const double margin = sagittaMargin(radius, rSquared, width);
    const double fillLength = diameter - 2.0 * margin;
    double step = 0.0;
    int count = 0;
    if (!calcSplitLine(fillLength, width, gap, step, count) || tooManyLines(count, Q_FUNC_INFO))
        return {};

    auto decide = [&](double y) {
        if (bottomFlat > y)
            return ChordPass::Stop;
        if (flatDirection == PlatbandParallel && y > topFlat)
            return ChordPass::Skip;
        if (parallelFlat && y * flatSide > topFlat)
            return ChordPass::Skip;
        return ChordPass::Draw;
    };
    // Only larger x is limited: the flat is taken to face +x.
    auto clamp = [&](double y, double& startX, double& endX) {
        if (!slantedFlat)
            return;
        const double limit = ax + (y - ay) * slope;
        if (startX > limit)
            startX = limit;
        if (endX > limit)
            endX = limit;
    };
    PolylineList lines = traceChords(rSquared, width, radius - margin - width / 2.0, step, count,
                                     marks, decide, clamp);
    transformChordFill(lines, direction);
    return lines;
}

int MarkerHelper::chordFillLineCount(double diameter, double width, double gap) const
{
    const double radius = diameter / 2.0;
    const double margin = sagittaMargin(radius, radius * radius, width);
    double step = 0.0;
    int count = 0;
    if (!calcSplitLine(diameter - 2.0 * margin, width, gap, step, count)
        || tooManyLines(count, Q_FUNC_INFO))
        return 0;
    return count;
}

MarkerHelper::PolylineList MarkerHelper::genLaserDataArc(double diameter, double width,
                                                         double chordHeight, double gap,
                                                         ScanDirection direction,
                                                         int& count) const
{
    count = 0;
    const double radius = diameter / 2.0;
    const double rSquared = radius * radius;
    const double margin = sagittaMargin(radius, rSquared, width);
    double step = 0.0;
    int lineCount = 0;
    if (!calcSplitLine(radius - chordHeight - margin, width, gap, step, lineCount)
        || tooManyLines(lineCount, Q_FUNC_INFO))
        return {};

    PolylineList lines;
    // Half a step, not half a width, below the margin: the segment is filled
    // from its cut edge upward and the lines are centred on their steps.
    double y = radius - margin - step / 2.0;
    int sign = 1;
    for (int i = 0; i < lineCount; ++i) {
        lines.push_back(genLineWithY(y, width, rSquared, sign));
        count += static_cast<int>(lines.back().size());
        sign = -sign;
        y -= step;
    }
    std::reverse(lines.begin(), lines.end());
    transformSegment(lines, direction);
    return lines;
}

MarkerHelper::PolylineList MarkerHelper::genLaserContour(double diameter, double /*unused*/,
                                                         double& segment,
                                                         ScanDirection direction,
                                                         int& count) const
{
    PolylineList lines{ringPoints(diameter / 2.0, segment)};
    transformSegment(lines, direction);
    count = static_cast<int>(lines.back().size());
    QMessageLogger("MarkerHelper", __LINE__, Q_FUNC_INFO).debug()
        << static_cast<int>(lines.size()) << static_cast<int>(lines.back().size()) << "Max:"
        << static_cast<int>(pointTotal(lines, 0));
    return lines;
}

MarkerHelper::PolylineList MarkerHelper::genLaserDataCircle(double width, double diameter,
                                                            double gap, double segment,
                                                            std::vector<double>& radii) const
{
    radii.clear();
    const double radius = diameter / 2.0;
    int ringCount = 0;
    if (!splitSpan(radius - width / 2.0, width, false, gap, ringCount)
        || tooManyLines(ringCount, Q_FUNC_INFO))
        ringCount = 0;

    PolylineList lines{Polyline{Dbxy1(0.0, 0.0)}};
    double ringRadius = (width / 2.0 + gap) + width / 2.0;
    for (int i = 0; i < ringCount; ++i) {
        radii.push_back(ringRadius);
        lines.push_back(ringPoints(ringRadius, segment));
        ringRadius = gap + width + ringRadius;
    }
    QMessageLogger("MarkerHelper", __LINE__, Q_FUNC_INFO).debug()
        << static_cast<int>(lines.size()) << static_cast<int>(lines.back().size()) << "Max:"
        << static_cast<int>(pointTotal(lines, 1));
    return lines;
}

MarkerHelper::PolylineList MarkerHelper::genLaserDataRectangle(double side, double width,
                                                               double gap, int& count,
                                                               double& size) const
{
    size = side;
    count = 0;
    double step = 0.0;
    int lineCount = 0;
    if (!s_markerHelper.calcSplitLine(side, width, gap, step, lineCount))
        return {};

    PolylineList squares;
    double half = -step / 2.0;
    if (lineCount % 2 == 1) {
        squares.push_back(Polyline{Dbxy1(0.0, 0.0)});
        half = 0.0;
        count = 1;
    }
    // Each square starts at its top-left corner, runs clockwise and ends on
    // its left side one line width below the start, so the start corner is
    // not traced a second time.
    for (int i = 0; i < lineCount / 2; ++i) {
        const double s = half + step;
        squares.push_back(Polyline{Dbxy1(-s, s), Dbxy1(s, s), Dbxy1(s, -s), Dbxy1(-s, -s),
                                   Dbxy1(-s, s - width)});
        count += 5;
        half += step;
    }
    return squares;
}

MarkerHelper::PolylineList MarkerHelper::genLaserLineFillRectangle(double side, double width,
                                                                   double gap) const
{
    const double half = side / 2.0;
    double step = 0.0;
    int lineCount = 0;
    if (!calcSplitLine(side, width, gap, step, lineCount))
        return {};

    PolylineList lines;
    double y = side / 2.0 - width;
    double sign = 1.0;
    for (int i = 0; i < lineCount + 1; ++i) {
        y = roundText(y, kRasterDecimals);
        const double x = roundText(sign * half, kRasterDecimals);
        lines.push_back(Polyline{Dbxy1(-x, y), Dbxy1(x, y)});
        sign = -sign;
        y = y - (gap + width);
    }
    return lines;
}

MarkerHelper::PolylineList MarkerHelper::genLaserPoint(CrossCurve cross) const
{
    Polyline horizontal;
    Polyline vertical;
    genCrossPoint(cross, horizontal, vertical);
    return {horizontal, vertical};
}

MarkerHelper::PolylineList MarkerHelper::genLaserPoint(std::vector<CrossCurve>& crosses) const
{
    PolylineList lines;
    for (const CrossCurve& cross : crosses) {
        Polyline horizontal;
        Polyline vertical;
        genCrossPoint(cross, horizontal, vertical);
        lines.push_back(std::move(horizontal));
        lines.push_back(std::move(vertical));
    }
    return lines;
}

void MarkerHelper::genCrossPoint(CrossCurve cross, std::vector<Dbxy1>& horizontal,
                                 std::vector<Dbxy1>& vertical) const
{
    horizontal.clear();
    vertical.clear();
    horizontal.push_back(Dbxy1(cross.x - cross.size / 2.0, cross.y));
    horizontal.push_back(Dbxy1(cross.x + cross.size / 2.0, cross.y));
    vertical.push_back(Dbxy1(cross.x, cross.y - cross.size / 2.0));
    vertical.push_back(Dbxy1(cross.x, cross.y + cross.size / 2.0));
}
