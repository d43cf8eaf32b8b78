/*
 * Builds a two-coordinate point, at the origin when none are given.
 */
#include "Dbxy1.h"

Dbxy1::Dbxy1()
    : x(0.0), y(0.0)
{
}

Dbxy1::Dbxy1(double x, double y)
    : x(x), y(y)
{
}
