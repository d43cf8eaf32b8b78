/*
 * Sets up the program's shared objects, then builds six pages in a stack and switches between them
 * by button. Each page slot first settles the motion page's refresh worker, prepares its own page
 * where that is needed, and then shows it through ShowPage, which also recolours the buttons.
 * Closing runs in a strict order: the main page goes first, and the remaining pages wait for the
 * machine interlock to be free.
 */
#include "Zazozarev.h"
#include "ui_Zazozarev.h"

#include "GlobalDataCenter.h"
#include "GlobalFuncCenter.h"
#include "GlobalObjCenter.h"
#include "GugaoUI.h"
#include "MachineActionLock.h"
#include "MainInterfaceUI.h"
#include "OneStepDebugUI.h"
#include "ParamConfigUI.h"
#include "RecipeManageUI.h"
#include "TransformerUI.h"

#include <QFile>

#include <chrono>
#include <thread>

namespace {

const char kCurrentPageStyle[] = "background-color: rgb(255, 242, 0);";
const char kOtherPageStyle[] = "background-color: rgb(168, 221, 255);";

// How often the closing window looks whether the last machine action has
// ended; each action ends within its own device time-outs.
constexpr std::chrono::milliseconds kActionEndPoll{20};

}  // namespace

Zazozarev::Zazozarev(QWidget *parent, const CyclePeriods &periods)
    : QMainWindow(parent),
      ui(new Ui::ZazozarevClass),
      m_cyclePeriods(periods),
      m_mainInterfaceUI(nullptr),
      m_recipeManageUI(nullptr),
      m_oneStepDebugUI(nullptr),
      m_gugaoUI(nullptr),
      m_transformerUI(nullptr),
      m_paramConfigUI(nullptr)
{
    ui->setupUi(this);
    ReadConfigFile &config = GlobalDataCenter::getInstance()->m_readConfigFile;
    config.ReadAllConfig();
    // Needs the settings that ReadAllConfig has just loaded, so it cannot move above that call.
    GlobalObjCenter::getInstance()->HandSerialPorts(config);
    config.ReadAllRecipe();
    GlobalFuncCenter::getInstance();
    InitPages();
}

// The remaining pages are children of the page stack, so Qt deletes them only after this body
// returns; waiting here therefore keeps them alive for the workers. The wait blocks the GUI
// thread.
Zazozarev::~Zazozarev()
{
    // The main page's run manager stops the station workers, a working
    // station once it has finished; the cycle they held is over with them.
    delete m_mainInterfaceUI;
    m_mainInterfaceUI = nullptr;
    MachineActionLock::ReleaseCycle();
    // The other pages stay until every detached action has ended, since such
    // a worker may still report to its page.
    while (MachineActionLock::IsHeld())
        std::this_thread::sleep_for(kActionEndPoll);
}

QString Zazozarev::ProgramStyleSheet()
{
    QFile file(QStringLiteral(":/Zazozarev/style/global.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    return text;
}

// Meant to run once, from the constructor: a second call would create another set of pages and
// connect every button again. The button list must be filled before SetCurButton walks it.
void Zazozarev::InitPages()
{
    m_pageButtonList = {ui->pushButton_mainInterface, ui->pushButton_recipeManage,
                        ui->pushButton_OneStepDebug,  ui->pushButton_gugao,
                        ui->pushButton_transformer,   ui->pushButton_paramConfig};

    m_mainInterfaceUI = new MainInterfaceUI(nullptr, m_cyclePeriods);
    m_recipeManageUI = new RecipeManageUI();
    m_oneStepDebugUI = new OneStepDebugUI();
    m_gugaoUI = new GugaoUI();
    m_transformerUI = new TransformerUI();
    m_paramConfigUI = new ParamConfigUI();

    // The pages were created without a parent; adding them makes the stack their owner.
    ui->stackedWidget->addWidget(m_mainInterfaceUI);
    ui->stackedWidget->addWidget(m_recipeManageUI);
    ui->stackedWidget->addWidget(m_oneStepDebugUI);
    ui->stackedWidget->addWidget(m_gugaoUI);
    ui->stackedWidget->addWidget(m_transformerUI);
    ui->stackedWidget->addWidget(m_paramConfigUI);

    SetCurButton(ui->pushButton_mainInterface);
    ui->stackedWidget->setCurrentWidget(m_mainInterfaceUI);

    connect(ui->pushButton_mainInterface, SIGNAL(clicked()), this, SLOT(slot_setmainInterface()));
    connect(ui->pushButton_recipeManage, SIGNAL(clicked()), this, SLOT(slot_setRecipeManage()));
    connect(ui->pushButton_OneStepDebug, SIGNAL(clicked()), this, SLOT(slot_setOneStepDebug()));
    connect(ui->pushButton_gugao, SIGNAL(clicked()), this, SLOT(slot_setGugao()));
    connect(ui->pushButton_transformer, SIGNAL(clicked()), this, SLOT(slot_transformer()));
    connect(ui->pushButton_paramConfig, SIGNAL(clicked()), this, SLOT(slot_paramConfig()));
}

// Recolours every button on each call, so no previous choice has to be remembered. A button
// outside the list, or null, leaves all six in the other-page colour.
void Zazozarev::SetCurButton(QPushButton *button)
{
    for (QPushButton *pageButton : m_pageButtonList)
        pageButton->setStyleSheet(QString::fromLatin1(pageButton == button ? kCurrentPageStyle : kOtherPageStyle));
}

void Zazozarev::ShowPage(QWidget *page, QPushButton *button)
{
    ui->stackedWidget->setCurrentWidget(page);
    SetCurButton(button);
}

void Zazozarev::slot_setmainInterface()
{
    // Joins the refresh worker, so the page changes only once that thread has ended; without a
    // running worker it returns at once.
    m_gugaoUI->StopRefresh();
    ShowPage(m_mainInterfaceUI, ui->pushButton_mainInterface);
}

void Zazozarev::slot_setRecipeManage()
{
    m_gugaoUI->StopRefresh();
    // Refreshed on each visit, before the page becomes visible.
    m_recipeManageUI->RefreshRecipeTable();
    ShowPage(m_recipeManageUI, ui->pushButton_recipeManage);
}

void Zazozarev::slot_setOneStepDebug()
{
    m_gugaoUI->StopRefresh();
    m_oneStepDebugUI->InitOneStepDebug();
    ShowPage(m_oneStepDebugUI, ui->pushButton_OneStepDebug);
}

void Zazozarev::slot_setGugao()
{
    // StartRefresh joins any earlier worker before starting a new one, so pressing this button
    // repeatedly never leaves two running.
    m_gugaoUI->StartRefresh();
    ShowPage(m_gugaoUI, ui->pushButton_gugao);
}

void Zazozarev::slot_transformer()
{
    m_gugaoUI->StopRefresh();
    ShowPage(m_transformerUI, ui->pushButton_transformer);
}

void Zazozarev::slot_paramConfig()
{
    m_gugaoUI->StopRefresh();
    // Runs on every visit, not just the first, and before the page is shown.
    m_paramConfigUI->InitParamConfig();
    ShowPage(m_paramConfigUI, ui->pushButton_paramConfig);
}
