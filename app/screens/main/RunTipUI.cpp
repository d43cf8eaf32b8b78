/*
 * Wraps the generated form, which the window owns, and writes the tip text into its label.
 */
#include "RunTipUI.h"

#include "ui_RunTipUI.h"

RunTipUI::RunTipUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::RunTipUI)
{
    ui->setupUi(this);
}

RunTipUI::~RunTipUI()
{
    delete ui;
}

void RunTipUI::SetTipText(const QString &text)
{
    ui->label->setText(text);
}
