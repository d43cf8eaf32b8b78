// What the GoogleTest cases of the single-step screens share besides
// StepScreensCommon.h: a fresh machine per case, a press that waits for its
// machine action to end, and the checks of a station step page's presses.
#ifndef STEPSCREENSTESTSUPPORT_H
#define STEPSCREENSTESTSUPPORT_H

#include "StepScreensCommon.h"

#include "GuiTestSupport.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MachineRig;
class QAbstractButton;
class QWidget;

namespace steptest {

// A case on a fresh simulated machine, brought up as the device
// initialisation does, with the screens prepared.
class MachineTest : public testing::Test
{
protected:
    MachineTest();
    ~MachineTest() override;
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<MachineRig> rig;
};

// Runs `check` twice while someone else holds the machine: once a manual
// action, once the automatic cycle; the hold is given back after each.
void WhileTheMachineIsHeld(const std::function<void()> &check);

// Clicks the button and waits until the action it started has ended: the
// machine-action interlock free again and the run tip's queued texts
// handled. What the run tip did meanwhile.
QStringList PressAndWait(QAbstractButton *button, int timeoutMs = 60000);

// Clicks a button whose press the machine-action interlock refuses and
// answers the box the press must open before the click returns; the test
// fails when no box came or it did not say that the machine is busy.
guitest::BoxSeen PressRefused(QAbstractButton *button, int timeoutMs = 60000);

// The button of the page with that object name (the test fails without).
QAbstractButton *Button(QWidget *page, const char *name);
// The style sheet of a button, "" when it has none.
QString Style(QWidget *page, const char *name);

// The highlight rule: the named button yellow, the other buttons of the
// list light blue.
bool OnlyHighlighted(QWidget *page, const std::vector<const char *> &buttons, const char *current);
// None of the listed buttons has a style sheet of its own.
bool NoneStyled(QWidget *page, const std::vector<const char *> &buttons);

// One press of a station step page's table: the single-step values it runs
// with, the action number it stores and the traffic it causes.
struct StepRow
{
    const char *button;
    int kind;
    int layer;
    int action;
    std::string traffic;
};

// Presses the rows' buttons one after another, each with its own values,
// and checks every press: the run tip opened and closed, the button yellow
// and the other step buttons light blue, the action number, the traffic.
void CheckSteps(QWidget *page, const std::vector<const char *> &stepButtons, const std::vector<StepRow> &rows,
                MachineRig &rig);

}  // namespace steptest

#endif  // STEPSCREENSTESTSUPPORT_H
