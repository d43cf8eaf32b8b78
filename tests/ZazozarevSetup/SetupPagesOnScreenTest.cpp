// The pages inside the main window at the size of the machine's screen:
// every field and button of every page and step page can be brought into
// view and pressed there, and each setter button of the parameter page
// saves its group when it is pressed where the operator sees it.

#include "SetupWindowRig.h"

#include "ParamConfigUI.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <string>
#include <vector>

using setuptest::Child;
using setuptest::SetupWindowRig;

namespace {

// The controls an operator types into or presses.
std::vector<QWidget *> Controls(QWidget &page)
{
    std::vector<QWidget *> controls;
    for (QWidget *w : page.findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QComboBox *>(w);
        // The line edit inside a combo box is the combo box's own.
        if (control && !qobject_cast<QComboBox *>(w->parentWidget()) && w->isVisibleTo(&page))
            controls.push_back(w);
    }
    return controls;
}

// True when the whole control lies on the window and is what the operator
// hits at its centre (no edge, scroll bar or other widget in front).
bool Reachable(QWidget &window, QWidget *control)
{
    const QRect onWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
    if (!window.rect().contains(onWindow))
        return false;
    // Everything between the control and the window must show it whole.
    for (QWidget *w = control->parentWidget(); w && w != &window; w = w->parentWidget()) {
        const QRect inParent(control->mapTo(w, QPoint(0, 0)), control->size());
        if (!w->rect().contains(inParent))
            return false;
    }
    QWidget *hit = window.childAt(onWindow.center());
    while (hit && hit != control)
        hit = hit->parentWidget();
    return hit == control;
}

std::string Names(const std::vector<QWidget *> &widgets)
{
    std::string names;
    for (QWidget *w : widgets)
    {
        const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        names += w->objectName().toStdString() + "(" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " "
            + std::to_string(r.width()) + "x" + std::to_string(r.height()) + ") ";
    }
    return names;
}

// Scrolls the whole control into view. (ensureWidgetVisible brings only the
// text cursor of a line edit into view.)
void BringIntoView(QScrollArea *scroll, QWidget *control)
{
    const QRect r(control->mapTo(scroll->widget(), QPoint(0, 0)), control->size());
    scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 1, r.height() / 2 + 1);
    QCoreApplication::processEvents();
}

// The scroll area that holds the control, if any.
QScrollArea *ScrollAreaOf(QWidget *control)
{
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w))
            return scroll;
    }
    return nullptr;
}

// The controls that can't be reached as the page stands, scroll area or not.
std::vector<QWidget *> Unreachable(SetupWindowRig &rig, QWidget &page)
{
    std::vector<QWidget *> unreachable;
    for (QWidget *control : Controls(page)) {
        if (QScrollArea *scroll = ScrollAreaOf(control))
            BringIntoView(scroll, control);
        if (!Reachable(*rig.window, control))
            unreachable.push_back(control);
    }
    return unreachable;
}

}  // namespace

// Every page of the window at the screen's size, the step pages of the
// single-step page one by one, each saved for a look: no page may leave a
// field or button out of reach.
TEST(SetupPagesOnScreen, EveryPageAtTheScreenSize)
{
    SetupWindowRig rig;
    const char *pages[] = {"pushButton_mainInterface", "pushButton_recipeManage", "pushButton_OneStepDebug",
                           "pushButton_gugao",         "pushButton_transformer",  "pushButton_paramConfig"};
    for (const char *button : pages) {
        SCOPED_TRACE(button);
        QWidget *page = rig.Show<QWidget>(button);
        ASSERT_NE(page, nullptr);
        guitest::WaitUntil([] { return false; }, 200);
        EXPECT_TRUE(guitest::SaveScreenshot(rig.window.get(), QStringLiteral("Window_%1").arg(button)));
        const std::vector<QWidget *> unreachable = Unreachable(rig, *page);
        EXPECT_TRUE(unreachable.empty()) << "cannot be reached: " << Names(unreachable);
    }
    // The parameter page scrolled to its end.
    QScrollArea *scroll = rig.Show<ParamConfigUI>("pushButton_paramConfig")->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    guitest::WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(guitest::SaveScreenshot(rig.window.get(), QStringLiteral("Window_pushButton_paramConfig_end")));

    QWidget *steps = rig.Show<QWidget>("pushButton_OneStepDebug");
    const char *stepButtons[] = {"pushButton_cassMapping",  "pushButton_cassToPt",     "pushButton_PtWork",
                                 "pushButton_PtToSaparate", "pushButton_saparateWork", "pushButton_saparateToClean",
                                 "pushButton_CleanWork",    "pushButton_CleanToCass",  "pushButton_oneReturnWafer"};
    for (const char *button : stepButtons) {
        Child<QAbstractButton>(*steps, button)->click();
        guitest::WaitUntil([] { return false; }, 100);
        EXPECT_TRUE(guitest::SaveScreenshot(rig.window.get(), QStringLiteral("Window_steps_%1").arg(button)));
        const std::vector<QWidget *> unreachable = Unreachable(rig, *steps);
        EXPECT_TRUE(unreachable.empty()) << button << ": cannot be reached: " << Names(unreachable);
    }
}

