/*
 * Holds the settings of one axis as plain values that the motion driver looks up by axis number.
 * Each name has two overloads: without an argument it reads the field, with one it writes it.
 * Writers store what they are given without range checks or locking, so whoever uses a value must
 * cope with zero or odd ones, and changes must not overlap reads on other threads.
 */
#include "MotorAttr.h"

// Leaves the axis number at -1, which AbsmoveMulti takes as the sign that QueryMotor found no
// record.
MotorAttr::MotorAttr() = default;

// The pulse scale is not among the parameters: it stays at 1000 until PulseTo1mm is called.
MotorAttr::MotorAttr(int axisId, double curPos, bool enable, double acc, double dec, double vel, double returnAcc,
                     double returnDec, double returnHomeStartVel, double returnHomeEndVel, double positiveLimit,
                     double negativeLimit, bool isHomed, int findOriginDir, double originOffset, int returnHomeMode,
                     bool isReverse)
    : m_AxisId(axisId), m_CurPos(curPos), m_Enable(enable), m_Acc(acc), m_Dec(dec), m_Vel(vel),
      m_ReturnAcc(returnAcc), m_ReturnDec(returnDec), m_ReturnHomeStartVel(returnHomeStartVel),
      m_ReturnHomeEndVel(returnHomeEndVel), m_PositiveLimit(positiveLimit), m_NegativeLimit(negativeLimit),
      m_IsHomed(isHomed), m_FindOriginDir(findOriginDir), m_OriginOffset(originOffset),
      m_ReturnHomeMode(returnHomeMode), m_IsReverse(isReverse)
{
}

// Compares the axis number only, so records with different parameters count as equal, as do two
// default ones.
bool MotorAttr::operator==(const MotorAttr &other) const
{
    return m_AxisId == other.m_AxisId;
}

int32_t MotorAttr::AxisId() const { return m_AxisId; }
void MotorAttr::AxisId(int32_t value) { m_AxisId = value; }

double MotorAttr::CurPos() const { return m_CurPos; }
void MotorAttr::CurPos(double value) { m_CurPos = value; }

bool MotorAttr::Enable() const { return m_Enable; }
void MotorAttr::Enable(bool value) { m_Enable = value; }

double MotorAttr::Acc() const { return m_Acc; }
void MotorAttr::Acc(double value) { m_Acc = value; }

double MotorAttr::Dec() const { return m_Dec; }
void MotorAttr::Dec(double value) { m_Dec = value; }

double MotorAttr::Vel() const { return m_Vel; }
void MotorAttr::Vel(double value) { m_Vel = value; }

double MotorAttr::ReturnAcc() const { return m_ReturnAcc; }
void MotorAttr::ReturnAcc(double value) { m_ReturnAcc = value; }

double MotorAttr::ReturnDec() const { return m_ReturnDec; }
void MotorAttr::ReturnDec(double value) { m_ReturnDec = value; }

double MotorAttr::ReturnHomeStartVel() const { return m_ReturnHomeStartVel; }
void MotorAttr::ReturnHomeStartVel(double value) { m_ReturnHomeStartVel = value; }

double MotorAttr::ReturnHomeEndVel() const { return m_ReturnHomeEndVel; }
void MotorAttr::ReturnHomeEndVel(double value) { m_ReturnHomeEndVel = value; }

double MotorAttr::PositiveLimit() const { return m_PositiveLimit; }
void MotorAttr::PositiveLimit(double value) { m_PositiveLimit = value; }

double MotorAttr::NegativeLimit() const { return m_NegativeLimit; }
void MotorAttr::NegativeLimit(double value) { m_NegativeLimit = value; }

bool MotorAttr::IsHomed() const { return m_IsHomed; }
// CMotorDriver::Home sets this after a finished homing and clears it when the homing time-out ran
// out; a failed status read leaves it unchanged.
void MotorAttr::IsHomed(bool value) { m_IsHomed = value; }

int32_t MotorAttr::FindOriginDir() const { return m_FindOriginDir; }
void MotorAttr::FindOriginDir(int32_t value) { m_FindOriginDir = value; }

double MotorAttr::OriginOffset() const { return m_OriginOffset; }
void MotorAttr::OriginOffset(double value) { m_OriginOffset = value; }

// Home narrows this to 16 bits for the drive. A record left at its default gives method 0, whereas
// an axis without a record uses kDefaultHomingMethod.
int32_t MotorAttr::ReturnHomeMode() const { return m_ReturnHomeMode; }
void MotorAttr::ReturnHomeMode(int32_t value) { m_ReturnHomeMode = value; }

int32_t MotorAttr::PulseTo1mm() const { return m_PulseTo1mm; }
// Zero makes Relmove refuse the move, and zero or less leaves encoder positions in pulses. With
// 1000, an encoder reading of 2500 becomes 2.5 mm.
void MotorAttr::PulseTo1mm(int32_t value) { m_PulseTo1mm = value; }

bool MotorAttr::IsReverse() const { return m_IsReverse; }
void MotorAttr::IsReverse(bool value) { m_IsReverse = value; }
