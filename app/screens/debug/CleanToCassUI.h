#ifndef CLEANTOCASSUI_H
#define CLEANTOCASSUI_H

#include "CleanToCassManage.h"
#include "StationStepPage.h"

namespace Ui {
class CleanToCassUI;
}

// Step page of the return station: the wafer from the cleaning table over
// the robot into the chosen layer of the cassette at station 1, optionally
// through the alignment station of its kind.
class CleanToCassUI : public StationStepPage
{
    Q_OBJECT

public:
    explicit CleanToCassUI(QWidget *parent = nullptr);
    ~CleanToCassUI() override;

public slots:
    void slot_cleanPTPrepare();
    void slot_cleanToJel();
    void slot_jelToAlign();
    void slot_doAlign();
    void slot_alignToJel();
    void slot_JelToCass();
    void slot_cleanToCass();

private:
    Ui::CleanToCassUI *ui;
    CleanToCassManage m_cleanToCassManage;
};

#endif  // CLEANTOCASSUI_H
