#ifndef GLOBALDATACENTER_H
#define GLOBALDATACENTER_H

#include "GlobalDefine.h"
#include "ReadConfigFile.h"
#include "RecipeAttr.h"

#include <QMutex>
#include <QObject>

#include <atomic>
#include <mutex>
#include <vector>

// The process-wide state of the main program: configuration and recipes,
// the flags that gate initialisation and running, the robot-busy flag, the
// work list of the automatic run and the single-step choices. Station
// commands, workers, the run manager and the pages use it from several
// threads.
class GlobalDataCenter : public QObject
{
    Q_OBJECT

public:
    // The one instance, created on the first call and never destroyed.
    // Creation is serialised; the instance belongs to the thread that made
    // the first call (the main window's constructor, on the GUI thread).
    static GlobalDataCenter *getInstance();

    void SetRobotBusy(bool busy);
    bool IsRobotBusy();

    // Every work-list entry in stage `from` moves to stage `to`.
    void ChangeWaferState(int from, int to);
    // True when no entry waits in the cassette (stage 0), also for an empty list.
    bool IsNoWaferWaiting();
    // A copy of the first entry in the stage; WaferAttr{} (all 0) when none.
    WaferAttr GetWaferByState(int state);

    // The single-step recipe is written on the GUI thread and read by
    // workers, also during a run, so it is only handed out as a copy.
    RecipeAttr GetCurRecipe() const;
    void SetCurRecipe(const RecipeAttr &recipe);
    // The recipe whose values the station commands read (vision template,
    // pull stroke, force limit, glass thickness): the run's recipe while the
    // automatic cycle holds the machine, the single-step recipe otherwise,
    // so a run never works with values chosen on a step page.
    RecipeAttr GetStationRecipe() const;

protected:
    explicit GlobalDataCenter(QObject *parent = nullptr);
    ~GlobalDataCenter() override;

private:
    bool m_isRobotBusy;
    QMutex m_robotBusyMutex;

public:
    ReadConfigFile m_readConfigFile;
    // Positions that count as inside the machine; 2, 11 and 12 do not.
    std::vector<DevicePosDefine> m_devicePosInsideList;
    // Set when the device initialisation completes.
    std::atomic<bool> m_isDeviceInit;
    // Cleared when a station of the automatic cycle fails; never set again.
    std::atomic<bool> m_isRunEnable;
    // Set while the automatic cycle holds the machine-action interlock
    // (MachineActionLock::TryTakeForCycle): the station commands then read
    // the recipe values from m_runRecipe instead of the single-step recipe.
    std::atomic<bool> m_isCycleRunning;
    // Work list of the automatic run; every access holds m_waferListMutex.
    std::vector<WaferAttr> m_waferList;
    std::mutex m_waferListMutex;
    // Recipe of the automatic run: written by the start button before the
    // first station is triggered, only read afterwards.
    RecipeAttr m_runRecipe;

private:
    RecipeAttr m_curRecipe;
    mutable std::mutex m_curRecipeMutex;

public:
    // Cassette slot chosen for single steps, 1 to 25; -1 for none.
    std::atomic<int> m_curCassLayer;
    // Wafer kind for single steps; no kind until the cassette page sets it.
    std::atomic<int> m_curWaferType;
};

#endif  // GLOBALDATACENTER_H
