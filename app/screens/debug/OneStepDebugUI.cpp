/*
 * Hosts nine single-step pages in one stacked widget and switches between them by button.
 * InitPages builds the pages once and connects them; InitOneStepDebug then refreshes the mapping
 * page and the labels and can be repeated. The mapping page reports the chosen recipe and layer by
 * signal, and the slots here turn them into label text. Layer and wafer kind are shared with the
 * other pages through GlobalDataCenter, so the labels only mirror values kept there.
 */
#include "OneStepDebugUI.h"
#include "ui_OneStepDebugUI.h"

#include "CassMappingUI.h"
#include "CassToPtUI.h"
#include "CleanToCassUI.h"
#include "CleanUI.h"
#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "OneReturnWafer.h"
#include "PtToSaparateUI.h"
#include "PtWorkUI.h"
#include "SaparateToClean.h"
#include "SaparateWorkUI.h"

OneStepDebugUI::OneStepDebugUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::OneStepDebugUI),
      m_cassMappingUI(nullptr),
      m_cassToPtUI(nullptr),
      m_ptWorkUI(nullptr),
      m_ptToSaparateUI(nullptr),
      m_saparateWorkUI(nullptr),
      m_saparateToClean(nullptr),
      m_cleanUI(nullptr),
      m_cleanToCassUI(nullptr),
      m_oneReturnWafer(nullptr)
{
    // Must come before InitPages, which reads the buttons and the stack that are created here.
    ui->setupUi(this);
    InitPages();
}

OneStepDebugUI::~OneStepDebugUI()
{
    // Frees only the struct of pointers; the form's widgets are children of this page and go with
    // the QWidget destructor.
    delete ui;
}

void OneStepDebugUI::InitPages()
{
    // Filled before the first SetCurButton call below, which passes this list on. The one-key
    // return button is left out, as it is no step of the cycle.
    m_stepButtonList = {ui->pushButton_cassMapping,    ui->pushButton_cassToPt,
                        ui->pushButton_PtWork,         ui->pushButton_PtToSaparate,
                        ui->pushButton_saparateWork,   ui->pushButton_saparateToClean,
                        ui->pushButton_CleanWork,      ui->pushButton_CleanToCass};

    // Made without a parent; the stack owns them once they are added.
    m_cassMappingUI = new CassMappingUI();
    m_cassToPtUI = new CassToPtUI();
    m_ptWorkUI = new PtWorkUI();
    m_ptToSaparateUI = new PtToSaparateUI();
    m_saparateWorkUI = new SaparateWorkUI();
    m_saparateToClean = new SaparateToClean();
    m_cleanUI = new CleanUI();
    m_cleanToCassUI = new CleanToCassUI();
    m_oneReturnWafer = new OneReturnWafer();
    // The element type is spelled out because the pages are pointers to different classes, from
    // which no common list type can be deduced.
    for (QWidget *page : std::initializer_list<QWidget *>{m_cassMappingUI, m_cassToPtUI, m_ptWorkUI,
                                                         m_ptToSaparateUI, m_saparateWorkUI, m_saparateToClean,
                                                         m_cleanUI, m_cleanToCassUI, m_oneReturnWafer})
        ui->stackedWidget->addWidget(page);

    SetCurButton(ui->pushButton_cassMapping);
    // QStackedWidget can only show a page it already contains, so this follows the loop.
    ui->stackedWidget->setCurrentWidget(m_cassMappingUI);

    connect(ui->pushButton_cassMapping, &QPushButton::clicked, this, &OneStepDebugUI::slot_cassMapping);
    connect(ui->pushButton_cassToPt, &QPushButton::clicked, this, &OneStepDebugUI::slot_setCassToPt);
    connect(ui->pushButton_PtWork, &QPushButton::clicked, this, &OneStepDebugUI::slot_setPtWork);
    connect(ui->pushButton_PtToSaparate, &QPushButton::clicked, this, &OneStepDebugUI::slot_setPtToSaparate);
    connect(ui->pushButton_saparateWork, &QPushButton::clicked, this, &OneStepDebugUI::slot_setSaparateWork);
    connect(ui->pushButton_saparateToClean, &QPushButton::clicked, this, &OneStepDebugUI::slot_setSaparateToClean);
    connect(ui->pushButton_CleanWork, &QPushButton::clicked, this, &OneStepDebugUI::slot_setCleanWork);
    connect(ui->pushButton_CleanToCass, &QPushButton::clicked, this, &OneStepDebugUI::slot_setCleanToCass);
    connect(ui->pushButton_oneReturnWafer, &QPushButton::clicked, this, &OneStepDebugUI::slot_setOneReturnWafer);
    // Sender and receiver live on the GUI thread, so these slots run inside the emit. The recipe
    // label is therefore already up to date when InitCassMapping returns.
    connect(m_cassMappingUI, &CassMappingUI::signal_sendCurRecipePPID, this,
            &OneStepDebugUI::slot_recvCurRecipePPID);
    connect(m_cassMappingUI, &CassMappingUI::signal_sendCurLayer, this, &OneStepDebugUI::slot_recvCurLayer);
}

