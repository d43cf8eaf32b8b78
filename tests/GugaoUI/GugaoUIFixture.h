// The manual motion page on the offscreen platform, over the simulated
// motion controller and the sample machine's configuration.
#ifndef GUGAOUIFIXTURE_H
#define GUGAOUIFIXTURE_H

#include "GugaoUI.h"
#include "TestHome.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class RunTipUI;

class GugaoUITest : public ::testing::Test
{
protected:
    // Long enough to see the run tip come up, short enough for tables.
    static constexpr std::chrono::milliseconds kShortHold{20};

    void SetUp() override;
    void TearDown() override;

    void MakePage(std::chrono::milliseconds tipHold = kShortHold);
    // Opens the card as the device initialisation does.
    void OpenCard();

    QPushButton *Button(const char *name) const;
    QLineEdit *Field(const char *name) const;
    QComboBox *StepBox(const char *name) const;
    RunTipUI *Tip() const;

    // Clicks the button and runs the event loop until the worker it started
    // has ended and its "END" has reached the GUI thread.
    void PressAndWait(const char *name);
    // Clicks a button that must start no worker: a worker takes the
    // interlock on the GUI thread, before the click returns.
    void ClickExpectingNoWorker(const char *name);
    // The same, and no run tip comes up even after a while.
    void PressExpectingNothing(const char *name);
    // Clicks a button while another action holds the machine: the press
    // shows "设备运行中，请等待" in a box, which is answered, and starts no
    // worker and no run tip.
    void PressRefusedAsBusy(const char *name);

    // Targets in pulses of every GTN_SetPos of the axis, in order.
    static std::vector<long long> TargetsOf(int axis);
    // Homing methods of every GTN_SetEcatHomingPrm of the axis, in order.
    static std::vector<int> HomingMethodsOf(int axis);
    // Homing method the test's axis configuration gives each axis.
    static int HomingMethodFor(int axis) { return 16 + axis; }

    TestHome m_home;
    std::unique_ptr<GugaoUI> m_page;
    // Run-tip texts as they reached the GUI thread.
    QStringList m_tips;
    // The same, with the texts of the boxes sent from workers as
    // "box: <text>", in the order they reached the GUI thread.
    QStringList m_tipsAndBoxes;

private:
    QObject m_tipReceiver;
};

#endif  // GUGAOUIFIXTURE_H
