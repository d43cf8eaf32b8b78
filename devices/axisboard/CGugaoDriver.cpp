/*
 * Drives the servo axes and the remote I/O through the GTN_ and GT_ calls of gts.h. OpenCard
 * brings up the card, the EtherCAT bus, the axes and the I/O link in that order, and only then
 * sets m_isCardOpen, which homing and most axis queries test. AbsMove turns millimetres into
 * pulses, lets PrepareMove check and load the axis, starts it with GTN_Update and can then poll
 * the status word until it arrives. home() switches the drive to homing mode, watches it against a
 * deadline, zeroes the positions and goes back to move mode. Moves, homing and output writes
 * return 0 for success and 1 for failure or refusal.
 */
#include "CGugaoDriver.h"

#include "DriverLog.h"
#include "GugaoConst.h"
#include "ExecutableDir.h"

#include <gts.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

using namespace gugao;

namespace {

std::string PositionText(double value)
{
    char buf[64];
    // "%f" prints six decimals, and a very large double can need over 300 characters. snprintf
    // cuts the text to the buffer and still terminates it.
    std::snprintf(buf, sizeof buf, "%f", value);
    return buf;
}

// The first fault bit set in the status word, in the order they are
// reported while a move is watched.
const char *FirstFaultText(int32_t status)
{
    // The table order is the priority: with the alarm and the positive limit both set, only the
    // alarm text is returned. The texts are literals, so the pointer stays valid after the return;
    // nullptr means that none of these bits is set.
    static const struct {
        int32_t bit;
        const char *text;
    } faults[] = {
        {kStsAlarm, "Driver alarm flag"},
        {kStsFollowError, "跟随误差越限标志"},
        {kStsPositiveLimit, "正限位触发标志"},
        {kStsNegativeLimit, "负限位触发标志"},
        {kStsSmoothStop, "IO平滑停止触发标志"},
        {kStsEmergencyStop, "IO急停触发标志"},
    };
    for (const auto &f : faults)
        if (status & f.bit)
            return f.text;
    return nullptr;
}

} // namespace

CGugaoDriver::CGugaoDriver()
    : m_moveWaitPause(kDefaultMoveWaitPause), m_homingTimeout(kDefaultHomingTimeout)
{
}

// The open flag is copied as a value through load(). Afterwards each object has its own flag, so
// OpenCard or CloseCard on one does not change what the other reports. A new member has to be
// added here and in operator= alike.
CGugaoDriver::CGugaoDriver(const CGugaoDriver &other)
    : IGugaoDriver(other), m_isCardOpen(other.m_isCardOpen.load()), m_configDir(other.m_configDir),
      m_moveWaitPause(other.m_moveWaitPause), m_homingTimeout(other.m_homingTimeout)
{
}

CGugaoDriver &CGugaoDriver::operator=(const CGugaoDriver &other)
{
    IGugaoDriver::operator=(other);
    m_isCardOpen = other.m_isCardOpen.load();
    m_configDir = other.m_configDir;
    m_moveWaitPause = other.m_moveWaitPause;
    m_homingTimeout = other.m_homingTimeout;
    return *this;
}

void CGugaoDriver::SetConfigDir(const std::string &dir)
{
    // OpenCard appends the file name directly, so a missing slash is added: "/opt/cfg" becomes
    // "/opt/cfg/". An empty text stays empty and selects the directory of the executable.
    m_configDir = dir;
    if (!m_configDir.empty() && m_configDir.back() != '/')
        m_configDir += '/';
}

void CGugaoDriver::SetMoveWaitPause(std::chrono::microseconds pause)
{
    // Used between status polls in AbsMove and WaitStopped. Those waits are limited by passes and
    // not by time, so a shorter pause also shortens the longest wait.
    m_moveWaitPause = pause;
}

void CGugaoDriver::SetHomingTimeout(std::chrono::milliseconds timeout)
{
    // Read when WatchHoming starts, so a new value does not move the deadline of a homing already
    // being watched.
    m_homingTimeout = timeout;
}

void CGugaoDriver::Log(const std::string &text)
{
    DriverLog::getInstance()->WriteLog(0, text);
}

void CGugaoDriver::Pause(std::chrono::microseconds pause)
{
    // A zero or negative pause returns at once without giving up the thread.
    if (pause.count() > 0)
        std::this_thread::sleep_for(pause);
}

