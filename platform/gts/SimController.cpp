/*
 * Answers the motion kit's calls from simulated state and gives a control side direct access to
 * that state. A kit call enters through Run, which advances the axes to the current simulated time
 * before an injected fault or an operation below supplies the status. Operations first refuse when
 * the card, bus or GLink they need is down, then check arguments, then act. Bring-up runs Open,
 * InitEcat, enough IsEcatReady polls, then StartEcat; point I/O needs Open and GLinkInit instead.
 * Control-side methods take the lock themselves and work on a closed card, while the Locked
 * helpers expect it held.
 */
#include "SimController.h"

#include "SimScenario.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {
// The one core number that operations accept; another gives a parameter error.
constexpr int16_t kCore = 1;
constexpr int16_t kGLinkCard = 0;
}

// Initialisation of a function-local static is thread-safe, so concurrent first calls still get
// one controller.
SimController &SimController::Instance()
{
    // Never destroyed: program threads may still poll the card while the
    // process exits.
    static SimController *instance = new SimController();
    return *instance;
}

SimController::SimController()
{
    ResetLocked();
}

// Simulated milliseconds: the base plus the real time since m_realBase, stretched by the scale.
// With base 1000, scale 2 and 50 real ms elapsed, the result is 1100.
double SimController::NowLocked() const
{
    const double real = std::chrono::duration<double, std::milli>(Clock::now() - m_realBase).count();
    return m_simBase + real * m_scale;
}

void SimController::AdvanceLocked()
{
    const double now = NowLocked();
    // The clock is read once, so that all axes are brought to the same instant and their positions
    // can be compared.
    for (SimAxis &a : m_axes)
        a.Advance(now);
}

// Returns the card, axes, points, rules, faults and journal to their starting state. Call hooks
// stay, as they have their own lock and ResetAll clears them; m_machineLoaded stays too, so a
// reset does not cause the scenario to be loaded again.
void SimController::ResetLocked()
{
    m_realBase = Clock::now();
    m_simBase = 0.0;
    m_scale = 1.0;
    m_open = false;
    m_busStarting = false;
    m_busRunning = false;
    m_glinkRunning = false;
    // One poll is enough by default, so the first IsEcatReady after InitEcat already reports
    // ready.
    m_readyAfter = 1;
    m_readyPolls = 0;
    m_configPath.clear();
    for (SimAxis &a : m_axes)
        a = SimAxis();
    for (auto *bank : {&m_di, &m_do})
        for (auto &station : *bank)
            station.fill(0);
    for (auto *bank : {&m_ai, &m_ao})
        for (auto &station : *bank)
            station.fill(0);
    m_rules.clear();
    m_faults.Clear();
    m_journal.Clear();
}

void SimController::LoadMachineOnce()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_machineLoaded)
            return;
        // Set before loading, so a scenario that fails to load is reported once and not tried
        // again.
        m_machineLoaded = true;
    }
    const char *path = std::getenv("ZAZOZAREV_MACHINE");
    if (!path || !*path)
        return;
    std::string error;
    // The lock has been released by now. It is not recursive, so a load that calls the
    // control-side methods would deadlock if it were still held.
    if (!SimScenario::Load(path, &error))
        std::fprintf(stderr, "gts: machine scenario %s: %s\n", path, error.c_str());
}

// Axis numbers start at 1 and index m_axes directly. Callers must handle the null returned for a
// number out of range.
SimAxis *SimController::AxisAt(int axis)
{
    if (axis < 1 || axis > gtssim::kAxisCount)
        return nullptr;
    return &m_axes[axis];
}

SimAxis *SimController::AxisAt(int16_t core, int axis)
{
    return core == kCore ? AxisAt(axis) : nullptr;
}

// True when the whole run of axes exists, so callers can index axis + i without further checks.
// The sum is computed in int and cannot wrap at the 16-bit limit of the kit's arguments.
bool SimController::AxisRange(int16_t core, int axis, int count) const
{
    return core == kCore && count >= 1 && axis >= 1 && axis + count - 1 <= gtssim::kAxisCount;
}

// Shared by each path that takes the bus down. A new InitEcat is needed before StartEcat can
// succeed again.
void SimController::StopBusLocked()
{
    m_busStarting = false;
    m_busRunning = false;
    // Drives that lose the bus drop their servo.
    for (SimAxis &a : m_axes)
        a.SwitchOff();
}

