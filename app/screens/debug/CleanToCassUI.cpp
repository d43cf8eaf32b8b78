/*
 * Drives the way back from the cleaning table to the cassette through seven numbered actions.
 * Steps 1, 2, 6 and 7 go to this page's own manager, steps 3 to 5 to the functions shared with the
 * cassette-to-table page. The slots hold no movement themselves and only pass their button and
 * number to PressStep. The numbers belong to this page alone: the move to the aligner is 3 here
 * but 2 on the cassette-to-table page.
 */
#include "CleanToCassUI.h"
#include "ui_CleanToCassUI.h"

#include "OneStepCommonFunc.h"

CleanToCassUI::CleanToCassUI(QWidget *parent)
    : StationStepPage(WithKindCheck, parent),
      ui(new Ui::CleanToCassUI),
      m_cleanToCassManage(nullptr)
{
    ui->setupUi(this);
    // Refers to the member, so the stored actions still reach this page's manager after the
    // constructor's locals are gone.
    CleanToCassManage &station = m_cleanToCassManage;
    OneStepCommonFunc *common = OneStepCommonFunc::getInstance();
    // "执行准直" and "准直到机械手" run the alignment and the take-back as on
    // the cassette-to-table page: a wafer that "机械手到准直器" put on the
    // aligner here can then leave it from this page too.
    SetStepActions({
        {1, [&station](const StepValues &v) { station.CleanPTPrepare(v.kind); }},
        {2, [&station](const StepValues &v) { station.CleanToJel(v.kind); }},
        {3, [common](const StepValues &v) { common->JelToAlign(v.kind, v.station, v.layer); }},
        {4, [common](const StepValues &v) { common->DoAlign(v.kind); }},
        {5, [common](const StepValues &v) { common->AlignToJel(v.kind, v.station, kAlignSlot); }},
        {6, [&station](const StepValues &v) { station.JelToCass(v.kind, v.layer); }},
        {7, [&station](const StepValues &v) { station.CleanToCass(v.kind, v.layer); }},
    });
    connect(ui->pushButton_cleanPTPrepare, &QPushButton::clicked, this, &CleanToCassUI::slot_cleanPTPrepare);
    connect(ui->pushButton_cleanToJel, &QPushButton::clicked, this, &CleanToCassUI::slot_cleanToJel);
    connect(ui->pushButton_jelToAlign, &QPushButton::clicked, this, &CleanToCassUI::slot_jelToAlign);
    connect(ui->pushButton_doAlign, &QPushButton::clicked, this, &CleanToCassUI::slot_doAlign);
    connect(ui->pushButton_alignToJel, &QPushButton::clicked, this, &CleanToCassUI::slot_alignToJel);
    connect(ui->pushButton_JelToCass, &QPushButton::clicked, this, &CleanToCassUI::slot_JelToCass);
    connect(ui->pushButton_cleanToCass, &QPushButton::clicked, this, &CleanToCassUI::slot_cleanToCass);
    // This list runs in another order than the action numbers: pushButton_JelToCass stands third
    // here, yet its action is 6. The slots name the number themselves, so a place in this list
    // must not be taken for a step number.
    SetStepButtons({ui->pushButton_cleanPTPrepare, ui->pushButton_cleanToJel, ui->pushButton_JelToCass,
                    ui->pushButton_cleanToCass, ui->pushButton_jelToAlign, ui->pushButton_doAlign,
                    ui->pushButton_alignToJel});
}

CleanToCassUI::~CleanToCassUI()
{
    delete ui;
}

void CleanToCassUI::slot_cleanPTPrepare() { PressStep(ui->pushButton_cleanPTPrepare, 1); }
void CleanToCassUI::slot_cleanToJel() { PressStep(ui->pushButton_cleanToJel, 2); }
void CleanToCassUI::slot_jelToAlign() { PressStep(ui->pushButton_jelToAlign, 3); }
void CleanToCassUI::slot_doAlign() { PressStep(ui->pushButton_doAlign, 4); }
// Action 5 passes kAlignSlot where action 3 passes the chosen layer.
void CleanToCassUI::slot_alignToJel() { PressStep(ui->pushButton_alignToJel, 5); }
void CleanToCassUI::slot_JelToCass() { PressStep(ui->pushButton_JelToCass, 6); }
void CleanToCassUI::slot_cleanToCass() { PressStep(ui->pushButton_cleanToCass, 7); }
