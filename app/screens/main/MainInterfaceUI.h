#ifndef MAININTERFACEUI_H
#define MAININTERFACEUI_H

#include "RunThreadManage.h"

#include <QString>
#include <QStringList>
#include <QStringListModel>
#include <QWidget>

#include <memory>
#include <thread>

class MachineActionHold;

namespace Ui {
class MainInterfaceUI;
}

// The operator's page: the four machine panels, the device initialisation,
// the recipe choice of the automatic run and its start. The page owns the
// run manager, so the station workers live exactly as long as the page.
//
// The initialisation runs on a detached thread of its own, holding the
// machine-action interlock; it talks to the operator only through the run
// tip and this page's queued alarm signal, and never through a page that
// has gone: it reaches the page through a link that the destructor cuts.
class MainInterfaceUI : public QWidget
{
    Q_OBJECT

public:
    // `periods` are the automatic cycle's polls (the product's by default).
    explicit MainInterfaceUI(QWidget *parent = nullptr, const CyclePeriods &periods = CyclePeriods());
    ~MainInterfaceUI() override;

    // The page's end of the initialisation thread's link: the alarm signal
    // is emitted only while the page exists.
    class PageLink;

    // The whole body of the initialisation thread. `hold` is the interlock
    // taken by the button; it is given back when the sequence ends.
    static void ThreadFunc_InitDevice(std::shared_ptr<PageLink> page, MachineActionHold hold);

    // Where the program's logger and the motion library's day files go: the
    // key "logDir" of group "log" in "/config/log.ini", a directory
    // relative to the program directory unless absolute, "log" by default.
    // Ends with "/".
    static QString LogDirectory();

signals:
    void signal_sendAlarmTip(QString showContent);

public slots:
    void slot_initDevice();
    void slot_startProcess();
    void slot_triggerAlarmTip(QString showContent);

private:
    // Hands the log directory, created when missing, to the program's
    // logger and to the motion library's log.
    void HandLogDirectory();

    Ui::MainInterfaceUI *ui;
    std::thread m_initDeviceThread;
    QStringList m_mainAllRecipePPIDList;
    QStringListModel m_recipeModel;
    RunThreadManage m_runThreadManage;
    std::shared_ptr<PageLink> m_pageLink;
};

#endif  // MAININTERFACEUI_H
