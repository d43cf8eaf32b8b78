/*
 * Builds the simulated machine first, then the real window on top of it, and lets tests drive that
 * window through its own widgets, looked up by object name or type. Run tips and alarms are
 * recorded under a mutex as they are sent, so a test can read them back from its own thread. After
 * DestroyWindow the widget lookups must not be used, as they dereference the window pointer.
 */
#include "MainWindowMachine.h"

#include "CylinderShortTiming.h"
#include "GuiTestSupport.h"

#include "GlobalDataCenter.h"
#include "GlobalFuncCenter.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"
#include "MainInterfaceUI.h"
#include "RunTipUI.h"
#include "Zazozarev.h"

#include "SimVision.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QStackedWidget>

namespace {

MachineRig::Options RigOptions()
{
    // m_rig is the first member built, so making the application here puts it ahead of the rig and
    // every widget.
    guitest::EnsureApplication();
    MachineRig::Options options;
    // The window's own button brings the devices up.
    options.initialise = false;
    return options;
}

}  // namespace

CyclePeriods MainWindowMachine::ShortPeriods()
{
    CyclePeriods periods;
    periods.workerPoll = std::chrono::milliseconds(20);
    periods.robotWait = std::chrono::milliseconds(20);
    return periods;
}

MainWindowMachine::MainWindowMachine(const CyclePeriods &periods) : m_rig(RigOptions())
{
    qApp->setStyleSheet(Zazozarev::ProgramStyleSheet());
    GlobalObjCenter::getInstance()->m_transformerExport.SetTiming(CylinderTest::shortTiming());
    // The laser centre move needs the wafer found off the camera's centre.
    m_rig.Vision().setFoundPosition(2.0, -1.5);

    m_window.reset(new Zazozarev(nullptr, periods));
    // Direct connections: recorded on the sending thread, in sending order.
    QObject::connect(GlobalFuncCenter::getInstance(), &GlobalFuncCenter::signal_sendRunTip, m_window.get(),
                     [this](const QString &text) { Record(text); }, Qt::DirectConnection);
    QObject::connect(MainPage(), &MainInterfaceUI::signal_sendAlarmTip, m_window.get(),
                     [this](const QString &text) { Record(QStringLiteral("alarm: ") + text); },
                     Qt::DirectConnection);
    m_window->show();
}

MainWindowMachine::~MainWindowMachine()
{
    // Members die in reverse order, so left to them the record and its mutex would go before the
    // window, while its connections could still call Record.
    DestroyWindow();
}

void MainWindowMachine::DestroyWindow()
{
    // A test may already have destroyed the window; the destructor's second call then does
    // nothing.
    if (m_window)
        m_window->close();
    m_window.reset();
}

QPushButton *MainWindowMachine::Button(const char *objectName) const
{
    return m_window->findChild<QPushButton *>(QString::fromLatin1(objectName));
}

QStackedWidget *MainWindowMachine::Pages() const
{
    return m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
}

MainInterfaceUI *MainWindowMachine::MainPage() const
{
    return m_window->findChild<MainInterfaceUI *>();
}

QComboBox *MainWindowMachine::RecipeChoice() const
{
    return MainPage()->findChild<QComboBox *>(QStringLiteral("comboBox"));
}

bool MainWindowMachine::Initialise(int timeoutMs)
{
    Button("pushButton_initDevice")->click();
    // The flag is read only once the interlock is free; a timeout gives false without looking at
    // it.
    return WaitActionsEnded(timeoutMs) && GlobalDataCenter::getInstance()->m_isDeviceInit;
}

bool MainWindowMachine::WaitActionsEnded(int timeoutMs)
{
    return guitest::WaitUntil([] { return !MachineActionLock::IsHeld(); }, timeoutMs);
}

bool MainWindowMachine::RunTipShown() const
{
    return GlobalFuncCenter::getInstance()->RunTip()->isVisible();
}

std::vector<QString> MainWindowMachine::TipsAndAlarms() const
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    return m_record;
}

void MainWindowMachine::Record(const QString &entry)
{
    std::lock_guard<std::mutex> lock(m_recordMutex);
    m_record.push_back(entry);
}

std::vector<std::string> MainWindowMachine::InitLines() const
{
    std::vector<std::string> lines;
    for (const std::string &text : m_rig.LogTexts("INFO")) {
        // Searching from position 0 only matches the text at the very start of a line, not further
        // in.
        if (text.rfind("ThreadFunc_InitDevice:", 0) == 0)
            lines.push_back(text);
    }
    return lines;
}
