// Control side of the simulated controller.
#include "gts_sim.h"

#include "SimController.h"
#include "SimScenario.h"

namespace gtssim {

namespace {
// The same instance that the kit's entry points use, so whatever is set here shows in the next kit
// call.
SimController &Ctl() { return SimController::Instance(); }
}

void Reset() { Ctl().ResetAll(); }
void SetTimeScale(double scale) { Ctl().SetTimeScale(scale); }
void SetEcatReadyAfter(int polls) { Ctl().SetEcatReadyAfter(polls); }
void ConfigureAxis(int axis, const AxisSetup &setup) { Ctl().ConfigureAxis(axis, setup); }
AxisSetup AxisConfig(int axis) { return Ctl().AxisConfig(axis); }
void SetAxisPosition(int axis, double pulses) { Ctl().SetAxisPosition(axis, pulses); }
void SetForcedStatus(int axis, int32_t bits) { Ctl().SetForcedStatus(axis, bits); }
AxisState Axis(int axis) { return Ctl().AxisState(axis); }
ControllerState Controller() { return Ctl().ControllerState(); }
bool SetPoint(const Point &point, int value) { return Ctl().SetPoint(point, value); }
int GetPoint(const Point &point) { return Ctl().GetPoint(point); }
void AddRule(const PlantRule &rule) { Ctl().AddRule(rule); }
void InjectFault(const Fault &fault) { Ctl().InjectFault(fault); }
void ClearFaults() { Ctl().ClearFaults(); }
std::vector<JournalEntry> Journal() { return Ctl().Journal(); }
// Compares whole names and keeps journal order. Entries are not calls: three equal polls in a row
// from one thread are one entry with repeat 3, so add up repeat to count them.
std::vector<JournalEntry> JournalOf(const std::string &function)
{
    std::vector<JournalEntry> out;
    for (const JournalEntry &e : Ctl().Journal())
        if (e.function == function)
            out.push_back(e);
    return out;
}
void ClearJournal() { Ctl().ClearJournal(); }
uint64_t CallCount(const std::string &function) { return Ctl().CallCount(function); }
// The hook is taken by value and moved on, which spares a second copy of what it captured.
void SetCallHook(const std::string &function, std::function<void()> hook)
{
    Ctl().SetCallHook(function, std::move(hook));
}
// The file is applied as a series of separate calls to the setters above, not in one step, so kit
// calls on another thread can fall in between.
bool LoadScenario(const std::string &path, std::string *error) { return SimScenario::Load(path, error); }

} // namespace gtssim