bool CGugaoDriver::TargetPulses(double pulses, const char *function, int32_t *target)
{
    // The fraction is dropped toward zero: 1234.5 pulses become 1234, and -1234.5 become -1234.
    // AbsMove truncates the planned position the same way before it compares the two.
    const double whole = std::trunc(pulses);
    // Written as a negated "in range" test so that NaN, which fails both comparisons, is refused
    // too. On refusal *target is left unwritten, and the caller must not go on to the move.
    if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max())) {
        Log(std::string("function: ") + function + " -> target " + PositionText(pulses) +
            " pulses does not fit a 32-bit pulse count");
        return false;
    }
    *target = static_cast<int32_t>(whole);
    return true;
}

int32_t CGugaoDriver::AxisStatus(int16_t core, int axis, bool *ok)
{
    // Success is reported through *ok, because the returned word is a set of bits and has no value
    // left to mark an error.
    int32_t status = 0;
    uint32_t clock = 0;
    *ok = GTN_GetSts(core, static_cast<int16_t>(axis), &status, 1, &clock) == 0;
    return status;
}

// ---- card ---------------------------------------------------------------

bool CGugaoDriver::OpenCard(std::vector<int> &axes)
{
    if (GTN_Open(kOpenChannel, kOpenParam) != 0) {
        Log("GTN_Open is error");
        return false;
    }
    if (GTN_Reset(kCore) != 0) {
        Log("GTN_Reset is error");
        return false;
    }
    // Bus communication that is still up is ended before it is initialised anew.
    if (GTN_TerminateEcatComm(kCore) != 0) {
        Log("GTN_TerminateEcatComm is error");
        return false;
    }
    if (GTN_InitEcatComm(kCore) != 0) {
        Log("GTN_InitEcatComm is error");
        return false;
    }
    // The bus start-up is given up to 20 polls; the start below reports
    // a bus that never became ready.
    int16_t ready = -1;
    for (int pass = 0; pass < kReadyPolls; ++pass) {
        // ready counts only if the call itself succeeded. The pause comes before the test, so even
        // a bus that is ready at the first poll gets one pause before it is started.
        const bool read = GTN_IsEcatReady(kCore, &ready) == 0;
        Pause(kReadyPollPause);
        if (read && ready == 1)
            break;
    }
    if (GTN_StartEcatComm(kCore) != 0) {
        Log("GTN_StartEcatComm is error");
        return false;
    }
    // The file name is joined on without a separator, so either directory has to end with one.
    // SetConfigDir sees to that for m_configDir.
    const std::string dir = m_configDir.empty() ? ExecutableDir::Path() : m_configDir;
    const std::string configPath = dir + kConfigFileName;
    if (GTN_LoadConfig(kCore, configPath.c_str()) != 0) {
        Log("GTN_LoadConfig error");
        return false;
    }
    // Status flags are cleared before the axes are enabled; a failure on one axis ends the whole
    // opening.
    for (int axis : axes) {
        if (GTN_ClrSts(kCore, static_cast<int16_t>(axis), kClearAxisCount) != 0) {
            Log("GTN_ClrSts is error");
            return false;
        }
    }
    // Positions count from wherever the axes stand now, until home() zeroes an axis at its
    // reference.
    for (int axis : axes)
        GTN_ZeroPos(kCore, static_cast<int16_t>(axis), 1);
    Pause(kAfterZeroPause);

    for (int axis : axes) {
        // A drive that never reports enabled does not stop the opening;
        // its moves are refused later.
        for (int attempt = 0; attempt < kEnableTries; ++attempt) {
            // A failed GTN_AxisOn costs one attempt and is tried again after a pause, whereas a
            // failed status read below ends the opening.
            if (GTN_AxisOn(kCore, static_cast<int16_t>(axis)) != 0) {
                Log("GTN_AxisOn is error");
                Pause(kAxisOnFailedPause);
                continue;
            }
            Pause(kAfterAxisOnPause);
            bool ok = false;
            const int32_t status = AxisStatus(kCore, axis, &ok);
            if (!ok) {
                Log("GTN_GetSts is error");
                return false;
            }
            // This is the bit PrepareMove tests before each move, which is how an axis left
            // disabled here is refused later.
            if (status & kStsServoOn)
                break;
        }
        Pause(kAfterEnablePause);
    }
    // WriteIO, WriteAO, ReadDo and ReadDi all go over this link.
    if (GT_GLinkInit(kGLinkCard) != 0) {
        Log("GT_GLinkInit is error");
        return false;
    }
    // Set last, so the methods that test the flag don't start talking to the axes while the
    // opening is still under way.
    m_isCardOpen = true;
    return true;
}

