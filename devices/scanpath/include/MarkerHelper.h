#ifndef MARKERHELPER_H
#define MARKERHELPER_H

#include <vector>

#include "CrossCurve.h"
#include "Dbxy1.h"
#include "PlatbandDirection.h"
#include "ScanDirection.h"
#include "ScanPathGenGlobal.h"

// Generators of laser scan polylines, in millimetres, centred on the origin of
// the scanner's plane. The class holds no state: every generator may run on any
// thread, concurrently with others.
class SCANPATHGEN_EXPORT MarkerHelper
{
public:
    using Polyline = std::vector<Dbxy1>;
    using PolylineList = std::vector<Polyline>;

    MarkerHelper();

    // Serpentine chord fill of a wafer with up to two flats. The third and the
    // int& arguments are kept for callers' sake and are not used. One mark
    // (0, unrounded end x) is appended to marks per generated line.
    PolylineList genLaserDataLine(double diameter, double width, double reserved, double gap,
                                  ScanDirection direction, std::vector<Dbxy1>& marks,
                                  int& unusedCount, PlatbandDirection flatDirection,
                                  double flatDepth, double bottomDepth) const;

    // As genLaserDataLine, with one flat that may lie at an angle (degrees).
    PolylineList genLaserDataLineWithAngle(double diameter, double width, double reserved,
                                           double gap, ScanDirection direction,
                                           std::vector<Dbxy1>& marks, int& unusedCount,
                                           double angle, PlatbandDirection flatDirection,
                                           double flatDepth, double bottomDepth) const;

    // The number of lines either wafer chord fill lays across a whole wafer
    // without flats, as the laser pass fills it; 0 when no line fits or the
    // fill would be refused for too many lines. Builds no path, so a recipe
    // can be checked when it is entered.
    int chordFillLineCount(double diameter, double width, double gap) const;

    // Chord fill of the circular segment above chordHeight; count := points.
    PolylineList genLaserDataArc(double diameter, double width, double chordHeight, double gap,
                                 ScanDirection direction, int& count) const;

    // One polygon on the wafer's edge; segment is only read; count := points.
    PolylineList genLaserContour(double diameter, double unused, double& segment,
                                 ScanDirection direction, int& count) const;

    // The centre point followed by concentric rings; radii := the ring radii.
    PolylineList genLaserDataCircle(double width, double diameter, double gap, double segment,
                                    std::vector<double>& radii) const;

    // Concentric squares; count := points; size := side.
    PolylineList genLaserDataRectangle(double side, double width, double gap, int& count,
                                       double& size) const;

    // Serpentine raster of horizontal lines across a square.
    PolylineList genLaserLineFillRectangle(double side, double width, double gap) const;

    // One cross: its horizontal arm, then its vertical arm.
    PolylineList genLaserPoint(CrossCurve cross) const;

    // Two arms per cross, in the order of the list.
    PolylineList genLaserPoint(std::vector<CrossCurve>& crosses) const;

private:
    // Fits a whole number of lines of the given width into length by adjusting
    // gap. Returns false, with step 0 and count 0 and gap untouched, when not
    // even one line fits or the quotient has no finite value.
    bool calcSplitLine(double length, double width, double& gap, double& step, int& count) const;

    // One chord at height y, from direction * h to -direction * h, rounded to
    // 4 decimals.
    std::vector<Dbxy1> genLineWithY(double y, double width, double rSquared, int direction) const;

    void genCrossPoint(CrossCurve cross, std::vector<Dbxy1>& horizontal,
                       std::vector<Dbxy1>& vertical) const;
};

#endif // MARKERHELPER_H
