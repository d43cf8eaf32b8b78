// The program's main window in this process, in front of the simulated
// machine (MachineRig) whose hub it initialises itself with its own button:
// the rig leaves the device hub untouched, gives the cylinder driver short
// pauses and the vision system a found position, and then the real window is
// built on the rig's program directory, as main() builds it.
//
//     MainWindowMachine machine;
//     QVERIFY2(machine.Ready(), machine.Problems().c_str());
//     QVERIFY(machine.Initialise());
//     machine.Button("pushButton_startProcess")->click();
#ifndef MAINWINDOWMACHINE_H
#define MAINWINDOWMACHINE_H

#include "MachineRig.h"
#include "RunThreadManage.h"

#include <QString>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class MainInterfaceUI;
class QComboBox;
class QPushButton;
class QStackedWidget;
class Zazozarev;

class MainWindowMachine
{
public:
    // The cycle's polls and robot checks at 20 ms (product: 1 s), so that
    // whole cassettes run in minutes.
    static CyclePeriods ShortPeriods();

    explicit MainWindowMachine(const CyclePeriods &periods = ShortPeriods());
    // The window goes first: it waits for machine actions that still work
    // against the simulators.
    ~MainWindowMachine();

    bool Ready() const { return m_rig.Ready(); }
    std::string Problems() const { return m_rig.Problems(); }

    MachineRig &Rig() { return m_rig; }
    Zazozarev &Window() { return *m_window; }
    // Closes and destroys the window as the end of main() does.
    void DestroyWindow();

    QPushButton *Button(const char *objectName) const;
    QStackedWidget *Pages() const;
    MainInterfaceUI *MainPage() const;
    QComboBox *RecipeChoice() const;

    // Presses "初始化设备" and waits until the initialisation has ended.
    // True when it ended within the time and set m_isDeviceInit.
    bool Initialise(int timeoutMs = 120000);
    // Waits until no machine action (initialisation, cycle, step) holds the
    // interlock.
    static bool WaitActionsEnded(int timeoutMs);

    bool RunTipShown() const;
    // Every run-tip text sent since the window was built, and the alarm
    // texts of the main page, in the order the senders sent them, the
    // alarms as "alarm: <text>".
    std::vector<QString> TipsAndAlarms() const;

    // The initialisation's progress lines ("ThreadFunc_InitDevice: ...").
    std::vector<std::string> InitLines() const;

private:
    void Record(const QString &entry);

    MachineRig m_rig;
    std::unique_ptr<Zazozarev> m_window;
    mutable std::mutex m_recordMutex;
    std::vector<QString> m_record;
};

#endif  // MAINWINDOWMACHINE_H
