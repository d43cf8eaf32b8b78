// Export marker of the AxisBoard library.
#ifndef AXISBOARDGLOBAL_H
#define AXISBOARDGLOBAL_H

#if defined(__GNUC__)
#define AXISBOARD_EXPORT __attribute__((visibility("default")))
#else
#define AXISBOARD_EXPORT
#endif

#endif