// The parameter page keeps its form at the designed size inside a scroll
// area; each setter button, brought into view there, is where the operator
// clicks and saves its group.
TEST(SetupPagesOnScreen, EachParameterGroupIsSavedFromItsButtonOnTheScreen)
{
    SetupWindowRig rig;
    ParamConfigUI *page = rig.Show<ParamConfigUI>("pushButton_paramConfig");
    ASSERT_NE(page, nullptr);
    QScrollArea *scroll = page->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr) << "the page has no scroll area";
    ASSERT_NE(scroll->widget(), nullptr);
    EXPECT_EQ(scroll->widget()->size(), QSize(1711, 1306));
    EXPECT_EQ(page->windowTitle(), QStringLiteral("ParamConfigUI"));
    // Taller than the page: the form is scrolled, not squeezed.
    EXPECT_LT(page->height(), 1306);

    struct Group {
        const char *button;
        const char *edit;  // one field of the group, typed into
        QString typed;
        QString file;
        QString key;  // "group/key" of the file
        QString saved;
    };
    const Group groups[] = {
        {"pushButton_setAxisParam", "lineEdit_9", "150", "/config/axis.ini", "axisX/workMoveSpeed", "150"},
        {"pushButton_setCameraAttr", "lineEdit_20", "4.5", "/config/camera.ini", "camera/onePixelTomm", "4.5"},
        {"pushButton_setMirrorPos", "lineEdit_25", "0.5", "/config/mirror.ini", "mirrorPos/mirrorStep", "0.5"},
        {"pushButton_setLoadPos", "lineEdit_37", "12.5", "/config/perPos.ini", "perPos/loadPosY", "12.5"},
        {"pushButton_setCameraAbsPos", "lineEdit_39", "121.75", "/config/perPos.ini", "perPos/moveToCameraPosy",
         "121.75"},
        {"pushButton_setSapaatePos", "lineEdit_paperZAxisInitPos", "11", "/config/perPos.ini",
         "saparate/paperZAxisInitPos", "11"},
        {"pushButton_setProductParam", "lineEdit_paperThickness", "0.25", "/config/product.ini",
         "paper/paperThickness", "0.25"},
        {"pushButton_setCleanMachine", "lineEdit_cleanMachineport", "7103", "/config/cleanMachine.ini",
         "cleanMachine/cleanMachineport", "7103"},
        {"pushButton_setGaz", "lineEdit_gazPort", "7102", "/config/gaz.ini", "gaz/gazPort", "7102"},
    };
    QWidget &window = *rig.window;
    for (const Group &g : groups) {
        SCOPED_TRACE(g.button);
        auto *edit = Child<QLineEdit>(*page, g.edit);
        auto *button = Child<QAbstractButton>(*page, g.button);
        ASSERT_TRUE(edit && button);
        BringIntoView(scroll, edit);
        ASSERT_TRUE(Reachable(window, edit));
        edit->setText(g.typed);
        scroll->ensureWidgetVisible(button, 0, 0);
        QCoreApplication::processEvents();
        ASSERT_TRUE(Reachable(window, button));

        const QPoint centre = button->mapTo(&window, button->rect().center());
        const auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 5000);
        QTest::mouseClick(window.childAt(centre), Qt::LeftButton, Qt::NoModifier,
                          window.childAt(centre)->mapFrom(&window, centre));
        EXPECT_TRUE(box->answered);
        EXPECT_EQ(box->text, QStringLiteral("设置成功"));
        EXPECT_EQ(rig.home.ReadKeys(g.file)[g.key], g.saved);
    }
    EXPECT_TRUE(guitest::SaveScreenshot(&window, QStringLiteral("Window_pushButton_paramConfig_saved")));
}
