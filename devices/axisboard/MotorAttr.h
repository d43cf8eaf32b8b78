// Record of one servo axis: card axis number, move and homing parameters,
// soft limits in mm and the pulse scale. Shared by value with the program,
// so the field order is part of the library's interface.
#ifndef MOTORATTR_H
#define MOTORATTR_H

#include "AxisBoardGlobal.h"

#include <cstdint>

class AXISBOARD_EXPORT MotorAttr {
public:
    MotorAttr();
    MotorAttr(int axisId, double curPos, bool enable, double acc, double dec, double vel, double returnAcc,
              double returnDec, double returnHomeStartVel, double returnHomeEndVel, double positiveLimit,
              double negativeLimit, bool isHomed, int findOriginDir, double originOffset, int returnHomeMode,
              bool isReverse);

    bool operator==(const MotorAttr &other) const;

    int32_t AxisId() const;
    void AxisId(int32_t value);
    double CurPos() const;
    void CurPos(double value);
    bool Enable() const;
    void Enable(bool value);
    double Acc() const;
    void Acc(double value);
    double Dec() const;
    void Dec(double value);
    double Vel() const;
    void Vel(double value);
    double ReturnAcc() const;
    void ReturnAcc(double value);
    double ReturnDec() const;
    void ReturnDec(double value);
    double ReturnHomeStartVel() const;
    void ReturnHomeStartVel(double value);
    double ReturnHomeEndVel() const;
    void ReturnHomeEndVel(double value);
    double PositiveLimit() const;
    void PositiveLimit(double value);
    double NegativeLimit() const;
    void NegativeLimit(double value);
    bool IsHomed() const;
    void IsHomed(bool value);
    int32_t FindOriginDir() const;
    void FindOriginDir(int32_t value);
    double OriginOffset() const;
    void OriginOffset(double value);
    int32_t ReturnHomeMode() const;
    void ReturnHomeMode(int32_t value);
    int32_t PulseTo1mm() const;
    void PulseTo1mm(int32_t value);
    bool IsReverse() const;
    void IsReverse(bool value);

private:
    int32_t m_AxisId = -1;
    double m_CurPos = 0.0;
    bool m_Enable = false;
    // The motion parameters are always set by the owner before use; zero
    // keeps an unset one from moving anything.
    double m_Acc = 0.0;
    double m_Dec = 0.0;
    double m_Vel = 0.0;
    double m_ReturnAcc = 0.0;
    double m_ReturnDec = 0.0;
    double m_ReturnHomeStartVel = 0.0;
    double m_ReturnHomeEndVel = 0.0;
    double m_PositiveLimit = 1000.0;
    double m_NegativeLimit = -1000.0;
    bool m_IsHomed = false;
    int32_t m_FindOriginDir = 1;
    double m_OriginOffset = 0.0;
    int32_t m_ReturnHomeMode = 0;
    int32_t m_PulseTo1mm = 1000;
    bool m_IsReverse = false;
};

#endif