// ---- kit operations -------------------------------------------------------

int16_t SimController::Open()
{
    // Opening an open card succeeds but takes the bus and GLink down, so both must be started
    // again. Axis positions, point values and the configuration path survive.
    if (m_open) {
        StopBusLocked();
        m_glinkRunning = false;
    }
    m_open = true;
    return gtssim::kStatusOk;
}

int16_t SimController::Close()
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    StopBusLocked();
    m_glinkRunning = false;
    m_open = false;
    return gtssim::kStatusOk;
}

// Takes the bus and GLink down but leaves the card open. Trapezoid mode is dropped, so PrfTrap
// must be called again before the trap parameters can be read or written.
int16_t SimController::ResetCore(int16_t core)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (core != kCore)
        return gtssim::kStatusParameter;
    StopBusLocked();
    m_glinkRunning = false;
    for (SimAxis &a : m_axes) {
        a.ClearStatus();
        a.trapMode = false;
        // The target follows the axis, so no old target remains for a later Update. The cast drops
        // the fraction: 12.7 becomes 12 and -12.7 becomes -12.
        a.target = static_cast<int32_t>(a.Position());
    }
    return gtssim::kStatusOk;
}

int16_t SimController::LoadConfig(int16_t core, const char *path)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (core != kCore || !path)
        return gtssim::kStatusParameter;
    // The file only has to be readable; its contents are not parsed. When it cannot be opened, the
    // previously stored path is kept.
    std::FILE *f = std::fopen(path, "r");
    if (!f)
        return gtssim::kStatusNotReady;
    std::fclose(f);
    m_configPath = path;
    return gtssim::kStatusOk;
}

int16_t SimController::InitEcat(int16_t core)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (core != kCore)
        return gtssim::kStatusParameter;
    m_busStarting = true;
    m_busRunning = false;
    // The count starts again, so polls made during an earlier start do not count towards this one.
    m_readyPolls = 0;
    return gtssim::kStatusOk;
}

// Polling is what moves the bus start forward: each valid call during the start counts once. With
// m_readyAfter at 3, two polls answer 0 and the third answers 1; a negative value means the bus
// never becomes ready. The return status is OK either way, so callers must look at the flag.
int16_t SimController::IsEcatReady(int16_t core, int16_t *ready)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (core != kCore || !ready)
        return gtssim::kStatusParameter;
    if (m_busStarting)
        ++m_readyPolls;
    const bool isReady = m_busRunning ||
                         (m_busStarting && m_readyAfter >= 0 && m_readyPolls >= m_readyAfter);
    *ready = isReady ? 1 : 0;
    return gtssim::kStatusOk;
}

int16_t SimController::StartEcat(int16_t core)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (core != kCore)
        return gtssim::kStatusParameter;
    // Starting a running bus again is harmless and leaves the servos as they are.
    if (m_busRunning)
        return gtssim::kStatusOk;
    // The same threshold as in IsEcatReady, without counting a poll. With m_readyAfter at 0 the
    // bus can be started without polling at all.
    if (!m_busStarting || m_readyAfter < 0 || m_readyPolls < m_readyAfter)
        return gtssim::kStatusNotReady;
    m_busStarting = false;
    m_busRunning = true;
    return gtssim::kStatusOk;
}

int16_t SimController::TerminateEcat(int16_t core)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (core != kCore)
        return gtssim::kStatusParameter;
    StopBusLocked();
    return gtssim::kStatusOk;
}

int16_t SimController::AxisOn(int16_t core, int16_t axis)
{
    if (!m_open || !m_busRunning)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a)
        return gtssim::kStatusParameter;
    // Each call counts as one attempt, and the drive comes on at attempt number enableAfter. With
    // 3, the first two calls return OK and leave the servo off; a negative value keeps it off for
    // good. The return status therefore does not tell whether the servo is on.
    ++a->enableTries;
    if (a->setup.enableAfter >= 0 && a->enableTries >= a->setup.enableAfter)
        a->servoOn = true;
    return gtssim::kStatusOk;
}

int16_t SimController::AxisOff(int16_t core, int16_t axis)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a)
        return gtssim::kStatusParameter;
    a->SwitchOff();
    // The next enable has to go through the full number of attempts again.
    a->enableTries = 0;
    return gtssim::kStatusOk;
}

