#ifndef CROSSCURVE_H
#define CROSSCURVE_H

// A cross mark: its centre and the length of each of its two arms, in millimetres.
struct CrossCurve
{
    double x = 0.0;
    double y = 0.0;
    double size = 0.0;
};

#endif // CROSSCURVE_H
