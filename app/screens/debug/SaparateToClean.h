#ifndef SAPARATETOCLEAN_H
#define SAPARATETOCLEAN_H

#include "SaparateToCleanManage.h"
#include "StationStepPage.h"

namespace Ui {
class SaparateToClean;
}

// Step page of the separation-to-cleaning station: the wafer from the
// separation table over the robot onto the cleaning table.
class SaparateToClean : public StationStepPage
{
    Q_OBJECT

public:
    explicit SaparateToClean(QWidget *parent = nullptr);
    ~SaparateToClean() override;

public slots:
    void slot_saparatePTPrepare();
    void slot_saparateToJel();
    void slot_cleanPTPrepare();
    void slot_JelToClean();
    void slot_saparateToClean();

private:
    Ui::SaparateToClean *ui;
    SaparateToCleanManage m_saparateToCleanManage;
};

#endif  // SAPARATETOCLEAN_H