int16_t SimController::ClrSts(int16_t core, int16_t axis, int16_t count)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (!AxisRange(core, axis, count))
        return gtssim::kStatusParameter;
    for (int i = 0; i < count; ++i)
        m_axes[axis + i].ClearStatus();
    return gtssim::kStatusOk;
}

int16_t SimController::ZeroPos(int16_t core, int16_t axis, int16_t count)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (!AxisRange(core, axis, count))
        return gtssim::kStatusParameter;
    // Checked for the whole range before any position changes, so one moving axis makes the call
    // fail with no axis zeroed.
    for (int i = 0; i < count; ++i)
        if (m_axes[axis + i].Moving())
            return gtssim::kStatusNotReady;
    for (int i = 0; i < count; ++i)
        m_axes[axis + i].SetPosition(0.0);
    return gtssim::kStatusOk;
}

int16_t SimController::GetSts(int16_t core, int16_t axis, int32_t *status, int16_t count)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (!AxisRange(core, axis, count) || !status)
        return gtssim::kStatusParameter;
    for (int i = 0; i < count; ++i)
        status[i] = m_axes[axis + i].Status();
    return gtssim::kStatusOk;
}

int16_t SimController::GetMode(int16_t core, int16_t axis, int16_t *mode)
{
    if (!m_open || !m_busRunning)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a || !mode)
        return gtssim::kStatusParameter;
    *mode = a->mode;
    return gtssim::kStatusOk;
}

int16_t SimController::SetMode(int16_t core, int16_t axis, int16_t mode)
{
    if (!m_open || !m_busRunning)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    // Only homing and position mode can be selected; another value leaves the current mode in
    // place.
    if (!a || (mode != GTS_MODE_HOMING && mode != GTS_MODE_POSITION))
        return gtssim::kStatusParameter;
    a->mode = mode;
    return gtssim::kStatusOk;
}

int16_t SimController::PrfTrap(int16_t core, int16_t axis)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a)
        return gtssim::kStatusParameter;
    // The profile type cannot be chosen during a move, a homing run or the settling time after a
    // move, since Moving covers all three.
    if (a->Moving())
        return gtssim::kStatusNotReady;
    a->trapMode = true;
    return gtssim::kStatusOk;
}

int16_t SimController::GetTrapPrm(int16_t core, int16_t axis, TTrapPrm *prm)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a || !prm)
        return gtssim::kStatusParameter;
    // Trap parameters are reachable only after PrfTrap; until then the output is left untouched.
    if (!a->trapMode)
        return gtssim::kStatusNotReady;
    *prm = a->trap;
    return gtssim::kStatusOk;
}

int16_t SimController::SetTrapPrm(int16_t core, int16_t axis, const TTrapPrm *prm)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    // Zero is accepted for each of these fields; only negative values are refused.
    if (!a || !prm || prm->acc < 0.0 || prm->dec < 0.0 || prm->velStart < 0.0 || prm->smoothTime < 0)
        return gtssim::kStatusParameter;
    if (!a->trapMode)
        return gtssim::kStatusNotReady;
    a->trap = *prm;
    return gtssim::kStatusOk;
}

int16_t SimController::SetVel(int16_t core, int16_t axis, double vel)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a || vel < 0.0)
        return gtssim::kStatusParameter;
    // Stored on the axis only. Motion is started by Update, so velocity and target can be set in
    // either order before it.
    a->vel = vel;
    return gtssim::kStatusOk;
}

int16_t SimController::SetPos(int16_t core, int16_t axis, int32_t pos)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a)
        return gtssim::kStatusParameter;
    a->target = pos;
    return gtssim::kStatusOk;
}

// Starts the axes whose bits are set, bit 0 standing for axis 1: a mask of 5 starts axes 1 and 3.
// Bits above the last axis are ignored, and an empty mask succeeds without doing anything.
int16_t SimController::Update(int16_t core, int32_t mask)
{
    if (!m_open || !m_busRunning)
        return gtssim::kStatusNotReady;
    if (core != kCore)
        return gtssim::kStatusParameter;
    const uint32_t bits = static_cast<uint32_t>(mask);
    // A first pass that changes nothing: if one selected axis cannot start, none of them does.
    for (int axis = 1; axis <= gtssim::kAxisCount; ++axis)
        if ((bits & (1u << (axis - 1))) && !m_axes[axis].CanStartMove())
            return gtssim::kStatusNotReady;
    // One start time for the whole mask, so that axes moved together begin at the same simulated
    // moment.
    const double now = NowLocked();
    for (int axis = 1; axis <= gtssim::kAxisCount; ++axis)
        if (bits & (1u << (axis - 1)))
            m_axes[axis].StartMove(now);
    return gtssim::kStatusOk;
}