bool CGugaoDriver::CloseCard(std::vector<int> &axes)
{
    // The axes are switched off while the card is still open, because GTN_AxisOff needs it. A
    // failure returns early and leaves m_isCardOpen true.
    for (int axis : axes) {
        if (GTN_AxisOff(kCore, static_cast<int16_t>(axis)) != 0) {
            Log("GTN_AxisOff is error");
            return false;
        }
        Pause(kAxisOffPause);
    }
    if (GTN_Close() != 0) {
        Log("GTN_Close is error");
        return false;
    }
    m_isCardOpen = false;
    return true;
}

// ---- moves --------------------------------------------------------------

int CGugaoDriver::AbsMove(int axis, int pulsesPerMm, double posMm, double acc, double dec, double vel, bool wait)
{
    // MoveSafe is optional: left empty, it refuses nothing. It is given the target in millimetres,
    // before anything has been sent to the card.
    if (MoveSafe && !MoveSafe(axis, posMm))
        return 1;
    int32_t target = 0;
    // For example 1000 pulses per mm and 12.5 mm give a target of 12500.
    if (!TargetPulses(static_cast<double>(pulsesPerMm) * posMm, "AbsMove", &target))
        return 1;
    // Only the position is scaled by pulsesPerMm. Acceleration, deceleration and velocity go to
    // the card as given, so the caller supplies them in the card's own units.
    const MoveProfile profile{acc, dec, vel};
    if (PrepareMove(kCore, axis, &profile, target, "GTN_SetPos is error") != 0)
        return 1;
    // PrepareMove only loads the target; this call makes the axis selected by the mask start. The
    // pause after it comes before the first status read below.
    const int16_t update = GTN_Update(kCore, AxisMask(axis));
    Pause(kAfterUpdatePause);
    if (update != 0) {
        Log("GTN_Update is error");
        return 1;
    }
    // Without waiting, 0 means that the move was started, not that the axis has arrived.
    if (!wait)
        return 0;

    // Fault bits are reported but do not end the wait: the axis may still
    // reach its target, and a stop short of it runs the counter out.
    const int16_t ax = static_cast<int16_t>(axis);
    bool ok = false;
    long counter = 0;
    for (;;) {
        counter += kWaitPassStep;
        // The limit is tested before the read. With a step of 1 and a limit of 3, say, the status
        // is read twice and the third pass gives up.
        if (counter >= kWaitPassLimit)
            return 1;
        const int32_t sts = AxisStatus(kCore, axis, &ok);
        if (!ok) {
            Log("GTN_GetSts is error");
            return 1;
        }
        if (const char *fault = FirstFaultText(sts))
            Log(fault);
        if (!(sts & kStsMoving)) {
            // Standing still is not enough: the planned position has to equal the target. For a
            // target of 12500, a planned 12500 returns 0, while 12300 is logged and polled again
            // until the counter runs out. It is the planned and not the encoder position, so a
            // small following error does not matter.
            double planned = 0.0;
            uint32_t clock = 0;
            if (GTN_GetPrfPos(kCore, ax, &planned, 1, &clock) != 0) {
                Log("function:GetCurPos, GTN_GetPrfPos is error");
                return 1;
            }
            if (static_cast<long long>(std::trunc(planned)) == target)
                return 0;
            Log("GetPos != setPos");
        }
        Pause(m_moveWaitPause);
    }
}

CGugaoDriver::StopWait CGugaoDriver::WaitStopped(int16_t core, int axis)
{
    // Keeps the three outcomes apart and logs nothing itself, which leaves the wording to the
    // caller. It counts passes like the wait in AbsMove.
    for (long counter = kWaitPassStep;; counter += kWaitPassStep) {
        if (counter >= kWaitPassLimit)
            return StopWait::GaveUp;
        bool ok = false;
        const int32_t status = AxisStatus(core, axis, &ok);
        if (!ok)
            return StopWait::ReadFailed;
        if (!(status & kStsMoving))
            return StopWait::Stopped;
        Pause(m_moveWaitPause);
    }
}

