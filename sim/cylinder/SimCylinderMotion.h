#pragma once

// Position of one simulated cylinder: it travels toward its last target at a
// set speed, unless stalled. Not locked: the owner serialises access.

#include <chrono>
#include <cstdint>

class SimCylinderMotion
{
public:
    using Clock = std::chrono::steady_clock;

    // unitsPerSecond 0 (the default): every new target is reached at once,
    // and nothing else moves the cylinder.
    void SetSpeed(double unitsPerSecond);
    // A stalled cylinder stays where it is; released, it goes on.
    void SetStalled(bool stalled);
    // Puts the cylinder at a position; from there it travels on toward its
    // target at a non-zero speed, or waits for the next target at speed 0.
    void SetPosition(std::int16_t position);
    void SetTarget(std::int16_t target);

    std::int16_t Target() const { return m_target; }
    std::int16_t Position();

private:
    void Advance();
    void JumpIfInstant();

    double m_position = 0.0;
    std::int16_t m_target = 0;
    double m_speed = 0.0;
    bool m_stalled = false;
    Clock::time_point m_last = Clock::now();
};
