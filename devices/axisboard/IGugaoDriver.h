// Everything the system may ask of the motion card, and the owner's vetoes
// on moves, homing and output writes.
#ifndef IGUGAODRIVER_H
#define IGUGAODRIVER_H

#include "AxisBoardGlobal.h"

#include <cstdint>
#include <functional>
#include <vector>

// Registration is shared and non-virtual, while every card operation is left to the implementing
// class. The callbacks sit in protected members so that a derived driver can consult them
// directly.
class AXISBOARD_EXPORT IGugaoDriver {
public:
    void RegisterAxisMoveSafeCallBack(const std::function<bool(int, double)> &callback);
    void RegisterAxisPrevHomeCallBack(const std::function<bool(int)> &callback);
    void RegisterAxisAfterHomeCallBack(const std::function<bool(int)> &callback);
    void RegisterSetIoSageCallBack(const std::function<bool(int, unsigned char)> &callback);

    virtual bool OpenCard(std::vector<int> &axes) = 0;
    virtual bool CloseCard(std::vector<int> &axes) = 0;
    // The target is absolute and in millimetres, so a relative move must be converted first.
    // Relmove with 500 planned pulses, a distance of 2 mm and 1000 pulses per mm passes (500 +
    // 2000) / 1000 = 2.5.
    virtual int AbsMove(int axis, int pulsesPerMm, double posMm, double acc, double dec, double vel, bool wait) = 0;
    virtual int WriteIO(int16_t station, int16_t bit, unsigned char value) = 0;
    virtual int WriteAO(int16_t station, int16_t index, int16_t value) = 0;
    virtual int16_t ReadDo(int16_t station, int16_t index) = 0;
    virtual unsigned char ReadDi(int16_t station, int16_t bit) = 0;
    // CMotorDriver passes a scale of 0 for an axis without a record, to get the position in
    // pulses.
    virtual double GetCurPos(int axis, int pulsesPerMm) = 0;
    // CMotorDriver ignores the second argument and scales by its own axis record, so a caller
    // cannot choose the unit here.
    virtual double GetCurEncoderPos(int axis, int unused) = 0;
    virtual void stopMove(int axis) = 0;
    virtual int home(int axis, double firstSpeed, double secondSpeed, double acc, int16_t method) = 0;
    virtual void StopAllAxisMotion() = 0;
    virtual bool IsHome(int axis) = 0;
    virtual bool IsHoming(int axis) = 0;
    virtual bool IsMoveing(int axis) = 0;
    virtual bool IsMoveEnd(int axis) = 0;
    virtual bool IsAxisEnable(int axis) = 0;
    virtual bool IsAxisError(int axis) = 0;
    virtual bool GetAxisErrorCode(int axis) = 0;
    virtual bool IsAxisPaslimit(int axis) = 0;
    virtual bool isAxisNagLimit(int axis) = 0;

protected:
    // An empty callback never vetoes.
    std::function<bool(int, double)> MoveSafe;
    std::function<bool(int)> PrevHome;
    std::function<bool(int)> AfterHome;
    std::function<bool(int, unsigned char)> SetIoSafe;
};

#endif
