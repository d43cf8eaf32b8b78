#pragma once

#include "BeamHeadGlobal.h"

// One point of a galvanometer marking path, in millimetres in the scanner's
// plane. The third value travels with the point but is never sent to the
// marking server.
//
// Copy construction deliberately drops z while assignment keeps it: points
// passed by value or stored in containers arrive with z == 0, which is what
// the marking path expects. Declaring the copy operations suppresses the
// implicit move operations, so a move behaves exactly like the copy.
class BEAMHEAD_EXPORT Dbxy2
{
public:
    Dbxy2();
    Dbxy2(double x, double y);
    Dbxy2(double x, double y, double z);
    Dbxy2(const Dbxy2& other);
    Dbxy2& operator=(const Dbxy2& other);

    // Exact comparison of x and y; z does not take part.
    bool operator==(const Dbxy2& other) const;
    void operator+=(const Dbxy2& other);
    void operator-=(const Dbxy2& other);

    void Reversed(bool negateX, bool negateY);

    double x;
    double y;
    double z;
};
