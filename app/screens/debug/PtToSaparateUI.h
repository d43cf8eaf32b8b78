#ifndef PTTOSAPARATEUI_H
#define PTTOSAPARATEUI_H

#include "PtToSaparateManage.h"
#include "StationStepPage.h"

namespace Ui {
class PtToSaparateUI;
}

// Step page of the table-to-separation station: the wafer from the laser
// table over the robot onto the separation table, step by step or in one go.
class PtToSaparateUI : public StationStepPage
{
    Q_OBJECT

public:
    explicit PtToSaparateUI(QWidget *parent = nullptr);
    ~PtToSaparateUI() override;

public slots:
    void slot_zazozarevPTPrepare();
    void slot_PtToJel();
    void slot_prevSaparateLoad();
    void slot_JelToSaparate();
    void slot_nextSaparateLoad();
    void slot_PtToSaparate();

private:
    Ui::PtToSaparateUI *ui;
    PtToSaparateManage m_ptToSaparateManage;
};

#endif  // PTTOSAPARATEUI_H
