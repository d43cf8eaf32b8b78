// What the tests of the setup pages share: the application with the
// program's resources, widgets found by their form names, button presses
// that answer the box they open, and a grab of the page for a look.
#ifndef SETUPPAGETESTSUPPORT_H
#define SETUPPAGETESTSUPPORT_H

#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

inline void InitProgramResources()
{
    Q_INIT_RESOURCE(Zazozarev);
}

namespace setuptest {

// Creates the application (offscreen) before any widget or core object.
struct Application {
    Application()
    {
        guitest::EnsureApplication();
        InitProgramResources();
    }
};

template <typename T>
T *Child(const QWidget &page, const char *name)
{
    T *child = page.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// Clicks the button and answers the box it opens by the caption of one of
// its buttons; returns what the box showed (answered stays false when none
// came up within the time).
inline guitest::BoxSeen Press(const QWidget &page, const char *button, const QString &answer = QStringLiteral("OK"))
{
    const auto seen = guitest::AnswerNextBox(answer, 3000);
    Child<QAbstractButton>(page, button)->click();
    return *seen;
}

// Saves a picture of the page in the program's style sheet, as operators
// see it, among the test run's screenshots.
inline void SaveGrab(QWidget &page, const QString &name)
{
    QFile styleFile(QStringLiteral(":/Zazozarev/style/global.qss"));
    EXPECT_TRUE(styleFile.open(QIODevice::ReadOnly));
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromUtf8(styleFile.readAll()));
    page.show();
    page.grab();  // the first grab lays the page out
    EXPECT_TRUE(guitest::SaveScreenshot(&page, name));
    qApp->setStyleSheet(before);
}

}  // namespace setuptest

#endif  // SETUPPAGETESTSUPPORT_H
