#ifndef CASSTOPTUI_H
#define CASSTOPTUI_H

#include "CassToPtManager.h"
#include "StationStepPage.h"

namespace Ui {
class CassToPtUI;
}

// Step page of the cassette-to-table station: the robot takes the wafer of
// the chosen layer out of the cassette, through the alignment station of its
// kind, onto the laser table; one button runs the whole station.
class CassToPtUI : public StationStepPage
{
    Q_OBJECT

public:
    explicit CassToPtUI(QWidget *parent = nullptr);
    ~CassToPtUI() override;

public slots:
    void slot_cassToJel();
    void slot_jelToAlign();
    void slot_doAlign();
    void slot_alignToJel();
    void slot_PTToLoadPos();
    void slot_JelToPT();
    void slot_PTPrepare();
    void slot_CassToPT();

private:
    Ui::CassToPtUI *ui;
    CassToPtManager m_cassToPtManager;
};

#endif  // CASSTOPTUI_H
