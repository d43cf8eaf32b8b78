/*
 * Binds eight buttons to numbered steps of the way from cassette to laser table. A click reaches
 * its slot, the slot hands its button and number to PressStep of the base page, and the action
 * listed under that number takes its StepValues to this page's manager or to the shared step
 * functions. The form must be built before buttons are connected or listed, and the numbers in the
 * slots must agree with those in the action table.
 */
#include "CassToPtUI.h"
#include "ui_CassToPtUI.h"

#include "GlobalDefine.h"
#include "OneStepCommonFunc.h"

CassToPtUI::CassToPtUI(QWidget *parent)
    : StationStepPage(WithKindCheck, parent),
      ui(new Ui::CassToPtUI),
      m_cassToPtManager(nullptr)
{
    ui->setupUi(this);
    // The actions are run after the constructor has returned. `station` names a member, so
    // capturing it by reference holds while the page lives; `common` is a local pointer and is
    // captured by value, because a reference to it would dangle.
    CassToPtManager &station = m_cassToPtManager;
    OneStepCommonFunc *common = OneStepCommonFunc::getInstance();
    SetStepActions({
        {1, [&station](const StepValues &v) { station.CassToJel(v.kind, POS_CASS_1, v.layer); }},
        {2, [common](const StepValues &v) { common->JelToAlign(v.kind, v.station, v.layer); }},
        {3, [common](const StepValues &v) { common->DoAlign(v.kind); }},
        {4, [common](const StepValues &v) { common->AlignToJel(v.kind, v.station, kAlignSlot); }},
        {5, [&station](const StepValues &v) { station.PTToLoadPos(v.kind); }},
        {6, [&station](const StepValues &v) { station.JelToPT(v.kind, POS_ZAZOZAREV_PT, v.layer); }},
        {7, [&station](const StepValues &) { station.PTPrepare(); }},
        {8, [&station](const StepValues &v) { station.CassToPT(v.kind, v.layer); }},
    });
    connect(ui->pushButton_cassToJel, &QPushButton::clicked, this, &CassToPtUI::slot_cassToJel);
    connect(ui->pushButton_jelToAlign, &QPushButton::clicked, this, &CassToPtUI::slot_jelToAlign);
    connect(ui->pushButton_doAlign, &QPushButton::clicked, this, &CassToPtUI::slot_doAlign);
    connect(ui->pushButton_alignToJel, &QPushButton::clicked, this, &CassToPtUI::slot_alignToJel);
    connect(ui->pushButton_PTToLoadPos, &QPushButton::clicked, this, &CassToPtUI::slot_PTToLoadPos);
    connect(ui->pushButton_JelToPT, &QPushButton::clicked, this, &CassToPtUI::slot_JelToPT);
    connect(ui->pushButton_PTPrepare, &QPushButton::clicked, this, &CassToPtUI::slot_PTPrepare);
    connect(ui->pushButton_CassToPT, &QPushButton::clicked, this, &CassToPtUI::slot_CassToPT);
    SetStepButtons({ui->pushButton_cassToJel, ui->pushButton_jelToAlign, ui->pushButton_doAlign,
                    ui->pushButton_alignToJel, ui->pushButton_PTToLoadPos, ui->pushButton_JelToPT,
                    ui->pushButton_PTPrepare, ui->pushButton_CassToPT});
}

CassToPtUI::~CassToPtUI()
{
    delete ui;
}

void CassToPtUI::slot_cassToJel() { PressStep(ui->pushButton_cassToJel, 1); }
void CassToPtUI::slot_jelToAlign() { PressStep(ui->pushButton_jelToAlign, 2); }
void CassToPtUI::slot_doAlign() { PressStep(ui->pushButton_doAlign, 3); }
void CassToPtUI::slot_alignToJel() { PressStep(ui->pushButton_alignToJel, 4); }
void CassToPtUI::slot_PTToLoadPos() { PressStep(ui->pushButton_PTToLoadPos, 5); }
void CassToPtUI::slot_JelToPT() { PressStep(ui->pushButton_JelToPT, 6); }
void CassToPtUI::slot_PTPrepare() { PressStep(ui->pushButton_PTPrepare, 7); }
void CassToPtUI::slot_CassToPT() { PressStep(ui->pushButton_CassToPT, 8); }
