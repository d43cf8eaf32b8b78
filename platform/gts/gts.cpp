// C entry points of the kit, each one journalled call on the controller.
#include "gts.h"

#include "SimArgs.h"
#include "SimController.h"

namespace {
// Every entry point works on this one shared instance, so the state outlives the single call.
SimController &Ctl() { return SimController::Instance(); }
// Given to Run by calls that address no single axis. Axes are counted from 1, so it cannot be
// taken for one.
constexpr int kNoAxis = -1;
}

using simargs::Join;

extern "C" {

int16_t GTN_Open(int16_t channel, int16_t param)
{
    // Comes before Run so that the scenario's settings, including a fault on GTN_Open itself, are
    // in place when this very call is carried out.
    Ctl().LoadMachineOnce();
    // The pattern of all entry points: name, axis, argument text, then the work as a lambda. The
    // lambda captures by reference, so it is valid only until this function returns and must not
    // be kept. The name is a plain string that faults, hooks and journal queries are matched by,
    // so it must equal the function's own.
    return Ctl().Run("GTN_Open", kNoAxis, Join(channel, param), [&] { return Ctl().Open(); });
}

int16_t GTN_Close(void)
{
    return Ctl().Run("GTN_Close", kNoAxis, Join(), [&] { return Ctl().Close(); });
}

int16_t GTN_Reset(int16_t core)
{
    return Ctl().Run("GTN_Reset", kNoAxis, Join(core), [&] { return Ctl().ResetCore(core); });
}

int16_t GTN_LoadConfig(int16_t core, const char *path)
{
    return Ctl().Run("GTN_LoadConfig", kNoAxis, Join(core, path), [&] { return Ctl().LoadConfig(core, path); });
}

int16_t GTN_InitEcatComm(int16_t core)
{
    return Ctl().Run("GTN_InitEcatComm", kNoAxis, Join(core), [&] { return Ctl().InitEcat(core); });
}

int16_t GTN_IsEcatReady(int16_t core, int16_t *ready)
{
    // Only the core goes into the argument text. The ready pointer is an output, and its address
    // would say nothing useful in a journal.
    return Ctl().Run("GTN_IsEcatReady", kNoAxis, Join(core), [&] { return Ctl().IsEcatReady(core, ready); });
}

int16_t GTN_StartEcatComm(int16_t core)
{
    return Ctl().Run("GTN_StartEcatComm", kNoAxis, Join(core), [&] { return Ctl().StartEcat(core); });
}

int16_t GTN_TerminateEcatComm(int16_t core)
{
    return Ctl().Run("GTN_TerminateEcatComm", kNoAxis, Join(core), [&] { return Ctl().TerminateEcat(core); });
}

int16_t GTN_AxisOn(int16_t core, int16_t axis)
{
    return Ctl().Run("GTN_AxisOn", axis, Join(core, axis), [&] { return Ctl().AxisOn(core, axis); });
}

int16_t GTN_AxisOff(int16_t core, int16_t axis)
{
    return Ctl().Run("GTN_AxisOff", axis, Join(core, axis), [&] { return Ctl().AxisOff(core, axis); });
}

int16_t GTN_ClrSts(int16_t core, int16_t axis, int16_t count)
{
    // Run is told only the axis in the axis argument; count reaches the controller and the
    // argument text.
    return Ctl().Run("GTN_ClrSts", axis, Join(core, axis, count), [&] { return Ctl().ClrSts(core, axis, count); });
}

int16_t GTN_ZeroPos(int16_t core, int16_t axis, int16_t count)
{
    return Ctl().Run("GTN_ZeroPos", axis, Join(core, axis, count), [&] { return Ctl().ZeroPos(core, axis, count); });
}

int16_t GTN_GetSts(int16_t core, int16_t axis, int32_t *status, int16_t count, uint32_t *clock)
{
    // Written before Run, so the caller finds 0 here even when the call fails. The clock may be
    // null.
    if (clock)
        *clock = 0;
    return Ctl().Run("GTN_GetSts", axis, Join(core, axis, count),
                     [&] { return Ctl().GetSts(core, axis, status, count); });
}

int16_t GTN_GetEcatAxisMode(int16_t core, int16_t axis, int16_t *mode)
{
    return Ctl().Run("GTN_GetEcatAxisMode", axis, Join(core, axis), [&] { return Ctl().GetMode(core, axis, mode); });
}

int16_t GTN_SetEcatAxisMode(int16_t core, int16_t axis, int16_t mode)
{
    return Ctl().Run("GTN_SetEcatAxisMode", axis, Join(core, axis, mode),
                     [&] { return Ctl().SetMode(core, axis, mode); });
}

int16_t GTN_SetHomingMode(int16_t core, int16_t axis, int16_t mode)
{
    // Ends in the same SetMode as GTN_SetEcatAxisMode. The two differ in the name under which they
    // are journalled and matched by faults.
    return Ctl().Run("GTN_SetHomingMode", axis, Join(core, axis, mode),
                     [&] { return Ctl().SetMode(core, axis, mode); });
}

int16_t GTN_PrfTrap(int16_t core, int16_t axis)
{
    return Ctl().Run("GTN_PrfTrap", axis, Join(core, axis), [&] { return Ctl().PrfTrap(core, axis); });
}

int16_t GTN_GetTrapPrm(int16_t core, int16_t axis, TTrapPrm *prm)
{
    return Ctl().Run("GTN_GetTrapPrm", axis, Join(core, axis), [&] { return Ctl().GetTrapPrm(core, axis, prm); });
}

int16_t GTN_SetTrapPrm(int16_t core, int16_t axis, TTrapPrm *prm)
{
    // The argument text is built before the controller sees the pointer, so null has to be handled
    // here: it leaves the profile values out, and the null itself is passed on to SetTrapPrm.
    const std::string args = prm ? Join(core, axis, prm->acc, prm->dec, prm->velStart, prm->smoothTime)
                                 : Join(core, axis);
    return Ctl().Run("GTN_SetTrapPrm", axis, args, [&] { return Ctl().SetTrapPrm(core, axis, prm); });
}

int16_t GTN_SetVel(int16_t core, int16_t axis, double vel)
{
    return Ctl().Run("GTN_SetVel", axis, Join(core, axis, vel), [&] { return Ctl().SetVel(core, axis, vel); });
}

int16_t GTN_SetPos(int16_t core, int16_t axis, int32_t pos)
{
    return Ctl().Run("GTN_SetPos", axis, Join(core, axis, pos), [&] { return Ctl().SetPos(core, axis, pos); });
}

int16_t GTN_Update(int16_t core, int32_t mask)
{
    // A mask can name several axes, so no axis is given to Run. Mask 5 is 1 + 4, which stands for
    // axes 1 and 3.
    return Ctl().Run("GTN_Update", kNoAxis, Join(core, mask), [&] { return Ctl().Update(core, mask); });
}

int16_t GTN_Stop(int16_t core, int32_t mask, int32_t option)
{
    // The option is a bit field like the mask, one bit per axis: with mask 6 and option 2, axes 2
    // and 3 are addressed and only axis 2 has its option bit set.
    return Ctl().Run("GTN_Stop", kNoAxis, Join(core, mask, option), [&] { return Ctl().Stop(core, mask, option); });
}

int16_t GTN_GetPrfPos(int16_t core, int16_t axis, double *value, int16_t count, uint32_t *clock)
{
    if (clock)
        *clock = 0;
    // This call, GTN_GetEncPos and GTN_GetAxisEncPos all read through the same GetPos, so a change
    // there alters planned and encoder readings alike.
    return Ctl().Run("GTN_GetPrfPos", axis, Join(core, axis, count),
                     [&] { return Ctl().GetPos(core, axis, value, count); });
}

int16_t GTN_GetEncPos(int16_t core, int16_t encoder, double *value, int16_t count, uint32_t *clock)
{
    if (clock)
        *clock = 0;
    // Each axis's drive reports its encoder under the axis's number.
    return Ctl().Run("GTN_GetEncPos", encoder, Join(core, encoder, count),
                     [&] { return Ctl().GetPos(core, encoder, value, count); });
}

int16_t GTN_GetAxisEncPos(int16_t core, int16_t axis, double *value, int16_t count, uint32_t *clock)
{
    if (clock)
        *clock = 0;
    return Ctl().Run("GTN_GetAxisEncPos", axis, Join(core, axis, count),
                     [&] { return Ctl().GetPos(core, axis, value, count); });
}

int16_t GTN_SetEcatHomingPrm(int16_t core, int16_t axis, int16_t method, double speed1, double speed2, double acc,
                             int32_t offset, uint16_t probeFunction)
{
    // The six values travel to the controller as one structure, while the argument text below
    // lists them one by one in the order of the call. A new parameter has to be added in both
    // places.
    gtssim::HomingParams prm;
    prm.method = method;
    prm.speed1 = speed1;
    prm.speed2 = speed2;
    prm.acc = acc;
    prm.offset = offset;
    prm.probeFunction = probeFunction;
    return Ctl().Run("GTN_SetEcatHomingPrm", axis, Join(core, axis, method, speed1, speed2, acc, offset, probeFunction),
                     [&] { return Ctl().SetHomingPrm(core, axis, prm); });
}

int16_t GTN_StartEcatHoming(int16_t core, int16_t axis)
{
    return Ctl().Run("GTN_StartEcatHoming", axis, Join(core, axis), [&] { return Ctl().StartHoming(core, axis); });
}

int16_t GTN_GetEcatHomingStatus(int16_t core, int16_t axis, uint16_t *status)
{
    return Ctl().Run("GTN_GetEcatHomingStatus", axis, Join(core, axis),
                     [&] { return Ctl().GetHomingStatus(core, axis, status); });
}

int16_t GT_GLinkInit(int16_t cardNum)
{
    return Ctl().Run("GT_GLinkInit", kNoAxis, Join(cardNum), [&] { return Ctl().GLinkInit(cardNum); });
}

int16_t GT_SetGLinkDoBit(int16_t station, int16_t bit, uint8_t value)
{
    // The station number is not an axis, so Run gets kNoAxis here and in the other gLink calls;
    // otherwise a fault meant for axis 1 could match station 1.
    return Ctl().Run("GT_SetGLinkDoBit", kNoAxis, Join(station, bit, value),
                     [&] { return Ctl().SetDo(station, bit, value); });
}

int16_t GT_GetGLinkDiBit(int16_t station, int16_t bit, uint8_t *value)
{
    return Ctl().Run("GT_GetGLinkDiBit", kNoAxis, Join(station, bit), [&] { return Ctl().GetDi(station, bit, value); });
}

int16_t GT_SetGLinkAo(int16_t station, int16_t channel, int16_t *value, int16_t count)
{
    std::string args = Join(station, channel, count);
    // These values are input, so they belong in the argument text, and writes of different values
    // stay apart in the journal. A null pointer or a count of 0 or less adds nothing; with count
    // 2, two values are appended.
    for (int i = 0; value && i < count; ++i)
        args += "," + simargs::Text(value[i]);
    return Ctl().Run("GT_SetGLinkAo", kNoAxis, args, [&] { return Ctl().SetAo(station, channel, value, count); });
}

int16_t GT_GetGLinkAi(int16_t station, int16_t channel, int16_t *value, int16_t count)
{
    // The values are output here, so unlike in GT_SetGLinkAo only the request is put into the
    // argument text.
    return Ctl().Run("GT_GetGLinkAi", kNoAxis, Join(station, channel, count),
                     [&] { return Ctl().GetAi(station, channel, value, count); });
}

} // extern "C"
