#ifndef PTWORKUI_H
#define PTWORKUI_H

#include "PtWorkManage.h"
#include "StationStepPage.h"

namespace Ui {
class PtWorkUI;
}

// Step page of the laser table: the wafer centre under the laser, the
// debonding pass with the single-step recipe, or both in one go. Beside the
// buttons a fixed drawing of the table's progress.
class PtWorkUI : public StationStepPage
{
    Q_OBJECT

public:
    explicit PtWorkUI(QWidget *parent = nullptr);
    ~PtWorkUI() override;

public slots:
    void slot_moveToLaser();
    void slot_startZazozarev();
    void slot_oneStartZazozarev();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Ui::PtWorkUI *ui;
    PtWorkManage m_ptWorkManage;
    // Rows of the disc painted red from its top; nothing changes it.
    int m_progress;
};

#endif  // PTWORKUI_H
