#ifndef GUGAOUI_H
#define GUGAOUI_H

#include <QIcon>
#include <QWidget>

#include <chrono>
#include <thread>
#include <vector>

class MachineActionHold;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Ui {
class GugaoUI;
}

// The manual motion page: moves each of the nine axes to a position or by
// a distance, homes it, jogs it by a step from a fixed list, and opens or
// closes the laser work table's air valve.
//
// Every axis action runs on a detached worker of its own through the motion
// facade and shows the run tip while it works; a move the soft-limit veto
// refuses is followed by a box naming the axis and its limits. A press takes
// the machine's action interlock first, so it never moves an axis while the
// cycle, the initialisation or another manual action drives the machine; a
// press while the interlock is held starts nothing and says that the machine
// is busy, and one whose field holds no number starts nothing. The air-valve
// buttons write the card output directly on the GUI thread.
class GugaoUI : public QWidget
{
    Q_OBJECT

public:
    // `tipHold` is how long the run tip stays up after the facade call has
    // returned, so the operator sees that something ran; tests shorten it.
    explicit GugaoUI(QWidget *parent = nullptr,
                     std::chrono::milliseconds tipHold = std::chrono::milliseconds(1000));
    ~GugaoUI() override;

    // Called by the main window when this page is shown and when another
    // page is shown instead.
    void StartRefresh();
    void StopRefresh();

private slots:
    void slot_xAbs();
    void slot_xRel();
    void slot_xHome();
    void slot_yAbs();
    void slot_yRel();
    void slot_yHome();
    void slot_zAbs();
    void slot_zRel();
    void slot_zHome();
    void slot_regularAbs();
    void slot_regularRel();
    void slot_regularHome();
    void slot_pushPinAbs();
    void slot_pushPinRel();
    void slot_pushPinHome();
    void slot_SaparateYAbs();
    void slot_SaparateYRel();
    void slot_SaparateYHome();
    void slot_SaparateZAbs();
    void slot_SaparateZRel();
    void slot_SaparateZHome();
    void slot_paperZAbs();
    void slot_paperZRel();
    void slot_paperZHome();
    void slot_glassZAbs();
    void slot_glassZRel();
    void slot_glassZHome();
    void slot_xLeft();
    void slot_xRight();
    void slot_yPrev();
    void slot_yBehind();
    void slot_zTop();
    void slot_zDown();
    void slot_tight();
    void slot_loose();
    void slot_front();
    void slot_back();
    void slot_saparateYPrev();
    void slot_saparateYbehind();
    void slot_saparateZTop();
    void slot_saparateZDown();
    void slot_saparatePaperZTop();
    void slot_saparatePaperZDown();
    void slot_saparateGlassZTop();
    void slot_saparateGlassZDown();
    void slot_PtOpenFas();
    void slot_PtCloseFas();

private:
    enum MotionMode : int { MOTION_ABS = 0, MOTION_REL = 1, MOTION_HOME = 2 };

    // What one worker is handed, as its own copy.
    struct MotionRequest {
        int axis;
        double value;  // target or distance in mm; homing does not read it
        int mode;      // a MotionMode
        std::chrono::milliseconds tipHold;
    };

    void InitUi();
    // An axis button of the motion grid: the row's field gives the value.
    void PressAxis(int axis, const QLineEdit *field, int mode);
    // A jog button: a relative move by the step box's step times `sign`.
    void PressJog(int axis, const QComboBox *stepBox, double sign);
    void StartMotion(int axis, double value, int mode);
    void WriteTableValve(unsigned char value);
    // Runs on a detached thread and touches nothing of the page, which may
    // be gone by the time it ends.
    static void MotionThread(MotionRequest request, MachineActionHold hold);
    void RefreshThread();

    Ui::GugaoUI *ui;
    QIcon m_noIcon;
    std::vector<QCheckBox *> m_sensorBoxes;
    bool m_refreshStop;
    std::thread m_refreshThread;
    std::chrono::milliseconds m_tipHold;
};

#endif  // GUGAOUI_H
