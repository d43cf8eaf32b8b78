// Control side of the simulated motion controller behind gts.h.
//
// Tests drive it in process through the functions below; the program gets
// its machine from an INI scenario named by $ZAZOZAREV_MACHINE, loaded once
// when the controller is first opened (GTN_Open).
//
// The simulated controller has one core (1) with kAxisCount axes and
// kStationCount gLink stations, each with kDigitalPoints digital inputs and
// outputs and kAnalogChannels analog inputs and outputs (signed 16-bit).
// Time runs at real speed times the time scale: a scale of 10 makes every
// move and every homing ten times as fast. Velocities are pulse/ms and
// accelerations pulse/ms^2, as on the card.
//
// Behaviour worth knowing:
// - Every call on a closed controller fails with kStatusNotReady, as do the
//   drive calls (AxisOn, modes, homing) while the EtherCAT bus does not run
//   and the gLink calls before GT_GLinkInit. Bad axis, station or channel
//   numbers fail with kStatusParameter.
// - GTN_Open on an open controller re-opens it; GTN_TerminateEcatComm
//   succeeds whether or not the bus runs and switches every drive off.
// - GTN_IsEcatReady reports 1 from the ecatReadyAfter-th poll after
//   GTN_InitEcatComm (never when negative); GTN_StartEcatComm fails before.
// - GTN_LoadConfig fails when the file cannot be read.
// - GTN_AxisOn switches the servo on at the enableAfter-th call for that
//   axis (never when negative).
// - GTN_Update starts a trapezoid move of every masked axis at once, or of
//   none (and fails) when one of them is off, not in mode 8, not in
//   trapezoid mode or has no positive velocity. A move into a hardware
//   limit stops at the limit and latches its status bit until GTN_ClrSts;
//   the bit also shows while the axis stands on the limit.
// - GTN_GetTrapPrm and GTN_SetTrapPrm fail before GTN_PrfTrap; GTN_PrfTrap
//   and GTN_ZeroPos fail while the axis moves.
// - GTN_Stop with the axis's option bit stops at once, otherwise the axis
//   ramps down with its deceleration; it also interrupts a homing.
// - Homing starts only in mode 6 with the servo on, reports 0 for
//   homingMs and then homingResult (3 unless told otherwise), with planned
//   and encoder positions at homeOffset. The moving bit is set meanwhile.
// - A move that runs its profile to the end is followed by settleMs of
//   settling: the planned position is the target, the moving bit stays set
//   and the axis counts as moving (GTN_PrfTrap and GTN_ZeroPos fail). A
//   stop, a new move, servo off, homing or a position set by hand ends it
//   at once; a move stopped by a limit switch does not settle.
// - Forced status bits (alarm, following error, smooth and emergency stop
//   inputs) are only reported; they do not stop the axis and GTN_ClrSts
//   does not clear them.
// - The journal keeps the latest kJournalLimit calls; a call that repeats
//   the calling thread's previous call (same function, arguments and
//   status) only counts up that entry's repeat, so busy polling does not
//   flood it. Pointer arguments that receive values are not journalled.
//
// Scenario file (INI, "#" or ";" start a comment):
//   [controller]
//   timeScale=1            motion and homing speed-up
//   ecatReadyAfter=1       polls until the bus reports ready, -1 never
//   [axisN]                N from 1 to kAxisCount
//   enableAfter=1          AxisOn calls until the servo is on, -1 never
//   homingMs=1000          homing duration in ms (before the time scale)
//   homeOffset=0           position in pulses after homing
//   homingResult=3         homing status reported at the end
//   homingNeverEnds=0      1: homing stays at status 0
//   positiveLimit=...      hardware limit positions in pulses (none when
//   negativeLimit=...      absent)
//   position=0             position in pulses at start
//   forcedStatus=0         status bits always reported (decimal or 0x..)
//   settleMs=0             after a move has run its profile to the end, the
//                          axis stands on its target and still reports
//                          moving for this long (ms, before the time scale),
//                          as a drive settling in position does
//   [inputs]               initial input values, "kind station point=value"
//   di 1 3=1               kind: di, ai (and do, ao for outputs)
//   ai 1 0=1200
//   [rule <any name>]      an input that follows outputs and axes
//   target=ai 1 2          the input point (di or ai)
//   when=do 1 10 = 1; do 1 11 = 1; axis 7 > 20000
//                          all conditions must hold; a condition is a point
//                          ("do|di|ao|ai station point") or "axis N"
//                          (planned position in pulses), an operator
//                          (=, !=, <, <=, >, >=) and a number
//   value=500              input value while the conditions hold
//   otherwise=0            value while they do not (absent: the input's own)
//   [fault <any name>]     a kit call that fails
//   function=GTN_AxisOn
//   axis=3                 only calls for this axis (absent: any call)
//   after=0                matching calls that still succeed first
//   status=-7              status of the failing calls
//   times=-1               failing calls, -1 for all later ones
#ifndef GTS_SIM_H
#define GTS_SIM_H