// Both arguments are bit masks over the axes: mask selects which ones stop, option which of those
// stop abruptly. With mask 3 and option 2, axis 1 stops normally and axis 2 abruptly. The bus need
// not be running.
int16_t SimController::Stop(int16_t core, int32_t mask, int32_t option)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (core != kCore)
        return gtssim::kStatusParameter;
    const uint32_t bits = static_cast<uint32_t>(mask);
    const uint32_t abrupt = static_cast<uint32_t>(option);
    const double now = NowLocked();
    for (int axis = 1; axis <= gtssim::kAxisCount; ++axis) {
        const uint32_t bit = 1u << (axis - 1);
        if (bits & bit)
            m_axes[axis].Stop(now, (abrupt & bit) != 0);
    }
    return gtssim::kStatusOk;
}

int16_t SimController::GetPos(int16_t core, int16_t axis, double *value, int16_t count)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (!AxisRange(core, axis, count) || !value)
        return gtssim::kStatusParameter;
    for (int i = 0; i < count; ++i)
        value[i] = m_axes[axis + i].Position();
    return gtssim::kStatusOk;
}

int16_t SimController::SetHomingPrm(int16_t core, int16_t axis, const gtssim::HomingParams &prm)
{
    if (!m_open || !m_busRunning)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a)
        return gtssim::kStatusParameter;
    a->homingParams = prm;
    return gtssim::kStatusOk;
}

int16_t SimController::StartHoming(int16_t core, int16_t axis)
{
    if (!m_open || !m_busRunning)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a)
        return gtssim::kStatusParameter;
    // The axis itself may refuse to home, which is reported as not ready and not as a parameter
    // error.
    return a->StartHoming(NowLocked()) ? gtssim::kStatusOk : gtssim::kStatusNotReady;
}

int16_t SimController::GetHomingStatus(int16_t core, int16_t axis, uint16_t *status)
{
    if (!m_open || !m_busRunning)
        return gtssim::kStatusNotReady;
    SimAxis *a = AxisAt(core, axis);
    if (!a || !status)
        return gtssim::kStatusParameter;
    *status = a->HomingStatus();
    return gtssim::kStatusOk;
}

int16_t SimController::GLinkInit(int16_t cardNum)
{
    if (!m_open)
        return gtssim::kStatusNotReady;
    if (cardNum != kGLinkCard)
        return gtssim::kStatusParameter;
    m_glinkRunning = true;
    return gtssim::kStatusOk;
}

int16_t SimController::SetDo(int16_t station, int16_t bit, uint8_t value)
{
    if (!m_open || !m_glinkRunning)
        return gtssim::kStatusNotReady;
    // PointSlot also does the range check, so a bad station or bit is refused before anything is
    // written. Any nonzero value is stored as 1.
    int *slot = PointSlot({gtssim::PointKind::DigitalOutput, station, bit});
    if (!slot)
        return gtssim::kStatusParameter;
    *slot = value ? 1 : 0;
    return gtssim::kStatusOk;
}

int16_t SimController::GetDi(int16_t station, int16_t bit, uint8_t *value)
{
    if (!m_open || !m_glinkRunning)
        return gtssim::kStatusNotReady;
    // Read through the plant rules, so the answer can differ from the stored value.
    const gtssim::Point p{gtssim::PointKind::DigitalInput, station, bit};
    if (!PointSlot(p) || !value)
        return gtssim::kStatusParameter;
    *value = InputValueLocked(p) ? 1 : 0;
    return gtssim::kStatusOk;
}

