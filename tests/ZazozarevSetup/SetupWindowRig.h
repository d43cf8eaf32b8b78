// The program's main window as main() builds it, on a copy of the sample
// program directory, shown at the size the run command's screen gives it
// (1920 x 1200), with no device initialised. Files the test wants different
// (a serial.ini layout) are written before the window reads them.
#ifndef SETUPWINDOWRIG_H
#define SETUPWINDOWRIG_H

#include "SetupPageTestSupport.h"
#include "SqliteTool.h"
#include "TestHome.h"

#include "MachineActionLock.h"
#include "Zazozarev.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace setuptest {

// The screen of the run command's Xvfb.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1200;

class SetupWindowRig
{
public:
    // `files`: program-directory paths ("/config/serial.ini") and the texts
    // they get on top of the sample directory.
    explicit SetupWindowRig(const std::map<QString, QString> &files = {})
    {
        home.CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
        for (const auto &file : files)
            home.WriteFile(file.first, file.second);
        EXPECT_TRUE(QDir().mkpath(home.Path() + QStringLiteral("/database")));
        EXPECT_TRUE(sqlitetool::Run(home.Path() + QStringLiteral("/database/Zazozarev.db"),
                                    sqlitetool::SchemaSql())
                        .Ok());
        qApp->setStyleSheet(Zazozarev::ProgramStyleSheet());
        window.reset(new Zazozarev());
        window->resize(kScreenWidth, kScreenHeight);
        window->show();
        guitest::WaitUntil([] { return false; }, 100);
    }

    ~SetupWindowRig()
    {
        // A detached action still at work would outlive the case's checks.
        EXPECT_TRUE(guitest::WaitUntil([] { return !MachineActionLock::IsHeld(); }, 30000));
        window->close();
        window.reset();
        qApp->setStyleSheet(QString());
    }

    QPushButton *PageButton(const char *name) const { return Child<QPushButton>(*window, name); }
    QStackedWidget *Pages() const { return Child<QStackedWidget>(*window, "stackedWidget"); }

    // Presses the page button and returns the page it shows.
    template <typename Page>
    Page *Show(const char *pageButton)
    {
        PageButton(pageButton)->click();
        guitest::WaitUntil([] { return false; }, 50);
        return qobject_cast<Page *>(Pages()->currentWidget());
    }

    Application app;
    TestHome home;
    std::unique_ptr<Zazozarev> window;
};

}  // namespace setuptest

#endif  // SETUPWINDOWRIG_H
