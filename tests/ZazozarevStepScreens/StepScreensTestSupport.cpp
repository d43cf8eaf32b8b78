/*
 * Runs button presses against a simulated machine and checks what they did. The fixture supplies a
 * fresh rig, and the press helpers rely on the machine-action interlock to tell whether an action
 * is still running or was refused. CheckSteps joins these with the style checks and the traffic
 * text, one table row at a time.
 */
#include "StepScreensTestSupport.h"

#include "MachineRig.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "StationStepPage.h"
#include "MachineActionLock.h"
#include "RunTipUI.h"

#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace steptest {

namespace {
// Compared as whole strings with a button's style sheet, so even a changed space makes the
// highlight checks fail.
const char kYellow[] = "background-color: rgb(255, 242, 0);";
const char kLightBlue[] = "background-color: rgb(168, 221, 255);";
}  // namespace

// Defined here because unique_ptr needs the complete MachineRig to delete it, and the header only
// declares that class.
MachineTest::MachineTest() = default;
MachineTest::~MachineTest() = default;

void MachineTest::SetUp()
{
    PrepareScreens();
    rig = std::make_unique<MachineRig>();
    // A fatal failure in SetUp makes GoogleTest skip the test body.
    ASSERT_TRUE(rig->Ready()) << rig->Problems();
}

void MachineTest::TearDown()
{
    rig.reset();
}

void WhileTheMachineIsHeld(const std::function<void()> &check)
{
    for (bool cycle : {false, true}) {
        SCOPED_TRACE(cycle ? "held by the cycle" : "held by a manual action");
        ASSERT_TRUE(cycle ? MachineActionLock::TryTakeForCycle() : MachineActionLock::TryTake());
        // A failed ASSERT inside the check returns from the check only, so the hold is still given
        // back below.
        check();
        if (cycle)
            MachineActionLock::ReleaseCycle();
        else
            MachineActionLock::Release();
    }
}

QStringList PressAndWait(QAbstractButton *button, int timeoutMs)
{
    // Made before the click so that the first showing of the tip is caught.
    TipRecorder tip;
    button->click();
    // The click must take the interlock before it returns; otherwise this wait would end at once.
    EXPECT_TRUE(guitest::WaitUntil([] { return !MachineActionLock::IsHeld(); }, timeoutMs))
        << "the action of " << button->objectName().toStdString() << " did not end";
    // The worker sent "END" before it gave the interlock back; let the GUI
    // thread take the queued texts.
    guitest::WaitUntil([] { return !GlobalFuncCenter::getInstance()->RunTip()->isVisible(); }, 2000);
    QCoreApplication::processEvents();
    return tip.seen;
}

guitest::BoxSeen PressRefused(QAbstractButton *button, int timeoutMs)
{
    // Arranged before the click, because the box opens and must be answered while click() is still
    // running.
    const auto seen = guitest::AnswerNextBox(QStringLiteral("OK"), timeoutMs);
    button->click();
    EXPECT_TRUE(seen->answered) << "no box for the refused press of " << button->objectName().toStdString();
    EXPECT_EQ(seen->title, QString::fromUtf8("提示"));
    EXPECT_EQ(seen->text, RUN_TIP_RUNNING);
    return *seen;
}

QAbstractButton *Button(QWidget *page, const char *name)
{
    auto *button = page->findChild<QAbstractButton *>(QString::fromLatin1(name));
    EXPECT_TRUE(button) << name;
    return button;
}

QString Style(QWidget *page, const char *name)
{
    QAbstractButton *button = Button(page, name);
    // Neither a colour nor empty, so a missing button fails both style checks below.
    return button ? button->styleSheet() : QStringLiteral("<missing>");
}

bool OnlyHighlighted(QWidget *page, const std::vector<const char *> &buttons, const char *current)
{
    for (const char *name : buttons) {
        // QByteArray compares the characters, not the pointers, so equal names from different
        // literals match.
        const QString want = QString::fromLatin1(QByteArray(name) == current ? kYellow : kLightBlue);
        if (Style(page, name) != want)
            return false;
    }
    return true;
}

bool NoneStyled(QWidget *page, const std::vector<const char *> &buttons)
{
    for (const char *name : buttons) {
        if (!Style(page, name).isEmpty())
            return false;
    }
    return true;
}

void CheckSteps(QWidget *page, const std::vector<const char *> &stepButtons, const std::vector<StepRow> &rows,
                MachineRig &rig)
{
    auto *stepPage = qobject_cast<StationStepPage *>(page);
    ASSERT_TRUE(stepPage);
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    for (const StepRow &row : rows) {
        SCOPED_TRACE(std::string(row.button) + " kind " + std::to_string(row.kind) + " layer "
                     + std::to_string(row.layer));
        // Set before the press, since the action runs with these values.
        data->m_curWaferType = row.kind;
        data->m_curCassLayer = row.layer;
        rig.ClearRecords();
        EXPECT_EQ(PressAndWait(Button(page, row.button)), TipFlash());
        EXPECT_TRUE(OnlyHighlighted(page, stepButtons, row.button));
        EXPECT_EQ(stepPage->ActionType(), row.action);
        // The whole text must match, including the final newline: one aligner request alone is
        // "aligner: 1\n", and a row without traffic expects "".
        EXPECT_EQ(TrafficOf(rig), row.traffic);
    }
}

}  // namespace steptest