int16_t SimController::SetAo(int16_t station, int16_t channel, const int16_t *value, int16_t count)
{
    if (!m_open || !m_glinkRunning)
        return gtssim::kStatusNotReady;
    // Checking the last channel first keeps a block that runs past the end from being partly
    // written. After that only a negative first channel can still fail, and it does so on the
    // first pass of the loop, before any write.
    if (!value || count < 1 ||
        !PointSlot({gtssim::PointKind::AnalogOutput, station, static_cast<int>(channel + count - 1)}))
        return gtssim::kStatusParameter;
    for (int i = 0; i < count; ++i) {
        int *slot = PointSlot({gtssim::PointKind::AnalogOutput, station, channel + i});
        if (!slot)
            return gtssim::kStatusParameter;
        *slot = value[i];
    }
    return gtssim::kStatusOk;
}

int16_t SimController::GetAi(int16_t station, int16_t channel, int16_t *value, int16_t count)
{
    if (!m_open || !m_glinkRunning)
        return gtssim::kStatusNotReady;
    // With both ends of the block valid, each channel between them is valid too.
    if (!value || count < 1 ||
        !PointSlot({gtssim::PointKind::AnalogInput, station, static_cast<int>(channel + count - 1)}) ||
        !PointSlot({gtssim::PointKind::AnalogInput, station, channel}))
        return gtssim::kStatusParameter;
    // The cast loses nothing, since InputValueLocked has already limited analog values to 16 bits.
    for (int i = 0; i < count; ++i)
        value[i] = static_cast<int16_t>(InputValueLocked({gtssim::PointKind::AnalogInput, station, channel + i}));
    return gtssim::kStatusOk;
}

// ---- plant ----------------------------------------------------------------

int *SimController::PointSlot(const gtssim::Point &p)
{
    if (p.station < 0 || p.station >= gtssim::kStationCount || p.index < 0)
        return nullptr;
    switch (p.kind) {
    case gtssim::PointKind::DigitalInput:
        return p.index < gtssim::kDigitalPoints ? &m_di[p.station][p.index] : nullptr;
    case gtssim::PointKind::DigitalOutput:
        return p.index < gtssim::kDigitalPoints ? &m_do[p.station][p.index] : nullptr;
    case gtssim::PointKind::AnalogInput:
        return p.index < gtssim::kAnalogChannels ? &m_ai[p.station][p.index] : nullptr;
    case gtssim::PointKind::AnalogOutput:
        return p.index < gtssim::kAnalogChannels ? &m_ao[p.station][p.index] : nullptr;
    }
    return nullptr;
}

bool SimController::HoldsLocked(const gtssim::Condition &c)
{
    // An axis or point that does not exist makes the condition false whatever the operator,
    // NotEqual included.
    double v = 0.0;
    if (c.onAxis) {
        SimAxis *a = AxisAt(c.axis);
        if (!a)
            return false;
        v = a->Position();
    } else {
        // Conditions see the plain values, so rules cannot feed each other.
        int *slot = PointSlot(c.point);
        if (!slot)
            return false;
        v = *slot;
    }
    // Positions are compared as exact doubles, so Equal on a moving axis holds only if a call
    // happens to land on that very value.
    switch (c.op) {
    case gtssim::CompareOp::Equal: return v == c.value;
    case gtssim::CompareOp::NotEqual: return v != c.value;
    case gtssim::CompareOp::Less: return v < c.value;
    case gtssim::CompareOp::LessEqual: return v <= c.value;
    case gtssim::CompareOp::Greater: return v > c.value;
    case gtssim::CompareOp::GreaterEqual: return v >= c.value;
    }
    return false;
}

// Computes what an input shows now: the stored value, overridden by the rules aimed at this point
// in the order they were added. The last rule to supply a value wins. If the first rule holds and
// gives 1, and a second does not hold but has an otherwise of 0, the result is 0. The stored value
// is not changed, so the input falls back to it when no rule applies.
int SimController::InputValueLocked(const gtssim::Point &p)
{
    int *slot = PointSlot(p);
    if (!slot)
        return 0;
    int value = *slot;
    for (const gtssim::PlantRule &r : m_rules) {
        if (r.target.kind != p.kind || r.target.station != p.station || r.target.index != p.index)
            continue;
        // Stays true for a rule without conditions, which therefore always applies.
        bool all = true;
        for (const gtssim::Condition &c : r.when)
            all = all && HoldsLocked(c);
        if (all)
            value = r.value;
        else if (r.hasOtherwise)
            value = r.otherwise;
    }
    // SetPoint and rules can supply any int, so analog values are limited to the 16-bit range:
    // 40000 reads as 32767 and does not wrap to a negative number.
    if (p.kind == gtssim::PointKind::AnalogInput) {
        if (value > std::numeric_limits<int16_t>::max())
            value = std::numeric_limits<int16_t>::max();
        if (value < std::numeric_limits<int16_t>::min())
            value = std::numeric_limits<int16_t>::min();
    }
    return value;
}

