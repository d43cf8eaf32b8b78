#include "CMotorDriver.h"

#include "GugaoConst.h"

#include <gts.h>

#include <cmath>
#include <system_error>
#include <thread>

using namespace gugao;

CMotorDriver::CMotorDriver()
    : m_motorList(new std::vector<MotorAttr>()), m_core(kCore)
{
}

CMotorDriver::~CMotorDriver()
{
    delete m_motorList;
}

// ---- axis table ---------------------------------------------------------

int CMotorDriver::AddMotor(const MotorAttr &motor)
{
    m_motorList->push_back(motor);
    return 0;
}

void CMotorDriver::ClearAllAxis()
{
    m_motorList->clear();
}

MotorAttr *CMotorDriver::FindMotor(int axis)
{
    for (MotorAttr &m : *m_motorList)
        if (m.AxisId() == axis)
            return &m;
    return nullptr;
}

MotorAttr CMotorDriver::QueryMotor(int axis)
{
    const MotorAttr *m = FindMotor(axis);
    return m ? *m : MotorAttr();
}

int CMotorDriver::DeleteMotor(int)
{
    return 0;
}

int CMotorDriver::ModifyMotor(const MotorAttr &)
{
    return 0;
}

// ---- positions ----------------------------------------------------------

double CMotorDriver::GetCurPos(int axis)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A closed card is answered (and logged) before the table is looked at:
    // the owner refills the table only while the card is closed.
    if (!m_isCardOpen)
        return CGugaoDriver::GetCurPos(axis, 0);
    // Without a record (or a scale) the position stays in pulses.
    const MotorAttr *m = FindMotor(axis);
    return CGugaoDriver::GetCurPos(axis, m ? m->PulseTo1mm() : 0);
}

double CMotorDriver::GetCurEncoderPos(int axis, int)
{
    if (!m_isCardOpen) {
        Log("function:GetCurPos, device is not open");
        return 0.0;
    }
    double encoder = 0.0;
    uint32_t clock = 0;
    if (GTN_GetAxisEncPos(m_core, static_cast<int16_t>(axis), &encoder, 1, &clock) != 0)
        return 0.0;
    const MotorAttr *m = FindMotor(axis);
    return m && m->PulseTo1mm() > 0 ? encoder / m->PulseTo1mm() : encoder;
}

// ---- moves --------------------------------------------------------------

int CMotorDriver::AbsmoveMulti(std::vector<int> axes, std::vector<double> positions, bool wait)
{
    if (axes.size() != positions.size() || !m_isCardOpen)
        return 1;
    int32_t mask = 0;
    for (std::size_t i = 0; i < axes.size(); ++i) {
        const int axis = axes[i];
        int32_t target = 0;
        // Positions are taken as pulses here, without the axis's scale.
        if (!TargetPulses(positions[i], "AbsmoveMulti", &target))
            return 1;

        const MotorAttr motor = QueryMotor(axis);
        const MoveProfile profile{motor.Acc(), motor.Dec(), motor.Vel()};
        // An axis without a record moves with the card's earlier parameters.
        if (PrepareMove(m_core, axis, motor.AxisId() != -1 ? &profile : nullptr, target,
                        "function: AbsmoveMulti -> GTN_SetPos is error") != 0)
            return 1;
        mask |= AxisMask(axis);
    }
    const int16_t update = GTN_Update(m_core, mask);
    Pause(kAfterUpdatePause);
    if (update != 0) {
        Log("function: AbsmoveMulti -> GTN_Update is error");
        return 1;
    }
    if (!wait)
        return 0;
    for (int axis : axes) {
        // Bounded like the single-axis wait, so that an axis that never
        // settles cannot hold its caller for ever.
        switch (WaitStopped(m_core, axis)) {
        case StopWait::Stopped:
            continue;
        case StopWait::ReadFailed:
            Log("function: AbsmoveMulti -> GTN_GetSts is error");
            return 1;
        case StopWait::GaveUp:
            Log("function: AbsmoveMulti -> axis " + std::to_string(axis) + " did not stop");
            return 1;
        }
    }
    return 0;
}

int CMotorDriver::Relmove(int axis, double distanceMm, bool wait)
{
    const MotorAttr *m = FindMotor(axis);
    if (!m)
        return 1;
    const MotorAttr motor = *m;
    const int pulsesPerMm = motor.PulseTo1mm();
    // Without a scale there is no target in millimetres to move to.
    if (pulsesPerMm == 0) {
        Log("function: Relmove -> PulseTo1mm of axis " + std::to_string(axis) + " is 0");
        return 1;
    }
    const double distancePulses = pulsesPerMm * distanceMm;
    double planned = 0.0;
    uint32_t clock = 0;
    if (GTN_GetPrfPos(m_core, static_cast<int16_t>(axis), &planned, 1, &clock) != 0) {
        Log("GTN_GetPrfPos is error");
        return 1;
    }
    const double targetMm = (planned + distancePulses) / pulsesPerMm;
    return AbsMove(axis, pulsesPerMm, targetMm, motor.Acc(), motor.Dec(), motor.Vel(), wait);
}

int CMotorDriver::RelmoveMulti(std::vector<int>, std::vector<double>, bool)
{
    return 0;
}

void CMotorDriver::ResetAxisErr(std::vector<int> axes)
{
    for (int axis : axes) {
        if (GTN_ClrSts(m_core, static_cast<int16_t>(axis), 1) != 0) {
            Log("GTN_ClrSts is error");
            return;
        }
    }
}

// ---- homing -------------------------------------------------------------

int CMotorDriver::Home(int axis, bool)
{
    const MotorAttr *m = FindMotor(axis);
    const int16_t method = m ? static_cast<int16_t>(m->ReturnHomeMode()) : kDefaultHomingMethod;
    const double first = m ? m->ReturnHomeStartVel() : 0.0;
    const double second = m ? m->ReturnHomeEndVel() : 0.0;
    const double acc = m ? m->ReturnAcc() : 0.0;
    if (StartDriveHoming(m_core, axis, method, first, second, acc) != 0)
        return 1;
    // Read back to back: the drive's end of homing is taken at once.
    const int watch = WatchHoming(m_core, axis, std::chrono::milliseconds(0));
    if (watch != kHomingWatchFinished) {
        // A homing given up half way has moved the axis off its old zero.
        if (watch == kHomingWatchGivenUp)
            if (MotorAttr *record = FindMotor(axis))
                record->IsHomed(false);
        return 1;
    }
    if (MotorAttr *record = FindMotor(axis))
        record->IsHomed(true);
    FinishHoming(m_core, axis);
    return 0;
}

int CMotorDriver::allAxisHome(std::vector<int> axes, bool)
{
    if (!m_isCardOpen)
        return 1;
    std::vector<int> results(axes.size(), 1);
    std::vector<std::thread> threads;
    threads.reserve(axes.size());
    for (std::size_t i = 0; i < axes.size(); ++i) {
        try {
            threads.emplace_back([this, &results, &axes, i] { results[i] = Home(axes[i], true); });
        } catch (const std::system_error &) {
            // No thread for this axis: it counts as not homed.
            Log("function: allAxisHome -> no thread for axis " + std::to_string(axes[i]));
        }
    }
    for (std::thread &t : threads)
        t.join();
    for (int r : results)
        if (r != 0)
            return 1;
    return 0;
}
