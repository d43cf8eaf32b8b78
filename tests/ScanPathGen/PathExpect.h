#ifndef PATHEXPECT_H
#define PATHEXPECT_H

#include <vector>

#include "MarkerHelper.h"

// One expected two-point line: start (x1, y1), end (x2, y2).
struct Seg
{
    double x1;
    double y1;
    double x2;
    double y2;
};

// Rounded generator output must match the hand-worked values bit for bit
// (the decimal text round trip yields the same double as the literal).
void expectLinesExact(const MarkerHelper::PolylineList& actual, const std::vector<Seg>& expected);

// Coordinates that are not rounded are compared within a small tolerance.
void expectPolylineNear(const MarkerHelper::Polyline& actual, const std::vector<Dbxy1>& expected,
                        double tolerance = 1e-9);

void expectPointExact(const Dbxy1& actual, double x, double y);

#endif // PATHEXPECT_H
