/*
 * Binds seven buttons of a page to single operations of the separation station. Each slot hands
 * its button and a step number to PressStep; if the machine is free, a detached worker looks that
 * number up in the action table and calls the station. The number is the only link between slot
 * and table, so both must change together.
 */
#include "SaparateWorkUI.h"
#include "ui_SaparateWorkUI.h"

SaparateWorkUI::SaparateWorkUI(QWidget *parent)
    : StationStepPage(NoKindCheck, parent),
      ui(new Ui::SaparateWorkUI),
      m_saparateWorkManage(nullptr)
{
    ui->setupUi(this);
    // The actions run on worker threads after this constructor has returned; through this
    // reference they reach the member, not a local copy.
    SaparateWorkManage &station = m_saparateWorkManage;
    SetStepActions({
        {1, [&station](const StepValues &v) { station.TakePaper(v.layer); }},
        {2, [&station](const StepValues &) { station.MoveToSaparatePt(); }},
        {3, [&station](const StepValues &) { station.TogetherSaparate(); }},
        {4, [&station](const StepValues &) { station.MoveToPutGlass(); }},
        {5, [&station](const StepValues &v) { station.PutGlass(v.layer); }},
        {6, [&station](const StepValues &v) { station.OneSaparate(v.layer, v.kind); }},
        {7, [&station](const StepValues &v) { station.FailReturnCass(v.kind); }},
    });
    connect(ui->pushButton_takePaper, &QPushButton::clicked, this, &SaparateWorkUI::slot_takePaper);
    connect(ui->pushButton_moveToSaparatePt, &QPushButton::clicked, this, &SaparateWorkUI::slot_moveToSaparatePt);
    connect(ui->pushButton_togetherSaparate, &QPushButton::clicked, this, &SaparateWorkUI::slot_togetherSaparate);
    connect(ui->pushButton_failReturnCass, &QPushButton::clicked, this, &SaparateWorkUI::slot_failReturnCass);
    connect(ui->pushButton_moveToPutGlass, &QPushButton::clicked, this, &SaparateWorkUI::slot_moveToPutGlass);
    connect(ui->pushButton_putGlass, &QPushButton::clicked, this, &SaparateWorkUI::slot_putGlass);
    connect(ui->pushButton_oneSaparate, &QPushButton::clicked, this, &SaparateWorkUI::slot_oneSaparate);
    // Used only for the highlight: a button left out would stay yellow after another step is
    // pressed.
    SetStepButtons({ui->pushButton_takePaper, ui->pushButton_moveToSaparatePt, ui->pushButton_togetherSaparate,
                    ui->pushButton_failReturnCass, ui->pushButton_moveToPutGlass, ui->pushButton_putGlass,
                    ui->pushButton_oneSaparate});
}

SaparateWorkUI::~SaparateWorkUI()
{
    delete ui;
}

void SaparateWorkUI::slot_takePaper() { PressStep(ui->pushButton_takePaper, 1); }
void SaparateWorkUI::slot_moveToSaparatePt() { PressStep(ui->pushButton_moveToSaparatePt, 2); }
void SaparateWorkUI::slot_togetherSaparate() { PressStep(ui->pushButton_togetherSaparate, 3); }
// Numbers follow the action table, not the button order: this fourth button sends 7, which runs
// FailReturnCass with the current wafer kind.
void SaparateWorkUI::slot_failReturnCass() { PressStep(ui->pushButton_failReturnCass, 7); }
void SaparateWorkUI::slot_moveToPutGlass() { PressStep(ui->pushButton_moveToPutGlass, 4); }
void SaparateWorkUI::slot_putGlass() { PressStep(ui->pushButton_putGlass, 5); }
void SaparateWorkUI::slot_oneSaparate() { PressStep(ui->pushButton_oneSaparate, 6); }
