#ifndef SCANDIRECTION_H
#define SCANDIRECTION_H

// Transform applied to a generator's result once it is built. The effect of a
// value depends on the generator family:
//
//   value  wafer chord fills          segment fill and contour
//   0      none                       none
//   1      (x, y) -> (y, x)           (x, y) -> (-y, x)
//   2      polylines in reverse order (x, y) -> (x, -y)
//   3      (x, y) -> (-y, x)          (x, y) -> (y, x)
//
// Any other value leaves the result as built. The underlying type is fixed so
// that such values are well defined when a caller casts an int.
enum ScanDirection : int
{
    ScanDir0 = 0,
    ScanDir1 = 1,
    ScanDir2 = 2,
    ScanDir3 = 3
};

#endif // SCANDIRECTION_H
