/*
 * Holds a point as three doubles; comparison, addition, subtraction and sign reversal work on x
 * and y only and take no account of z.
 */
#include "Dbxy2.h"

Dbxy2::Dbxy2() : x(0.0), y(0.0), z(0.0) {}

Dbxy2::Dbxy2(double xValue, double yValue) : x(xValue), y(yValue), z(0.0) {}

Dbxy2::Dbxy2(double xValue, double yValue, double zValue) : x(xValue), y(yValue), z(zValue) {}

Dbxy2::Dbxy2(const Dbxy2& other) : x(other.x), y(other.y), z(0.0) {}

Dbxy2& Dbxy2::operator=(const Dbxy2& other)
{
    x = other.x;
    y = other.y;
    z = other.z;
    return *this;
}

bool Dbxy2::operator==(const Dbxy2& other) const
{
    // Exact comparison without a tolerance, so coordinates that differ only by rounding are
    // unequal.
    return x == other.x && y == other.y;
}

void Dbxy2::operator+=(const Dbxy2& other)
{
    x += other.x;
    y += other.y;
}

void Dbxy2::operator-=(const Dbxy2& other)
{
    x -= other.x;
    y -= other.y;
}

void Dbxy2::Reversed(bool negateX, bool negateY)
{
    if (negateX)
        x = -x;
    if (negateY)
        y = -y;
}
