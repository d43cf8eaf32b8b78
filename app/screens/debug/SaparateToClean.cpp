/*
 * Connects five buttons to five operations of the station manager held in the page, each called
 * with the wafer kind from the step values. The constructor sets up both halves, the numbered
 * actions and the click connections, and the one-line slots at the end join them by passing a
 * button and its number to PressStep.
 */
#include "SaparateToClean.h"
#include "ui_SaparateToClean.h"

// As on the table-to-separation page, the kind alone: no slot's position
// record is touched by a single step.
SaparateToClean::SaparateToClean(QWidget *parent)
    : StationStepPage(WithKindCheck, parent),
      ui(new Ui::SaparateToClean),
      m_saparateToCleanManage(nullptr)
{
    // Has to come first: it creates the buttons and fills the pointers in ui that the connections
    // and SetStepButtons below read.
    ui->setupUi(this);
    SaparateToCleanManage &station = m_saparateToCleanManage;
    SetStepActions({
        {1, [&station](const StepValues &v) { station.SaparatePTPrepare(v.kind); }},
        {2, [&station](const StepValues &v) { station.SaparateToJel(v.kind); }},
        {3, [&station](const StepValues &v) { station.CleanPTPrepare(v.kind); }},
        {4, [&station](const StepValues &v) { station.JelToClean(v.kind); }},
        {5, [&station](const StepValues &v) { station.RunSaparateToClean(v.kind); }},
    });
    // The slot names lack the on_object_signal form that setupUi connects by itself, so these
    // connections are made by hand.
    connect(ui->pushButton_saparatePTPrepare, &QPushButton::clicked, this, &SaparateToClean::slot_saparatePTPrepare);
    connect(ui->pushButton_saparateToJel, &QPushButton::clicked, this, &SaparateToClean::slot_saparateToJel);
    connect(ui->pushButton_cleanPTPrepare, &QPushButton::clicked, this, &SaparateToClean::slot_cleanPTPrepare);
    connect(ui->pushButton_JelToClean, &QPushButton::clicked, this, &SaparateToClean::slot_JelToClean);
    connect(ui->pushButton_saparateToClean, &QPushButton::clicked, this, &SaparateToClean::slot_saparateToClean);
    SetStepButtons({ui->pushButton_saparatePTPrepare, ui->pushButton_saparateToJel, ui->pushButton_cleanPTPrepare,
                    ui->pushButton_JelToClean, ui->pushButton_saparateToClean});
}

SaparateToClean::~SaparateToClean()
{
    // Frees only the struct of pointers; the widgets are children of the page and go with the
    // QWidget destructor.
    delete ui;
}

void SaparateToClean::slot_saparatePTPrepare() { PressStep(ui->pushButton_saparatePTPrepare, 1); }
void SaparateToClean::slot_saparateToJel() { PressStep(ui->pushButton_saparateToJel, 2); }
void SaparateToClean::slot_cleanPTPrepare() { PressStep(ui->pushButton_cleanPTPrepare, 3); }
void SaparateToClean::slot_JelToClean() { PressStep(ui->pushButton_JelToClean, 4); }
void SaparateToClean::slot_saparateToClean() { PressStep(ui->pushButton_saparateToClean, 5); }