// ---- control side ---------------------------------------------------------

void SimController::ResetAll()
{
    {
        // Released before m_mutex is taken; the two locks are not held together here, so no lock
        // order has to be observed.
        std::lock_guard<std::mutex> hooks(m_hookMutex);
        m_hooks.clear();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    ResetLocked();
}

void SimController::SetCallHook(const std::string &function, std::function<void()> hook)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    // An empty function removes the hook, so RunHook never finds one that cannot be called.
    if (hook)
        m_hooks[function] = std::move(hook);
    else
        m_hooks.erase(function);
}

void SimController::RunHook(const char *function)
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> lock(m_hookMutex);
        if (m_hooks.empty())
            return;
        const auto found = m_hooks.find(function);
        if (found == m_hooks.end())
            return;
        // Copied so that it can run with m_hookMutex released. The hook may then replace or remove
        // itself through SetCallHook, or make kit calls, without deadlocking on this lock.
        hook = found->second;
    }
    hook();
}

// Changes the speed of simulated time without a jump. After 500 real ms at scale 1, switching to
// 10 fixes the base at 500, and 100 real ms later the time is 1500. Zero or negative scales are
// ignored, as time must keep moving forward.
void SimController::SetTimeScale(double scale)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (scale <= 0.0)
        return;
    AdvanceLocked();
    // Must come before the next two lines, because NowLocked still needs the old real base and the
    // old scale.
    m_simBase = NowLocked();
    m_realBase = Clock::now();
    m_scale = scale;
}

void SimController::SetEcatReadyAfter(int polls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_readyAfter = polls;
}

void SimController::ConfigureAxis(int axis, const gtssim::AxisSetup &setup)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces the whole setup, including status bits set earlier through SetForcedStatus. Unknown
    // axes are ignored.
    if (SimAxis *a = AxisAt(axis))
        a->setup = setup;
}

gtssim::AxisSetup SimController::AxisConfig(int axis)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimAxis *a = AxisAt(axis);
    return a ? a->setup : gtssim::AxisSetup();
}

void SimController::SetAxisPosition(int axis, double pulses)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (SimAxis *a = AxisAt(axis))
        a->SetPosition(pulses);
}

void SimController::SetForcedStatus(int axis, int32_t bits)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (SimAxis *a = AxisAt(axis))
        a->setup.forcedStatus = bits;
}

gtssim::AxisState SimController::AxisState(int axis)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Control-side reads do not pass through Run, so time has to be advanced here for the state to
    // be current.
    AdvanceLocked();
    SimAxis *a = AxisAt(axis);
    return a ? a->State() : gtssim::AxisState();
}

gtssim::ControllerState SimController::ControllerState()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    gtssim::ControllerState s;
    s.open = m_open;
    s.busRunning = m_busRunning;
    s.glinkRunning = m_glinkRunning;
    s.configPath = m_configPath;
    return s;
}

bool SimController::SetPoint(const gtssim::Point &point, int value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int *slot = PointSlot(point);
    if (!slot)
        return false;
    *slot = value;
    return true;
}

int SimController::GetPoint(const gtssim::Point &point)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Rules can depend on axis positions, so the axes must be current before an input is
    // evaluated.
    AdvanceLocked();
    if (point.kind == gtssim::PointKind::DigitalInput || point.kind == gtssim::PointKind::AnalogInput)
        return InputValueLocked(point);
    int *slot = PointSlot(point);
    return slot ? *slot : 0;
}

void SimController::AddRule(const gtssim::PlantRule &rule)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rules.push_back(rule);
}

void SimController::InjectFault(const gtssim::Fault &fault)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.Add(fault);
}

void SimController::ClearFaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.Clear();
}

std::vector<gtssim::JournalEntry> SimController::Journal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, which the caller can go through after the lock is released.
    return m_journal.Entries();
}

void SimController::ClearJournal()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_journal.Clear();
}

uint64_t SimController::CallCount(const std::string &function)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_journal.Count(function);
}
