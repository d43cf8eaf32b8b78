#ifndef DBXY1_H
#define DBXY1_H

#include "ScanPathGenGlobal.h"

// A point of a scan polyline in the scanner's plane, in millimetres.
class SCANPATHGEN_EXPORT Dbxy1
{
public:
    Dbxy1();
    Dbxy1(double x, double y);

    double x;
    double y;
};

#endif // DBXY1_H
