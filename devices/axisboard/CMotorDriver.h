// The motion driver the program creates: the card driver plus a table of
// axis records, so that positions convert with each axis's own scale and
// moves and homing take each axis's own parameters.
#ifndef CMOTORDRIVER_H
#define CMOTORDRIVER_H

#include "CGugaoDriver.h"
#include "MotorAttr.h"

#include <mutex>
#include <vector>

class AXISBOARD_EXPORT CMotorDriver : public CGugaoDriver {
public:
    CMotorDriver();
    ~CMotorDriver();
    CMotorDriver(const CMotorDriver &) = delete;
    CMotorDriver &operator=(const CMotorDriver &) = delete;

    int AddMotor(const MotorAttr &motor);
    void ClearAllAxis();
    MotorAttr QueryMotor(int axis);
    int DeleteMotor(int axis);
    int ModifyMotor(const MotorAttr &motor);

    using CGugaoDriver::GetCurPos;
    double GetCurPos(int axis);
    double GetCurEncoderPos(int axis, int unused) override;

    int AbsmoveMulti(std::vector<int> axes, std::vector<double> positions, bool wait);
    int Relmove(int axis, double distanceMm, bool wait);
    int RelmoveMulti(std::vector<int> axes, std::vector<double> distances, bool wait);
    void ResetAxisErr(std::vector<int> axes);

    int Home(int axis, bool flag);
    int allAxisHome(std::vector<int> axes, bool flag);

    // Filled by the owner before the card is opened and left alone while
    // the card is in use: readers on several threads take no lock.
    std::vector<MotorAttr> *m_motorList;

private:
    MotorAttr *FindMotor(int axis);

    int16_t m_core;
    std::mutex m_mutex;
};

#endif
