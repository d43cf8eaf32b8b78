// The simulated controller: all state behind gts.h and gts_sim.h under one
// lock, since the motion library calls the kit from several threads at once
// (one homing thread per axis besides the program's own threads).
#ifndef SIMCONTROLLER_H
#define SIMCONTROLLER_H

#include "SimAxis.h"
#include "SimFaultTable.h"
#include "SimJournal.h"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

class SimController {
public:
    static SimController &Instance();

    // Runs one kit call under the lock: time advances, an injected fault
    // answers instead of the body, and the call is journalled.
    template <class F>
    int16_t Run(const char *function, int axis, const std::string &args, F &&body)
    {
        RunHook(function);
        std::lock_guard<std::mutex> lock(m_mutex);
        AdvanceLocked();
        int16_t status = 0;
        if (!m_faults.Check(function, axis, &status))
            status = body();
        m_journal.Record(function, args, status);
        return status;
    }

    // Loads $ZAZOZAREV_MACHINE the first time the controller is opened.
    void LoadMachineOnce();

    // Kit operations; called through Run, so the lock is held.
    int16_t Open();
    int16_t Close();
    int16_t ResetCore(int16_t core);
    int16_t LoadConfig(int16_t core, const char *path);
    int16_t InitEcat(int16_t core);
    int16_t IsEcatReady(int16_t core, int16_t *ready);
    int16_t StartEcat(int16_t core);
    int16_t TerminateEcat(int16_t core);
    int16_t AxisOn(int16_t core, int16_t axis);
    int16_t AxisOff(int16_t core, int16_t axis);
    int16_t ClrSts(int16_t core, int16_t axis, int16_t count);
    int16_t ZeroPos(int16_t core, int16_t axis, int16_t count);
    int16_t GetSts(int16_t core, int16_t axis, int32_t *status, int16_t count);
    int16_t GetMode(int16_t core, int16_t axis, int16_t *mode);
    int16_t SetMode(int16_t core, int16_t axis, int16_t mode);
    int16_t PrfTrap(int16_t core, int16_t axis);
    int16_t GetTrapPrm(int16_t core, int16_t axis, TTrapPrm *prm);
    int16_t SetTrapPrm(int16_t core, int16_t axis, const TTrapPrm *prm);
    int16_t SetVel(int16_t core, int16_t axis, double vel);
    int16_t SetPos(int16_t core, int16_t axis, int32_t pos);
    int16_t Update(int16_t core, int32_t mask);
    int16_t Stop(int16_t core, int32_t mask, int32_t option);
    int16_t GetPos(int16_t core, int16_t axis, double *value, int16_t count);
    int16_t SetHomingPrm(int16_t core, int16_t axis, const gtssim::HomingParams &prm);
    int16_t StartHoming(int16_t core, int16_t axis);
    int16_t GetHomingStatus(int16_t core, int16_t axis, uint16_t *status);
    int16_t GLinkInit(int16_t cardNum);
    int16_t SetDo(int16_t station, int16_t bit, uint8_t value);
    int16_t GetDi(int16_t station, int16_t bit, uint8_t *value);
    int16_t SetAo(int16_t station, int16_t channel, const int16_t *value, int16_t count);
    int16_t GetAi(int16_t station, int16_t channel, int16_t *value, int16_t count);

    // Control side (gts_sim.h); each takes the lock.
    void ResetAll();
    void SetTimeScale(double scale);
    void SetEcatReadyAfter(int polls);
    void ConfigureAxis(int axis, const gtssim::AxisSetup &setup);
    gtssim::AxisSetup AxisConfig(int axis);
    void SetAxisPosition(int axis, double pulses);
    void SetForcedStatus(int axis, int32_t bits);
    gtssim::AxisState AxisState(int axis);
    gtssim::ControllerState ControllerState();
    bool SetPoint(const gtssim::Point &point, int value);
    int GetPoint(const gtssim::Point &point);
    void AddRule(const gtssim::PlantRule &rule);
    void InjectFault(const gtssim::Fault &fault);
    void ClearFaults();
    std::vector<gtssim::JournalEntry> Journal();
    void ClearJournal();
    uint64_t CallCount(const std::string &function);
    void SetCallHook(const std::string &function, std::function<void()> hook);

private:
    SimController();

    using Clock = std::chrono::steady_clock;

    double NowLocked() const;
    void AdvanceLocked();
    void ResetLocked();
    void StopBusLocked();
    SimAxis *AxisAt(int16_t core, int axis);
    SimAxis *AxisAt(int axis);
    bool AxisRange(int16_t core, int axis, int count) const;
    int *PointSlot(const gtssim::Point &point);
    int InputValueLocked(const gtssim::Point &point);
    bool HoldsLocked(const gtssim::Condition &c);
    // Calls the function's hook, if any, on the calling thread and outside
    // the controller's lock, so that hooks of concurrent calls overlap.
    void RunHook(const char *function);

    std::mutex m_mutex;
    Clock::time_point m_realBase;
    double m_simBase = 0.0;
    double m_scale = 1.0;

    bool m_open = false;
    bool m_busStarting = false;
    bool m_busRunning = false;
    bool m_glinkRunning = false;
    int m_readyAfter = 1;
    int m_readyPolls = 0;
    std::string m_configPath;
    bool m_machineLoaded = false;

    std::array<SimAxis, gtssim::kAxisCount + 1> m_axes; // index 0 unused
    using DigitalBank = std::array<std::array<int, gtssim::kDigitalPoints>, gtssim::kStationCount>;
    using AnalogBank = std::array<std::array<int, gtssim::kAnalogChannels>, gtssim::kStationCount>;
    DigitalBank m_di{}, m_do{};
    AnalogBank m_ai{}, m_ao{};
    std::vector<gtssim::PlantRule> m_rules;

    SimFaultTable m_faults;
    SimJournal m_journal;

    std::mutex m_hookMutex;
    std::map<std::string, std::function<void()>> m_hooks;
};

#endif
