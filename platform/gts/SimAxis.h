// One simulated servo axis with its EtherCAT drive: trapezoid profile,
// hardware limits, servo state and drive homing, evaluated on demand at the
// controller's simulated time (milliseconds).
#ifndef SIMAXIS_H
#define SIMAXIS_H

#include "gts_sim.h"

#include <vector>

class SimAxis {
public:
    SimAxis();

    gtssim::AxisSetup setup;
    bool servoOn = false;
    int enableTries = 0;
    int16_t mode = GTS_MODE_POSITION;
    bool trapMode = false;
    TTrapPrm trap;
    double vel = 0.0;
    int32_t target = 0;
    gtssim::HomingParams homingParams;

    // Brings the profile and the homing up to `now`.
    void Advance(double now);

    // False when the axis cannot start (the controller refuses the update).
    bool CanStartMove() const;
    void StartMove(double now);
    void Stop(double now, bool abrupt);
    void SwitchOff();

    bool StartHoming(double now);
    uint16_t HomingStatus() const { return m_homingStatus; }

    bool Moving() const { return !m_segments.empty() || m_homing || m_settling; }
    double Position() const { return m_pos; }
    void SetPosition(double pulses);
    void ClearStatus() { m_latched = 0; }
    int32_t Status() const;
    gtssim::AxisState State() const;

private:
    struct Segment {
        double t0;
        double p0;
        double v0;
        double a;
        double duration;
    };

    void PlanTo(double now, double from, double to);
    static void Evaluate(const Segment &s, double t, double *pos, double *speed);
    bool OnPositiveLimit() const;
    bool OnNegativeLimit() const;

    std::vector<Segment> m_segments;
    double m_pos = 0.0;
    double m_target = 0.0;  // where the planned move ends
    int m_direction = 0;
    bool m_homing = false;
    double m_homingEnd = 0.0;
    // Standing on the target of a finished profile until m_settleEnd.
    bool m_settling = false;
    double m_settleEnd = 0.0;
    uint16_t m_homingStatus = GTS_HOMING_IDLE;
    int32_t m_latched = 0;
};

#endif