void OneStepDebugUI::InitOneStepDebug()
{
    // Set by hand because InitCassMapping puts the stored layer back to -1 without emitting
    // signal_sendCurLayer.
    ui->label->setText(QString::fromUtf8("当前料盒层：-1"));
    // Has to run before the switch: its last act is to store the wafer kind read from the sensors,
    // which the switch then reads.
    m_cassMappingUI->InitCassMapping();
    QString kind;
    switch (GlobalDataCenter::getInstance()->m_curWaferType) {
    case WAFER_KIND_RING:
        kind = WAFER_TYPE_RING_TEXT;
        break;
    case WAFER_KIND_BARE:
        kind = WAFER_TYPE_BARE_TEXT;
        break;
    // Any other kind leaves the text empty, so label_3 shows its prefix alone.
    default:
        break;
    }
    ui->label_3->setText(QString::fromUtf8("当前晶圆类型：") + kind);
}

void OneStepDebugUI::SetCurButton(QPushButton *button)
{
    GlobalFuncCenter::getInstance()->SetStepButtonSelected(m_stepButtonList, button);
}

// Page and button are changed together so that the marked button matches the visible page; the
// caller must pass a pair that belongs together.
void OneStepDebugUI::ShowPage(QWidget *page, QPushButton *button)
{
    ui->stackedWidget->setCurrentWidget(page);
    SetCurButton(button);
}

void OneStepDebugUI::slot_cassMapping() { ShowPage(m_cassMappingUI, ui->pushButton_cassMapping); }
void OneStepDebugUI::slot_setCassToPt() { ShowPage(m_cassToPtUI, ui->pushButton_cassToPt); }
void OneStepDebugUI::slot_setPtWork() { ShowPage(m_ptWorkUI, ui->pushButton_PtWork); }
void OneStepDebugUI::slot_setPtToSaparate() { ShowPage(m_ptToSaparateUI, ui->pushButton_PtToSaparate); }
void OneStepDebugUI::slot_setSaparateWork() { ShowPage(m_saparateWorkUI, ui->pushButton_saparateWork); }
void OneStepDebugUI::slot_setSaparateToClean() { ShowPage(m_saparateToClean, ui->pushButton_saparateToClean); }
void OneStepDebugUI::slot_setCleanWork() { ShowPage(m_cleanUI, ui->pushButton_CleanWork); }
void OneStepDebugUI::slot_setCleanToCass() { ShowPage(m_cleanToCassUI, ui->pushButton_CleanToCass); }

// Bypasses ShowPage because its button is not in m_stepButtonList; the marking of the step buttons
// is not touched.
void OneStepDebugUI::slot_setOneReturnWafer()
{
    ui->stackedWidget->setCurrentWidget(m_oneReturnWafer);
}

// Two recipes with the same PPID make the signal come twice, which just writes the same text
// again.
void OneStepDebugUI::slot_recvCurRecipePPID(QString ppid)
{
    ui->label_4->setText(QStringLiteral("Cur recipe: ") + ppid);
}

// Pressing the layer button with text "7" arrives here as 7. The mapping page has stored that
// value before emitting, so the assignment repeats it and the label then ends in 7.
void OneStepDebugUI::slot_recvCurLayer(int curLayer)
{
    GlobalDataCenter::getInstance()->m_curCassLayer = curLayer;
    ui->label->setText(QString::fromUtf8("当前料盒层：") + QString::number(curLayer));
}
