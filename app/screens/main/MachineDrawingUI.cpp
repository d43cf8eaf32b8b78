/*
 * Builds the form in the constructor and frees its Ui object in the destructor.
 */
#include "MachineDrawingUI.h"

#include "ui_MachineDrawingUI.h"

MachineDrawingUI::MachineDrawingUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::MachineDrawingUI)
{
    ui->setupUi(this);
}

MachineDrawingUI::~MachineDrawingUI()
{
    delete ui;
}
