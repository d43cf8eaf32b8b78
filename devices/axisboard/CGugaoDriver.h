// The card driver over the gts kit for controller core 1: card opening and
// closing, single-axis moves, remote I/O, status queries and drive homing.
// Failures go to the driver log.
#ifndef CGUGAODRIVER_H
#define CGUGAODRIVER_H

#include "IGugaoDriver.h"

#include <atomic>
#include <chrono>
#include <string>

class AXISBOARD_EXPORT CGugaoDriver : public IGugaoDriver {
public:
    CGugaoDriver();
    CGugaoDriver(const CGugaoDriver &other);
    CGugaoDriver &operator=(const CGugaoDriver &other);

    bool OpenCard(std::vector<int> &axes) override;
    bool CloseCard(std::vector<int> &axes) override;
    int AbsMove(int axis, int pulsesPerMm, double posMm, double acc, double dec, double vel, bool wait) override;
    int WriteIO(int16_t station, int16_t bit, unsigned char value) override;
    int WriteAO(int16_t station, int16_t index, int16_t value) override;
    int16_t ReadDo(int16_t station, int16_t index) override;
    unsigned char ReadDi(int16_t station, int16_t bit) override;
    double GetCurPos(int axis, int pulsesPerMm) override;
    void stopMove(int axis) override;
    int home(int axis, double firstSpeed, double secondSpeed, double acc, int16_t method) override;
    void StopAllAxisMotion() override;
    bool IsHome(int axis) override;
    bool IsHoming(int axis) override;
    bool IsMoveing(int axis) override;
    bool IsMoveEnd(int axis) override;
    bool IsAxisEnable(int axis) override;
    bool IsAxisError(int axis) override;
    bool GetAxisErrorCode(int axis) override;
    bool IsAxisPaslimit(int axis) override;
    bool isAxisNagLimit(int axis) override;

    // Waits until the axis reports no motion, with the passes, pauses and
    // bound of a waiting AbsMove: 0 once it stands, 1 when its status cannot
    // be read or the passes run out while it still reports motion. A
    // position read can reach a move's target before the axis reports
    // stopped (the last of the profile, the drive settling in position),
    // and the card refuses the next move of an axis that reports motion.
    int WaitMoveEnd(int axis);

    // Directory of "gtn_core1.cfg"; empty (the default) means the running
    // program's directory.
    void SetConfigDir(const std::string &dir);
    // Pause between passes of a move wait (default 1 ms); the number of
    // passes before a wait gives up does not change with it.
    void SetMoveWaitPause(std::chrono::microseconds pause);
    // Time after which a drive that has not reported the end of homing is
    // given up (default 120 s).
    void SetHomingTimeout(std::chrono::milliseconds timeout);

protected:
    static void Log(const std::string &text);
    static void Pause(std::chrono::microseconds pause);
    // The target in pulses truncated toward zero; false, logged under
    // `function`, when it does not fit a 32-bit pulse count.
    static bool TargetPulses(double pulses, const char *function, int32_t *target);
    int32_t AxisStatus(int16_t core, int axis, bool *ok);

    enum class StopWait { Stopped, ReadFailed, GaveUp };
    // The bounded wait for the moving bit to clear, shared by the waits
    // that do not compare the reached position with a target; the caller
    // words the failure for its log.
    StopWait WaitStopped(int16_t core, int axis);

    struct MoveProfile {
        double acc;
        double dec;
        double vel;
    };
    // The steps a single-axis and a multi-axis move share, up to the target:
    // drive mode, status checks, trapezoid profile (kept as the card has it
    // when `profile` is null), velocity and target, with the pause after
    // the target. 0 when the axis is ready to start.
    int PrepareMove(int16_t core, int axis, const MoveProfile *profile, int32_t target, const char *setPosFailure);

    // Drive homing up to the start: mode 6, parameters, start. 0 started.
    int StartDriveHoming(int16_t core, int axis, int16_t method, double first, double second, double acc);
    // Watches the homing status until 3: kHomingWatchFinished, or
    // kHomingWatchFailed when the status cannot be read, or
    // kHomingWatchGivenUp when the homing time-out ran out; the axis is then
    // stopped and its drive back in the mode for moves.
    int WatchHoming(int16_t core, int axis, std::chrono::milliseconds pause);
    // Reports positions, clears, zeroes and returns the drive to mode 8.
    void FinishHoming(int16_t core, int axis);

    std::atomic<bool> m_isCardOpen{false};
    std::string m_configDir;
    std::chrono::microseconds m_moveWaitPause;
    std::chrono::milliseconds m_homingTimeout;
};

#endif
