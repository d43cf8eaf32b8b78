#ifndef SAPARATEWORKUI_H
#define SAPARATEWORKUI_H

#include "SaparateWorkManage.h"
#include "StationStepPage.h"

namespace Ui {
class SaparateWorkUI;
}

// Step page of the separation station: paper, the pull of the glass with
// the four corner cylinders together, the glass onto its stack, the whole
// separation in one go, and the wafer back into the return cassette after a
// failed pull.
//
// The four corner buttons under "同时剥离" have no action: the machine has
// no separation with a single corner cylinder (the pull drives all four
// together under the force watch), and one cylinder is moved by hand on the
// cylinder page.
class SaparateWorkUI : public StationStepPage
{
    Q_OBJECT

public:
    explicit SaparateWorkUI(QWidget *parent = nullptr);
    ~SaparateWorkUI() override;

public slots:
    void slot_takePaper();
    void slot_moveToSaparatePt();
    void slot_togetherSaparate();
    void slot_failReturnCass();
    void slot_moveToPutGlass();
    void slot_putGlass();
    void slot_oneSaparate();

private:
    Ui::SaparateWorkUI *ui;
    SaparateWorkManage m_saparateWorkManage;
};

#endif  // SAPARATEWORKUI_H