#include "gts.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gtssim {

constexpr int kAxisCount = 32;
constexpr int kStationCount = 16;
constexpr int kDigitalPoints = 64;
constexpr int kAnalogChannels = 16;
constexpr std::size_t kJournalLimit = 100000;

constexpr int16_t kStatusOk = 0;
constexpr int16_t kStatusNotReady = 1;
constexpr int16_t kStatusParameter = 7;

struct AxisSetup {
    int enableAfter = 1;
    double homingMs = 1000.0;
    double homeOffset = 0.0;
    uint16_t homingResult = GTS_HOMING_FINISHED;
    bool homingNeverEnds = false;
    bool hasPositiveLimit = false;
    double positiveLimit = 0.0;
    bool hasNegativeLimit = false;
    double negativeLimit = 0.0;
    int32_t forcedStatus = 0;
    double settleMs = 0.0;
};

struct HomingParams {
    int16_t method = 0;
    double speed1 = 0.0;
    double speed2 = 0.0;
    double acc = 0.0;
    int32_t offset = 0;
    uint16_t probeFunction = 0;
};

struct AxisState {
    bool servoOn = false;
    int16_t mode = GTS_MODE_POSITION;
    bool trapMode = false;
    TTrapPrm trap{};
    double vel = 0.0;
    int32_t target = 0;
    bool moving = false;
    bool homing = false;
    uint16_t homingStatus = GTS_HOMING_IDLE;
    HomingParams homingParams;
    double prfPos = 0.0;
    double encPos = 0.0;
    int32_t status = 0;
};

struct ControllerState {
    bool open = false;
    bool busRunning = false;
    bool glinkRunning = false;
    std::string configPath;
};

enum class PointKind { DigitalInput, DigitalOutput, AnalogInput, AnalogOutput };

struct Point {
    PointKind kind = PointKind::DigitalInput;
    int station = 0;
    int index = 0;
};

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

struct Condition {
    bool onAxis = false; // true: planned position of `axis`, else `point`
    Point point;
    int axis = 0;
    CompareOp op = CompareOp::Equal;
    double value = 0.0;
};

struct PlantRule {
    Point target;
    std::vector<Condition> when;
    int value = 0;
    bool hasOtherwise = false;
    int otherwise = 0;
};

struct Fault {
    std::string function;
    int axis = -1;
    int after = 0;
    int16_t status = -1;
    int times = -1;
};

struct JournalEntry {
    std::string function;
    std::string args;
    int16_t status = 0;
    uint64_t repeat = 1;
};

// Back to a closed controller with default axes, no inputs, rules, faults,
// call hooks or journal, and time scale 1.
GTS_API void Reset();
GTS_API void SetTimeScale(double scale);
GTS_API void SetEcatReadyAfter(int polls);

GTS_API void ConfigureAxis(int axis, const AxisSetup &setup);
GTS_API AxisSetup AxisConfig(int axis);
GTS_API void SetAxisPosition(int axis, double pulses);
GTS_API void SetForcedStatus(int axis, int32_t bits);
GTS_API AxisState Axis(int axis);
GTS_API ControllerState Controller();

// Inputs: the value the plant gives before rules; outputs: as if written.
GTS_API bool SetPoint(const Point &point, int value);
// Inputs as the kit reads them (rules applied), outputs as last written.
GTS_API int GetPoint(const Point &point);
GTS_API void AddRule(const PlantRule &rule);

GTS_API void InjectFault(const Fault &fault);
GTS_API void ClearFaults();

GTS_API std::vector<JournalEntry> Journal();
// The journal's entries of one function, in order.
GTS_API std::vector<JournalEntry> JournalOf(const std::string &function);
GTS_API void ClearJournal();
GTS_API uint64_t CallCount(const std::string &function);

// Runs hook at the start of every call of the kit function, on the calling
// thread and before the controller takes its lock, so that a test can see
// which of the library's calls overlap (a hook may pause). An empty hook
// removes it; Reset removes all.
GTS_API void SetCallHook(const std::string &function, std::function<void()> hook);

// Applies a scenario file on top of the current state. False with a reason
// when the file cannot be read or a line makes no sense (lines before it
// stay applied).
GTS_API bool LoadScenario(const std::string &path, std::string *error);

} // namespace gtssim

#endif
