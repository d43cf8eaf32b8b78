/*
 * Simulates one motor axis on a clock supplied by the caller in milliseconds. A move is planned
 * once as up to three segments of constant acceleration, and Advance then works out the position
 * for the given time, including limit switches, settling and homing. Nothing changes between
 * calls, so Advance must run with the current time before a new move is started or the state is
 * read.
 */
#include "SimAxis.h"

#include <cmath>

SimAxis::SimAxis()
{
    // A drive fresh from power-up: moderate profile so that a move without
    // parameters still ends.
    trap.acc = 0.1;
    trap.dec = 0.1;
    trap.velStart = 0.0;
    trap.smoothTime = 0;
}

// Time is clamped to the segment, so a late time gives its end state: from rest with a = 0.1 and
// duration 100, t = t0 + 150 yields p0 + 500 and speed 10.
void SimAxis::Evaluate(const Segment &s, double t, double *pos, double *speed)
{
    double dt = t - s.t0;
    if (dt < 0.0)
        dt = 0.0;
    if (dt > s.duration)
        dt = s.duration;
    *pos = s.p0 + s.v0 * dt + 0.5 * s.a * dt * dt;
    *speed = s.v0 + s.a * dt;
}

void SimAxis::Advance(double now)
{
    if (!m_segments.empty()) {
        const Segment &last = m_segments.back();
        double speed = 0.0;
        if (now >= last.t0 + last.duration) {
            // A finished move stands exactly on its target, as a real drive's
            // pulse count does: the profile arithmetic can miss it by a few
            // ulps, and the driver compares the position with the target.
            m_pos = m_target;
            // Taken before the clear, which invalidates last. Settling counts from the planned end
            // rather than from now, so infrequent calls do not prolong it.
            const double end = last.t0 + last.duration;
            m_segments.clear();
            if (setup.settleMs > 0.0) {
                m_settling = true;
                m_settleEnd = end + setup.settleMs;
            }
        } else {
            for (const Segment &s : m_segments) {
                // Segments are in time order, so the first one that ends after now is the current
                // one.
                if (now < s.t0 + s.duration) {
                    Evaluate(s, now, &m_pos, &speed);
                    break;
                }
            }
        }
        // The profile is monotonic, so the position at `now` tells whether
        // the switch was passed on the way.
        if (m_direction > 0 && setup.hasPositiveLimit && m_pos >= setup.positiveLimit) {
            // Reaching the switch ends the move on the switch itself and latches the limit bit, so
            // the status still shows it after the axis has left. Settling is dropped because the
            // target was not reached.
            m_pos = setup.positiveLimit;
            m_segments.clear();
            m_latched |= GTS_STS_POSITIVE_LIMIT;
            m_settling = false;
        } else if (m_direction < 0 && setup.hasNegativeLimit && m_pos <= setup.negativeLimit) {
            m_pos = setup.negativeLimit;
            m_segments.clear();
            m_latched |= GTS_STS_NEGATIVE_LIMIT;
            m_settling = false;
        }
        // Cleared only after the limit checks, which need the direction of the move that has just
        // finished.
        if (m_segments.empty())
            m_direction = 0;
    }
    if (m_settling && now >= m_settleEnd)
        m_settling = false;
    if (m_homing && !setup.homingNeverEnds && now >= m_homingEnd) {
        m_homing = false;
        m_homingStatus = setup.homingResult;
        m_pos = setup.homeOffset;
    }
}

bool SimAxis::CanStartMove() const
{
    // PlanTo divides by the peak speed, hence the demand for a positive vel. StartMove does not
    // repeat these checks.
    return servoOn && mode == GTS_MODE_POSITION && trapMode && vel > 0.0 && !m_homing;
}

void SimAxis::PlanTo(double now, double from, double to)
{
    m_segments.clear();
    m_target = to;
    const double distance = std::fabs(to - from);
    m_direction = to > from ? 1 : (to < from ? -1 : 0);
    // A zero distance would give a zero peak speed and a division of zero by zero below.
    if (m_direction == 0) {
        m_pos = to;
        return;
    }
    const double sign = m_direction;
    // A zero acceleration is taken as an instant one.
    const double acc = trap.acc > 0.0 ? trap.acc : 1e12;
    const double dec = trap.dec > 0.0 ? trap.dec : 1e12;
    double peak = vel;
    double accDist = peak * peak / (2.0 * acc);
    double decDist = peak * peak / (2.0 * dec);
    double cruise = distance - accDist - decDist;
    if (cruise < 0.0) {
        // Too short to reach vel, so the ramps meet at a lower peak. For distance 100, vel 10 and
        // both rates 0.1, each ramp would need 500; the peak becomes about 3.16 and each ramp
        // covers 50.
        peak = std::sqrt(2.0 * distance * acc * dec / (acc + dec));
        cruise = 0.0;
    }
    const double tAcc = peak / acc;
    const double tDec = peak / dec;
    const double tCruise = cruise / peak;
    double t = now;
    double p = from;
    m_segments.push_back({t, p, 0.0, sign * acc, tAcc});
    t += tAcc;
    p += sign * 0.5 * acc * tAcc * tAcc;
    if (tCruise > 0.0) {
        m_segments.push_back({t, p, sign * peak, 0.0, tCruise});
        t += tCruise;
        p += sign * peak * tCruise;
    }
    m_segments.push_back({t, p, sign * peak, -sign * dec, tDec});
    // The last segment must end exactly on the target whatever the rounding.
    Segment &last = m_segments.back();
    last.p0 = to - sign * 0.5 * dec * tDec * tDec;
}