int CGugaoDriver::WaitMoveEnd(int axis)
{
    // A result of 0 says only that the axis has stopped. Unlike AbsMove with wait set, it does not
    // compare the position with a target.
    switch (WaitStopped(kCore, axis)) {
    case StopWait::Stopped:
        return 0;
    case StopWait::ReadFailed:
        Log("function: WaitMoveEnd -> GTN_GetSts is error");
        return 1;
    case StopWait::GaveUp:
        break;
    }
    Log("function: WaitMoveEnd -> axis " + std::to_string(axis) + " did not stop");
    return 1;
}

// Checks the axis and loads a target without starting it; the caller still has to call GTN_Update.
// A null profile keeps the acceleration and velocity already in the card and changes only the
// target. setPosFailure is the text logged when the target is not accepted.
int CGugaoDriver::PrepareMove(int16_t core, int axis, const MoveProfile *profile, int32_t target,
                              const char *setPosFailure)
{
    const int16_t ax = static_cast<int16_t>(axis);
    int16_t mode = 0;
    // After homing was cut short the drive may still be in another mode. The mode is written only
    // if it was read and differs.
    if (GTN_GetEcatAxisMode(core, ax, &mode) == 0 && mode != kModeMove)
        GTN_SetEcatAxisMode(core, ax, kModeMove);

    bool ok = false;
    const int32_t status = AxisStatus(core, axis, &ok);
    if (!ok) {
        Log("AbsMotion中的GTN_GetSts失败");
        return 1;
    }
    if (!(status & kStsServoOn)) {
        Log("轴未使能");
        return 1;
    }
    // A running axis is refused before its profile or target is touched, so a move under way is
    // not redirected.
    if (status & kStsMoving) {
        Log("轴正在运动");
        return 1;
    }
    // The trapezoidal profile is selected first, since the parameters read and written below
    // belong to it.
    GTN_PrfTrap(core, ax);
    TTrapPrm trap{};
    if (GTN_GetTrapPrm(core, ax, &trap) != 0) {
        Log("SetPointMotionParam中的GTN_GetTrapPrm失败");
        return 1;
    }
    if (profile) {
        // The start velocity equals the move velocity.
        trap.acc = profile->acc;
        trap.dec = profile->dec;
        trap.velStart = profile->vel;
        trap.smoothTime = kSmoothTime;
        if (GTN_SetTrapPrm(core, ax, &trap) != 0) {
            Log("GTN_SetTrapPrm is error");
            return 1;
        }
        if (GTN_SetVel(core, ax, profile->vel) != 0) {
            Log("GTN_SetVel is error");
            return 1;
        }
    }
    const int16_t setPos = GTN_SetPos(core, ax, target);
    Pause(kAfterSetPosPause);
    if (setPos != 0) {
        Log(setPosFailure);
        return 1;
    }
    return 0;
}

void CGugaoDriver::StopAllAxisMotion()
{
    // Addresses all axes of the core at once and does not wait for them to stand still;
    // WaitMoveEnd can do that for an axis.
    GTN_Stop(kCore, kAllAxes, kAllOptions);
}

void CGugaoDriver::stopMove(int)
{
    // Kept without effect: callers stop the axes with StopAllAxisMotion.
}

// ---- positions and status ----------------------------------------------

double CGugaoDriver::GetCurPos(int axis, int pulsesPerMm)
{
    // A closed card and a failed read both give 0.0, which is also a valid position. Only the log
    // tells them apart.
    if (!m_isCardOpen) {
        Log("function:GetCurPos, device is not open");
        return 0.0;
    }
    double planned = 0.0;
    uint32_t clock = 0;
    if (GTN_GetPrfPos(kCore, static_cast<int16_t>(axis), &planned, 1, &clock) != 0) {
        Log("function:GetCurPos, GTN_GetPrfPos is error");
        return 0.0;
    }
    // 12500 planned pulses at 1000 per mm give 12.5. A factor of zero or less returns the plain
    // pulse count, which also avoids a division by zero.
    return pulsesPerMm > 0 ? planned / pulsesPerMm : planned;
}

bool CGugaoDriver::IsHome(int axis)
{
    if (!m_isCardOpen)
        return false;
    uint16_t status = 0;
    // False covers a failed read and any other homing state, so it does not mean that homing is
    // still running; IsHoming answers that from the same status word.
    return GTN_GetEcatHomingStatus(kCore, static_cast<int16_t>(axis), &status) == 0 && status == kHomingFinished;
}

