/*
 * Ties six buttons to six operations of the station manager that the page holds by value. The
 * constructor registers one lambda per step number with the base class; a click then reaches a
 * slot that passes its button and that same number to PressStep. The number is the only link
 * between slot and lambda here, so the slots and the action list must change together.
 */
#include "PtToSaparateUI.h"
#include "ui_PtToSaparateUI.h"

// The operations take the wafer kind alone: a single step does not know
// which cassette wafer lies on the tables, so no position record is keyed
// to a slot (and none is forgotten).
PtToSaparateUI::PtToSaparateUI(QWidget *parent)
    : StationStepPage(WithKindCheck, parent),
      ui(new Ui::PtToSaparateUI),
      m_ptToSaparateManage(nullptr)
{
    ui->setupUi(this);
    // The lambdas capture this reference by reference, which binds them to the member itself and
    // not to the local name, so they stay usable after the constructor returns. They must not run
    // once the page has been destroyed.
    PtToSaparateManage &station = m_ptToSaparateManage;
    SetStepActions({
        {1, [&station](const StepValues &v) { station.ZazozarevPTPrepare(v.kind); }},
        {2, [&station](const StepValues &v) { station.PtToJel(v.kind); }},
        {3, [&station](const StepValues &v) { station.PrevSaparateLoad(v.kind); }},
        {4, [&station](const StepValues &v) { station.JelToSaparate(v.kind); }},
        {5, [&station](const StepValues &v) { station.NextSaparateLoad(v.kind); }},
        {6, [&station](const StepValues &v) { station.PtToSaparate(v.kind); }},
    });
    connect(ui->pushButton_zazozarevPTPrepare, &QPushButton::clicked, this, &PtToSaparateUI::slot_zazozarevPTPrepare);
    connect(ui->pushButton_PtToJel, &QPushButton::clicked, this, &PtToSaparateUI::slot_PtToJel);
    connect(ui->pushButton_prevSaparateLoad, &QPushButton::clicked, this, &PtToSaparateUI::slot_prevSaparateLoad);
    connect(ui->pushButton_JelToSaparate, &QPushButton::clicked, this, &PtToSaparateUI::slot_JelToSaparate);
    connect(ui->pushButton_nextSaparateLoad, &QPushButton::clicked, this, &PtToSaparateUI::slot_nextSaparateLoad);
    connect(ui->pushButton_PtToSaparate, &QPushButton::clicked, this, &PtToSaparateUI::slot_PtToSaparate);
    SetStepButtons({ui->pushButton_zazozarevPTPrepare, ui->pushButton_PtToJel, ui->pushButton_prevSaparateLoad,
                    ui->pushButton_JelToSaparate, ui->pushButton_nextSaparateLoad, ui->pushButton_PtToSaparate});
}

PtToSaparateUI::~PtToSaparateUI()
{
    delete ui;
}

void PtToSaparateUI::slot_zazozarevPTPrepare() { PressStep(ui->pushButton_zazozarevPTPrepare, 1); }
void PtToSaparateUI::slot_PtToJel() { PressStep(ui->pushButton_PtToJel, 2); }
void PtToSaparateUI::slot_prevSaparateLoad() { PressStep(ui->pushButton_prevSaparateLoad, 3); }
// 4 is the key registered for station.JelToSaparate(v.kind); a 5 here would still hand over this
// button but name the NextSaparateLoad action.
void PtToSaparateUI::slot_JelToSaparate() { PressStep(ui->pushButton_JelToSaparate, 4); }
void PtToSaparateUI::slot_nextSaparateLoad() { PressStep(ui->pushButton_nextSaparateLoad, 5); }
void PtToSaparateUI::slot_PtToSaparate() { PressStep(ui->pushButton_PtToSaparate, 6); }
