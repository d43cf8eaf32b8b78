#include "RecipeAttrUI.h"

#include "ui_RecipeAttrUI.h"

namespace {

// One field of the window, its caption and the recipe value it edits: a
// text, copied as typed, or a number.
struct RecipeField
{
    QLabel *Ui::RecipeAttrUI::*caption;
    QLineEdit *Ui::RecipeAttrUI::*edit;
    QString RecipeAttr::*text;
    double RecipeAttr::*number;
};

// In the order of the editor's field list. The scan geometry comes last: it
// is stored with the recipe so that the laser pass has a path to trace.
const RecipeField kFields[] = {
    {&Ui::RecipeAttrUI::label_ppid, &Ui::RecipeAttrUI::lineEdit_ppid,
     &RecipeAttr::PPID, nullptr},
    {&Ui::RecipeAttrUI::label_workSpeed, &Ui::RecipeAttrUI::lineEdit_workSpeed,
     nullptr, &RecipeAttr::workSpeed},
    {&Ui::RecipeAttrUI::label_emptySpeed, &Ui::RecipeAttrUI::lineEdit_emptySpeed,
     nullptr, &RecipeAttr::emptySpeed},
    {&Ui::RecipeAttrUI::label_openFrontDelay, &Ui::RecipeAttrUI::lineEdit_openFrontDelay,
     nullptr, &RecipeAttr::openFrontDelay},
    {&Ui::RecipeAttrUI::label_openBackDelay, &Ui::RecipeAttrUI::lineEdit_openBackDelay,
     nullptr, &RecipeAttr::openBackDelay},
    {&Ui::RecipeAttrUI::label_closeFrontDelay, &Ui::RecipeAttrUI::lineEdit_closeFrontDelay,
     nullptr, &RecipeAttr::closeFrontDelay},
    {&Ui::RecipeAttrUI::label_closeBackDelay, &Ui::RecipeAttrUI::lineEdit_closeBackDelay,
     nullptr, &RecipeAttr::closeBackDelay},
    {&Ui::RecipeAttrUI::label_drTime, &Ui::RecipeAttrUI::lineEdit_drTime,
     nullptr, &RecipeAttr::drTime},
    {&Ui::RecipeAttrUI::label_laserFreq, &Ui::RecipeAttrUI::lineEdit_laserFreq,
     nullptr, &RecipeAttr::laserFreq},
    {&Ui::RecipeAttrUI::label_laserPower, &Ui::RecipeAttrUI::lineEdit_laserPower,
     nullptr, &RecipeAttr::laserPower},
    {&Ui::RecipeAttrUI::label_laserRealPower, &Ui::RecipeAttrUI::lineEdit_laserRealPower,
     nullptr, &RecipeAttr::laserRealPower},
    {&Ui::RecipeAttrUI::label_cameraModuleID, &Ui::RecipeAttrUI::lineEdit_cameraModuleID,
     &RecipeAttr::cameraModuleID, nullptr},
    {&Ui::RecipeAttrUI::label_cassMappingBak, &Ui::RecipeAttrUI::lineEdit_cassMappingBak,
     &RecipeAttr::cassMappingBak, nullptr},
    {&Ui::RecipeAttrUI::label_laserFocus, &Ui::RecipeAttrUI::lineEdit_laserFocus,
     nullptr, &RecipeAttr::laserFocus},
    {&Ui::RecipeAttrUI::label_layserScanSpacing, &Ui::RecipeAttrUI::lineEdit_layserScanSpacing,
     nullptr, &RecipeAttr::layserScanSpacing},
    {&Ui::RecipeAttrUI::label_forceThreshold, &Ui::RecipeAttrUI::lineEdit_forceThreshold,
     nullptr, &RecipeAttr::forceThreshold},
    {&Ui::RecipeAttrUI::label_saparateTFMoveDis, &Ui::RecipeAttrUI::lineEdit_saparateTFMoveDis,
     nullptr, &RecipeAttr::saparateTFMoveDis},
    {&Ui::RecipeAttrUI::label_glassThickness, &Ui::RecipeAttrUI::lineEdit_glassThickness,
     nullptr, &RecipeAttr::glassThickness},
    {&Ui::RecipeAttrUI::label_scanDiameter, &Ui::RecipeAttrUI::lineEdit_scanDiameter,
     nullptr, &RecipeAttr::scanDiameter},
    {&Ui::RecipeAttrUI::label_scanLineWidth, &Ui::RecipeAttrUI::lineEdit_scanLineWidth,
     nullptr, &RecipeAttr::scanLineWidth},
    {&Ui::RecipeAttrUI::label_scanReserved, &Ui::RecipeAttrUI::lineEdit_scanReserved,
     nullptr, &RecipeAttr::scanReserved},
};

// Six significant digits, as every number of the engineering screens.
QString NumberText(double value)
{
    return QString::number(value, 'g', 6);
}

}  // namespace

RecipeAttrUI::RecipeAttrUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::RecipeAttrUI)
{
    ui->setupUi(this);
    for (const RecipeField &field : kFields)
        m_lineEditList.push_back(ui->*field.edit);

    connect(ui->pushButton_ensure, SIGNAL(clicked()), this, SLOT(slot_ensureRecicpe()));
    connect(ui->pushButton_cancel, SIGNAL(clicked()), this, SLOT(slot_cancel()));
}

RecipeAttrUI::~RecipeAttrUI()
{
    delete ui;
}

void RecipeAttrUI::ClearAll()
{
    for (QLineEdit *edit : m_lineEditList)
        edit->clear();
}

void RecipeAttrUI::ShowRecipe(const RecipeAttr &recipe)
{
    ClearAll();
    for (const RecipeField &field : kFields) {
        QLineEdit *edit = ui->*field.edit;
        edit->setText(field.text ? recipe.*field.text : NumberText(recipe.*field.number));
    }
    show();
}

void RecipeAttrUI::SetMode(int mode)
{
    if (mode != MODE_ADD && mode != MODE_MODIFY && mode != MODE_QUERY)
        return;
    for (QLineEdit *edit : m_lineEditList)
        edit->setEnabled(mode != MODE_QUERY);
    // The PPID is the file name: a modify always saves under the recipe's own.
    if (mode == MODE_MODIFY)
        ui->lineEdit_ppid->setEnabled(false);
}

RecipeAttr RecipeAttrUI::GetRecipe() const
{
    return m_recipe;
}

namespace {

// The caption of the field whose text or number member (`column`) is `field`.
template <typename Value>
QString CaptionIn(const Ui::RecipeAttrUI *ui, Value RecipeAttr::*RecipeField::*column, Value RecipeAttr::*field)
{
    for (const RecipeField &f : kFields) {
        if (f.*column == field)
            return (ui->*f.caption)->text();
    }
    return QString();
}

}  // namespace

QString RecipeAttrUI::CaptionOf(QString RecipeAttr::*field) const
{
    return CaptionIn(ui, &RecipeField::text, field);
}

QString RecipeAttrUI::CaptionOf(double RecipeAttr::*field) const
{
    return CaptionIn(ui, &RecipeField::number, field);
}

void RecipeAttrUI::slot_ensureRecicpe()
{
    // Numbers are read in the C form without a check: empty or unreadable
    // text counts as 0, blanks around a number are ignored.
    for (const RecipeField &field : kFields) {
        const QString typed = (ui->*field.edit)->text();
        if (field.text)
            m_recipe.*field.text = typed;
        else
            m_recipe.*field.number = typed.toDouble();
    }
    emit signal_sendEnsureRecipe();
}

void RecipeAttrUI::slot_cancel()
{
    hide();
}
