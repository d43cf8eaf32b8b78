#ifndef MACHINEIO_H
#define MACHINEIO_H

#include <cstdint>

// The remote-I/O points of station IO_STATION and the axis reads of the
// process flow, through the motion driver of the device hub.
//
// Before the first device initialisation there is no motion driver: every
// read then gives 0 (0.0 for positions, false for the moving state) and every
// write fails, so no caller can dereference a missing driver and no command
// reports success for an output it never switched.
class MachineIo
{
public:
    static bool HasDriver();

    // 0 when the output was switched; non-zero when the driver refused it or
    // there is no driver.
    static int WriteOutput(uint16_t bit, int value);
    // The digital input as read (1 = on).
    static int ReadInput(uint16_t bit);
    // The analog input's word, taken as a signed 16-bit value.
    static int16_t ReadAnalog(uint16_t channel);

    // The axis's planned position in mm.
    static double AxisPosition(int axis);
    static bool IsAxisMoving(int axis);
    // True once the axis reports no motion, within the bound of the driver's
    // waited move; false when it still moves then, when its status cannot be
    // read, or without a driver.
    static bool WaitAxisStopped(int axis);
    // Pulses per mm of the axis's record in the driver's table; 0 without one.
    static int PulsesPerMm(int axis);
    static void StopAllAxes();
};

#endif  // MACHINEIO_H
