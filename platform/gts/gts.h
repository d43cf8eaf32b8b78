// Motion controller kit: the calls the motion library makes on controller
// core 1 (EtherCAT servo axes and gLink remote I/O stations).
//
// Every call returns a 16-bit status, 0 for success. Axes are counted from 1,
// a motion mask holds 1 << (axis - 1) for each axis. Planned and encoder
// positions are read in pulses as doubles; targets are 32-bit pulse counts.
#ifndef GTS_H
#define GTS_H

#include <stdint.h>

#if defined(__GNUC__)
#define GTS_API __attribute__((visibility("default")))
#else
#define GTS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Axis status word bits (GTN_GetSts).
#define GTS_STS_ALARM 0x2
#define GTS_STS_FOLLOW_ERROR 0x10
#define GTS_STS_POSITIVE_LIMIT 0x20
#define GTS_STS_NEGATIVE_LIMIT 0x40
#define GTS_STS_SMOOTH_STOP 0x80
#define GTS_STS_EMERGENCY_STOP 0x100
#define GTS_STS_SERVO_ON 0x200
#define GTS_STS_MOVING 0x400

// Drive modes of operation.
#define GTS_MODE_HOMING 6
#define GTS_MODE_POSITION 8

// Drive homing status (GTN_GetEcatHomingStatus).
#define GTS_HOMING_IN_PROGRESS 0
#define GTS_HOMING_IDLE 1
#define GTS_HOMING_FINISHED 3

// Trapezoid profile parameters: acceleration and deceleration in
// pulse/ms^2, start velocity in pulse/ms, smoothing time in ms.
typedef struct TTrapPrm {
    double acc;
    double dec;
    double velStart;
    int16_t smoothTime;
} TTrapPrm;

GTS_API int16_t GTN_Open(int16_t channel, int16_t param);
GTS_API int16_t GTN_Close(void);
GTS_API int16_t GTN_Reset(int16_t core);
GTS_API int16_t GTN_LoadConfig(int16_t core, const char *path);

GTS_API int16_t GTN_InitEcatComm(int16_t core);
GTS_API int16_t GTN_IsEcatReady(int16_t core, int16_t *ready);
GTS_API int16_t GTN_StartEcatComm(int16_t core);
GTS_API int16_t GTN_TerminateEcatComm(int16_t core);

GTS_API int16_t GTN_AxisOn(int16_t core, int16_t axis);
GTS_API int16_t GTN_AxisOff(int16_t core, int16_t axis);
GTS_API int16_t GTN_ClrSts(int16_t core, int16_t axis, int16_t count);
GTS_API int16_t GTN_ZeroPos(int16_t core, int16_t axis, int16_t count);
GTS_API int16_t GTN_GetSts(int16_t core, int16_t axis, int32_t *status, int16_t count, uint32_t *clock);

GTS_API int16_t GTN_GetEcatAxisMode(int16_t core, int16_t axis, int16_t *mode);
GTS_API int16_t GTN_SetEcatAxisMode(int16_t core, int16_t axis, int16_t mode);
GTS_API int16_t GTN_SetHomingMode(int16_t core, int16_t axis, int16_t mode);

GTS_API int16_t GTN_PrfTrap(int16_t core, int16_t axis);
GTS_API int16_t GTN_GetTrapPrm(int16_t core, int16_t axis, TTrapPrm *prm);
GTS_API int16_t GTN_SetTrapPrm(int16_t core, int16_t axis, TTrapPrm *prm);
GTS_API int16_t GTN_SetVel(int16_t core, int16_t axis, double vel);
GTS_API int16_t GTN_SetPos(int16_t core, int16_t axis, int32_t pos);
GTS_API int16_t GTN_Update(int16_t core, int32_t mask);
GTS_API int16_t GTN_Stop(int16_t core, int32_t mask, int32_t option);

GTS_API int16_t GTN_GetPrfPos(int16_t core, int16_t axis, double *value, int16_t count, uint32_t *clock);
GTS_API int16_t GTN_GetEncPos(int16_t core, int16_t encoder, double *value, int16_t count, uint32_t *clock);
GTS_API int16_t GTN_GetAxisEncPos(int16_t core, int16_t axis, double *value, int16_t count, uint32_t *clock);

GTS_API int16_t GTN_SetEcatHomingPrm(int16_t core, int16_t axis, int16_t method, double speed1, double speed2,
                                     double acc, int32_t offset, uint16_t probeFunction);
GTS_API int16_t GTN_StartEcatHoming(int16_t core, int16_t axis);
GTS_API int16_t GTN_GetEcatHomingStatus(int16_t core, int16_t axis, uint16_t *status);

GTS_API int16_t GT_GLinkInit(int16_t cardNum);
GTS_API int16_t GT_SetGLinkDoBit(int16_t station, int16_t bit, uint8_t value);
GTS_API int16_t GT_GetGLinkDiBit(int16_t station, int16_t bit, uint8_t *value);
GTS_API int16_t GT_SetGLinkAo(int16_t station, int16_t channel, int16_t *value, int16_t count);
GTS_API int16_t GT_GetGLinkAi(int16_t station, int16_t channel, int16_t *value, int16_t count);

#ifdef __cplusplus
}
#endif

#endif