bool CGugaoDriver::IsHoming(int axis)
{
    if (!m_isCardOpen)
        return false;
    uint16_t status = 0;
    return GTN_GetEcatHomingStatus(kCore, static_cast<int16_t>(axis), &status) == 0 && status == kHomingInProgress;
}

bool CGugaoDriver::IsMoveing(int axis)
{
    bool ok = false;
    return m_isCardOpen && (AxisStatus(kCore, axis, &ok) & kStsMoving);
}

bool CGugaoDriver::IsMoveEnd(int axis)
{
    bool ok = false;
    // With the card closed both this and IsMoveing are false, so one can't be used as the negation
    // of the other.
    return m_isCardOpen && !(AxisStatus(kCore, axis, &ok) & kStsMoving);
}

bool CGugaoDriver::IsAxisEnable(int axis)
{
    bool ok = false;
    return m_isCardOpen && (AxisStatus(kCore, axis, &ok) & kStsServoOn);
}

bool CGugaoDriver::IsAxisError(int axis)
{
    bool ok = false;
    // Looks at the drive alarm bit alone; a following error or a triggered limit does not count
    // here.
    return m_isCardOpen && (AxisStatus(kCore, axis, &ok) & kStsAlarm);
}

bool CGugaoDriver::GetAxisErrorCode(int)
{
    return false;
}

bool CGugaoDriver::IsAxisPaslimit(int axis)
{
    bool ok = false;
    return m_isCardOpen && (AxisStatus(kCore, axis, &ok) & kStsPositiveLimit);
}

bool CGugaoDriver::isAxisNagLimit(int axis)
{
    bool ok = false;
    return (AxisStatus(kCore, axis, &ok) & kStsNegativeLimit) != 0;
}

// ---- remote I/O ---------------------------------------------------------

int CGugaoDriver::WriteIO(int16_t station, int16_t bit, unsigned char value)
{
    // The optional SetIoSafe hook can forbid the write before it is sent. The caller gets 1 as for
    // a failed write, but nothing is logged here.
    if (SetIoSafe && !SetIoSafe(bit, value))
        return 1;
    if (GT_SetGLinkDoBit(station, bit, value) != 0) {
        Log("function:writeIO, GT_SetGLinkDoBit is error");
        return 1;
    }
    return 0;
}

int CGugaoDriver::WriteAO(int16_t station, int16_t index, int16_t value)
{
    if (GT_SetGLinkAo(station, index, &value, 1) != 0) {
        Log("function:writeAO, GT_SetGLinkAo is error");
        return 1;
    }
    return 0;
}

int16_t CGugaoDriver::ReadDo(int16_t station, int16_t index)
{
    int16_t value = 0;
    // Reads one analogue input channel. A failed read returns 0 and is not logged.
    if (GT_GetGLinkAi(station, index, &value, 1) != 0)
        return 0;
    return value;
}

unsigned char CGugaoDriver::ReadDi(int16_t station, int16_t bit)
{
    uint8_t value = 0;
    // A failed read returns 0, the same as an input that is off; the log entry marks the
    // difference.
    if (GT_GetGLinkDiBit(station, bit, &value) != 0) {
        Log("function:ReadIO, GT_GetGLinkDiBit is error");
        return 0;
    }
    return value;
}

// ---- homing -------------------------------------------------------------

int CGugaoDriver::home(int axis, double firstSpeed, double secondSpeed, double acc, int16_t method)
{
    if (!m_isCardOpen)
        return 1;
    // Both hooks are optional. PrevHome can refuse before the drive is touched, and then the axis
    // keeps its mode and its position.
    if (PrevHome && !PrevHome(axis))
        return 1;
    if (StartDriveHoming(kCore, axis, method, firstSpeed, secondSpeed, acc) != 0)
        return 1;
    // Blocks the calling thread until homing ends. FinishHoming runs only for a finished homing,
    // because zeroing anywhere else would place the origin at a random position.
    if (WatchHoming(kCore, axis, kHomeWatchPause) != kHomingWatchFinished)
        return 1;
    FinishHoming(kCore, axis);
    // By now the axis is homed and zeroed; a false from AfterHome still makes the whole call
    // report failure.
    if (AfterHome && !AfterHome(axis))
        return 1;
    return 0;
}

