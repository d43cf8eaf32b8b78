#include "TransformerUI.h"

#include "ui_TransformerUI.h"

#include "GlobalFuncCenter.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"

TransformerUI::TransformerUI(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TransformerUI)
{
    ui->setupUi(this);
}

TransformerUI::~TransformerUI()
{
    delete ui;
}

void TransformerUI::MoveTo(TransformerExport::TransformerPos cylinder, const QLineEdit *strokeEdit)
{
    // Only a whole number the cylinder can take is a stroke. Reading any
    // other text as 0 would drive the cylinder fully in on a typing slip.
    bool isStroke = false;
    const short stroke = strokeEdit->text().toShort(&isStroke, 10);
    if (!isStroke)
        return;
    // A cycle, a single step or another manual action may be driving the
    // same cylinders and the axes around them: the press is refused with
    // the busy box and nothing goes on the line.
    const MachineActionHold hold = GlobalFuncCenter::getInstance()->TakeMachineAction();
    if (!hold)
        return;
    GlobalObjCenter::getInstance()->m_transformerExport.TransformerAbsMove(cylinder, stroke);
}

void TransformerUI::slot_absZazozarevPT()
{
    MoveTo(TransformerExport::ZazozarevPT, ui->lineEdit);
}

void TransformerUI::slot_absSaparatePT()
{
    MoveTo(TransformerExport::SaparatePT, ui->lineEdit_6);
}

void TransformerUI::slot_absLeftTop()
{
    MoveTo(TransformerExport::LeftTop, ui->lineEdit_2);
}

void TransformerUI::slot_absRightTop()
{
    MoveTo(TransformerExport::RightTop, ui->lineEdit_3);
}

void TransformerUI::slot_absLeftBottom()
{
    MoveTo(TransformerExport::LeftBottom, ui->lineEdit_4);
}

void TransformerUI::slot_absRightButtom()
{
    MoveTo(TransformerExport::RightBottom, ui->lineEdit_5);
}