void SimAxis::StartMove(double now)
{
    m_settling = false;
    PlanTo(now, m_pos, static_cast<double>(target));
}

void SimAxis::Stop(double now, bool abrupt)
{
    m_settling = false;
    if (m_homing) {
        m_homing = false;
        m_homingStatus = GTS_HOMING_IDLE;
    }
    if (m_segments.empty())
        return;
    double speed = 0.0;
    for (const Segment &s : m_segments) {
        if (now < s.t0 + s.duration) {
            Evaluate(s, now, &m_pos, &speed);
            break;
        }
    }
    m_segments.clear();
    // Zero here selects the abrupt stop, while PlanTo replaces it with a very large rate.
    const double dec = trap.dec > 0.0 ? trap.dec : 0.0;
    if (abrupt || dec <= 0.0 || speed == 0.0) {
        m_direction = 0;
        return;
    }
    const double a = speed > 0.0 ? -dec : dec;
    // At speed 10 and dec 0.1 the axis brakes for 100 ms and travels 500 pulses further. The
    // direction is kept, so a limit switch can still end the braking.
    m_segments.push_back({now, m_pos, speed, a, std::fabs(speed) / dec});
    double endSpeed = 0.0;
    // The target moves to the stopping point, because Advance puts the axis exactly on m_target
    // when the last segment ends.
    Evaluate(m_segments.back(), now + m_segments.back().duration, &m_target, &endSpeed);
}

void SimAxis::SwitchOff()
{
    m_settling = false;
    m_segments.clear();
    m_direction = 0;
    if (m_homing) {
        m_homing = false;
        m_homingStatus = GTS_HOMING_IDLE;
    }
    servoOn = false;
}

bool SimAxis::StartHoming(double now)
{
    // A refused start changes nothing, so a running move continues.
    if (mode != GTS_MODE_HOMING || !servoOn)
        return false;
    m_settling = false;
    m_segments.clear();
    m_direction = 0;
    m_homing = true;
    m_homingStatus = GTS_HOMING_IN_PROGRESS;
    m_homingEnd = now + setup.homingMs;
    return true;
}

void SimAxis::SetPosition(double pulses)
{
    m_settling = false;
    // Planned segments are in the old coordinates and would overwrite the new position at the next
    // Advance.
    m_segments.clear();
    m_direction = 0;
    m_pos = pulses;
}

bool SimAxis::OnPositiveLimit() const
{
    return setup.hasPositiveLimit && m_pos >= setup.positiveLimit;
}

bool SimAxis::OnNegativeLimit() const
{
    return setup.hasNegativeLimit && m_pos <= setup.negativeLimit;
}

int32_t SimAxis::Status() const
{
    // Limit bits come from the latch, the forced status or the present position, so any of the
    // three is enough to show them.
    int32_t status = m_latched | setup.forcedStatus;
    if (OnPositiveLimit())
        status |= GTS_STS_POSITIVE_LIMIT;
    if (OnNegativeLimit())
        status |= GTS_STS_NEGATIVE_LIMIT;
    if (servoOn)
        status |= GTS_STS_SERVO_ON;
    if (Moving())
        status |= GTS_STS_MOVING;
    return status;
}

gtssim::AxisState SimAxis::State() const
{
    gtssim::AxisState s;
    s.servoOn = servoOn;
    s.mode = mode;
    s.trapMode = trapMode;
    s.trap = trap;
    s.vel = vel;
    s.target = target;
    s.moving = Moving();
    s.homing = m_homing;
    s.homingStatus = m_homingStatus;
    s.homingParams = homingParams;
    // Planned and encoder positions are the same value: the simulated axis has no following error.
    s.prfPos = m_pos;
    s.encPos = m_pos;
    s.status = Status();
    return s;
}
