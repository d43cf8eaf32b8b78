#include "SimCylinderMotion.h"

#include <cmath>

void SimCylinderMotion::Advance()
{
    const Clock::time_point now = Clock::now();
    const double seconds = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    // At speed 0 only a new target moves the cylinder, so a position set by
    // a test stays until the next move whatever order the knobs are turned.
    if (m_stalled || m_speed <= 0.0)
        return;
    const double gap = m_target - m_position;
    if (std::fabs(gap) <= m_speed * seconds)
        m_position = m_target;
    else
        m_position += (gap > 0 ? 1.0 : -1.0) * m_speed * seconds;
}

void SimCylinderMotion::JumpIfInstant()
{
    if (!m_stalled && m_speed <= 0.0)
        m_position = m_target;
}

void SimCylinderMotion::SetSpeed(double unitsPerSecond)
{
    Advance();
    m_speed = unitsPerSecond;
    JumpIfInstant();
}

void SimCylinderMotion::SetStalled(bool stalled)
{
    Advance();
    m_stalled = stalled;
    JumpIfInstant();
}

void SimCylinderMotion::SetPosition(std::int16_t position)
{
    Advance();
    m_position = position;
}

void SimCylinderMotion::SetTarget(std::int16_t target)
{
    Advance();
    m_target = target;
    JumpIfInstant();
}

std::int16_t SimCylinderMotion::Position()
{
    Advance();
    return static_cast<std::int16_t>(std::lround(m_position));
}
