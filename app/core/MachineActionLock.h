#ifndef MACHINEACTIONLOCK_H
#define MACHINEACTIONLOCK_H

// One interlock for everything that moves the machine: the automatic cycle,
// the device initialisation, single steps, the one-key return, manual axis
// moves and the cylinder page. Two of them at once would drive the same
// axes, cylinders and robot from two threads, so a press while the lock is
// held starts nothing. Nobody waits for it: the GUI thread tries to take it
// when a button is pressed and the worker started by that press gives it
// back when it ends.
class MachineActionLock
{
public:
    // Takes the lock for one machine action; false, and nothing changes,
    // while any action or the cycle holds it.
    static bool TryTake();
    // Gives back a lock taken by TryTake; does nothing while the cycle
    // holds it, so a stray release cannot end a run's hold.
    static void Release();

    // The automatic cycle holds the lock from its start until its last
    // wafer is done or the run is disabled. Taking and giving it back also
    // sets and clears GlobalDataCenter::m_isCycleRunning, which tells the
    // station commands to read the run's recipe.
    static bool TryTakeForCycle();
    static void ReleaseCycle();

    static bool IsHeld();
};

// Holds the lock for the lifetime of one action. Taken on the GUI thread,
// moved into the worker that performs the action, released when the worker
// is done with it, on every path.
class MachineActionHold
{
public:
    MachineActionHold() = default;
    static MachineActionHold TryTake();

    MachineActionHold(MachineActionHold &&other) noexcept;
    MachineActionHold &operator=(MachineActionHold &&other) noexcept;
    MachineActionHold(const MachineActionHold &) = delete;
    MachineActionHold &operator=(const MachineActionHold &) = delete;
    ~MachineActionHold();

    bool IsHeld() const { return m_held; }
    explicit operator bool() const { return m_held; }
    void Release();

private:
    bool m_held = false;
};

#endif  // MACHINEACTIONLOCK_H
