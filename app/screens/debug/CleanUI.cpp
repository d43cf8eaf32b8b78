/*
 * Builds a form and frees it again; no button is connected.
 */
#include "CleanUI.h"
#include "ui_CleanUI.h"

CleanUI::CleanUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::CleanUI)
{
    ui->setupUi(this);
}

CleanUI::~CleanUI()
{
    delete ui;
}