int CGugaoDriver::StartDriveHoming(int16_t core, int axis, int16_t method, double first, double second, double acc)
{
    const int16_t ax = static_cast<int16_t>(axis);
    // The drive must be in homing mode before the parameters and the start are sent. If the switch
    // fails, move mode is requested again so that the axis is not left between the two.
    if (GTN_SetHomingMode(core, ax, kModeHoming) != 0) {
        Log("function: Home -> GTN_SetHomingMode is error");
        if (GTN_SetHomingMode(core, ax, kModeMove) != 0)
            Log("function: Home -> GTN_SetHomingMode is error");
        return 1;
    }
    if (GTN_SetEcatHomingPrm(core, ax, method, first, second, acc, 0, 0) != 0)
        return 1;
    if (GTN_StartEcatHoming(core, ax) != 0)
        return 1;
    return 0;
}

int CGugaoDriver::WatchHoming(int16_t core, int axis, std::chrono::milliseconds pause)
{
    // A steady clock keeps the deadline right when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + m_homingTimeout;
    for (;;) {
        uint16_t status = 0;
        if (GTN_GetEcatHomingStatus(core, static_cast<int16_t>(axis), &status) != 0) {
            Log("function: Home -> GTN_GetEcatHomingStatus is error");
            return kHomingWatchFailed;
        }
        // Tested ahead of the deadline, so a homing that ends just as the time runs out still
        // counts as finished. Even a timeout of 0 reads the status once.
        if (status == kHomingFinished)
            return kHomingWatchFinished;
        // A drive that never reports the end would hold its caller (and the
        // whole device initialisation) for ever. Given up, it must not go on
        // homing on its own: it would later stop at an unzeroed position, and
        // the next move would switch it to mode 8 in the middle of it.
        if (std::chrono::steady_clock::now() >= deadline) {
            // The stop is sent before the mode is switched back, and only to this axis. The mode
            // is switched even if the stop failed, and the log line records which of the two
            // happened.
            const int32_t bit = AxisMask(axis);
            const bool stopped = GTN_Stop(core, bit, bit) == 0;
            Log("function: Home -> homing of axis " + std::to_string(axis) + " not finished within " +
                std::to_string(m_homingTimeout.count()) + " ms, status " + std::to_string(status) +
                (stopped ? ", axis stopped" : ", GTN_Stop is error"));
            if (GTN_SetHomingMode(core, static_cast<int16_t>(axis), kModeMove) != 0)
                Log("function: Home -> GTN_SetHomingMode is error");
            return kHomingWatchGivenUp;
        }
        Pause(pause);
    }
}

void CGugaoDriver::FinishHoming(int16_t core, int axis)
{
    const int16_t ax = static_cast<int16_t>(axis);
    uint32_t clock = 0;
    double position = 0.0;
    // The positions are logged before and after zeroing, so the log shows how far the counters
    // were from 0 at the end of homing. A failed read only leaves out its line.
    if (GTN_GetEncPos(core, ax, &position, 1, &clock) == 0)
        Log("Encoder position after returning to zero: " + PositionText(position));
    if (GTN_GetPrfPos(core, ax, &position, 1, &clock) == 0)
        Log("Plan location after returning to zero: " + PositionText(position));
    // Homing can leave latched flags behind, such as a limit that was touched, so they are cleared
    // before the positions are zeroed. A failure here or in the steps below is logged and does not
    // change the result of home().
    if (GTN_ClrSts(core, ax, 1) != 0)
        Log("function:Home, GTN_ClrSts is error");
    if (GTN_ZeroPos(core, ax, 1) != 0)
        Log("function:Home, GTN_ZeroPos is error");
    if (GTN_GetEncPos(core, ax, &position, 1, &clock) == 0)
        Log("Encoder position after clear(GTN_ZeroPos): " + PositionText(position));
    if (GTN_GetPrfPos(core, ax, &position, 1, &clock) == 0)
        Log("Plan location after clear(GTN_ZeroPos): " + PositionText(position));
    // Move mode comes back last, once the zero is set. PrepareMove checks the mode again before
    // the next move.
    if (GTN_SetHomingMode(core, ax, kModeMove) != 0)
        Log("function: Home -> GTN_SetHomingMode is error");
}
