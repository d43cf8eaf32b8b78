#include "GugaoUI.h"
#include "ui_GugaoUI.h"

#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"

#include "CMotorDriver.h"

#include <QStringListModel>

#include <cmath>
#include <system_error>
#include <utility>

namespace {

// The steps every jog box offers, largest first; "1" is selected at start.
const QStringList kJogSteps = {QStringLiteral("100"), QStringLiteral("10"), QStringLiteral("1"),
                               QStringLiteral("0.1"), QStringLiteral("0.01"),
                               QStringLiteral("0.001")};
constexpr int kDefaultStepIndex = 2;

// The sensor boxes are pictures, not inputs: the check mark is hidden.
const char kSensorBoxStyle[] = "QCheckBox::indicator { width: 0px; height: 0px; }";

const char kNoIconPath[] = ":/Zazozarev/style/logo_no.png";

// A typed value is used only when it is a finite number: an empty or
// mistyped field must not send an axis to 0 mm or by an unknown distance.
bool ReadNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

}  // namespace

GugaoUI::GugaoUI(QWidget *parent, std::chrono::milliseconds tipHold)
    : QWidget(parent), ui(new Ui::GugaoUI), m_refreshStop(false), m_tipHold(tipHold)
{
    ui->setupUi(this);
    InitUi();
}

GugaoUI::~GugaoUI()
{
    // A refresh worker started when the page was last shown must be joined
    // before its handle goes.
    StopRefresh();
    delete ui;
}

void GugaoUI::InitUi()
{
    // One model for all eight boxes; the page never deletes it, like the
    // page itself it lives as long as the program.
    auto *steps = new QStringListModel(kJogSteps);
    for (QComboBox *box : {ui->comboBox, ui->comboBox_2, ui->comboBox_7, ui->comboBox_8, ui->comboBox_9,
                           ui->comboBox_10, ui->comboBox_11, ui->comboBox_12}) {
        box->setModel(steps);
        box->setCurrentIndex(kDefaultStepIndex);
    }

    m_noIcon = QIcon(QString::fromLatin1(kNoIconPath));

    m_sensorBoxes = {ui->checkBox_sensorPaper, ui->checkBox_sensorGlass, ui->checkBox_sensorRegular,
                     ui->checkBox_cass1Ring1,  ui->checkBox_cass1Ring2,  ui->checkBox_cass1Wafer1,
                     ui->checkBox_cass1Wafer2, ui->checkBox_cass1Wafer3, ui->checkBox_cass2Ring1,
                     ui->checkBox_cass2Ring2,  ui->checkBox_cass2Wafer1, ui->checkBox_cass2Wafer2,
                     ui->checkBox_cass2Wafer3, ui->checkBox_cass3Ring1,  ui->checkBox_cass3Ring2,
                     ui->checkBox_cass3Wafer1, ui->checkBox_cass3Wafer2, ui->checkBox_cass3Wafer3};
    for (QCheckBox *box : m_sensorBoxes) {
        box->setStyleSheet(QString::fromLatin1(kSensorBoxStyle));
        box->setIcon(m_noIcon);
    }

    using Slot = void (GugaoUI::*)();
    const std::pair<QPushButton *, Slot> buttons[] = {
        {ui->pushButton_xAbs, &GugaoUI::slot_xAbs},
        {ui->pushButton_xRel, &GugaoUI::slot_xRel},
        {ui->pushButton_xHome, &GugaoUI::slot_xHome},
        {ui->pushButton_yAbs, &GugaoUI::slot_yAbs},
        {ui->pushButton_yRel, &GugaoUI::slot_yRel},
        {ui->pushButton_yHome, &GugaoUI::slot_yHome},
        {ui->pushButton_zAbs, &GugaoUI::slot_zAbs},
        {ui->pushButton_zRel, &GugaoUI::slot_zRel},
        {ui->pushButton_zHome, &GugaoUI::slot_zHome},
        {ui->pushButton_regularAbs, &GugaoUI::slot_regularAbs},
        {ui->pushButton_regularRel, &GugaoUI::slot_regularRel},
        {ui->pushButton_regularHome, &GugaoUI::slot_regularHome},
        {ui->pushButton_pushPinAbs, &GugaoUI::slot_pushPinAbs},
        {ui->pushButton_pushPinRel, &GugaoUI::slot_pushPinRel},
        {ui->pushButton_pushPinHome, &GugaoUI::slot_pushPinHome},
        {ui->pushButton_SaparateYAbs, &GugaoUI::slot_SaparateYAbs},
        {ui->pushButton_SaparateYRel, &GugaoUI::slot_SaparateYRel},
        {ui->pushButton_SaparateYHome, &GugaoUI::slot_SaparateYHome},
        {ui->pushButton_SaparateZAbs, &GugaoUI::slot_SaparateZAbs},
        {ui->pushButton_SaparateZRel, &GugaoUI::slot_SaparateZRel},
        {ui->pushButton_SaparateZHome, &GugaoUI::slot_SaparateZHome},
        {ui->pushButton_paperZAbs, &GugaoUI::slot_paperZAbs},
        {ui->pushButton_paperZRel, &GugaoUI::slot_paperZRel},
        {ui->pushButton_paperZHome, &GugaoUI::slot_paperZHome},
        {ui->pushButton_glassZAbs, &GugaoUI::slot_glassZAbs},
        {ui->pushButton_glassZRel, &GugaoUI::slot_glassZRel},
        {ui->pushButton_glassZHome, &GugaoUI::slot_glassZHome},
        {ui->pushButton_xLeft, &GugaoUI::slot_xLeft},
        {ui->pushButton_xRight, &GugaoUI::slot_xRight},
        {ui->pushButton_yPrev, &GugaoUI::slot_yPrev},
        {ui->pushButton_yBehind, &GugaoUI::slot_yBehind},
        {ui->pushButton_zTop, &GugaoUI::slot_zTop},
        {ui->pushButton_zDown, &GugaoUI::slot_zDown},
        {ui->pushButton_tight, &GugaoUI::slot_tight},
        {ui->pushButton_loose, &GugaoUI::slot_loose},
        {ui->pushButton_front, &GugaoUI::slot_front},
        {ui->pushButton_back, &GugaoUI::slot_back},
        {ui->pushButton_saparateYPrev, &GugaoUI::slot_saparateYPrev},
        {ui->pushButton_saparateYbehind, &GugaoUI::slot_saparateYbehind},
        {ui->pushButton_saparateZTop, &GugaoUI::slot_saparateZTop},
        {ui->pushButton_saparateZDown, &GugaoUI::slot_saparateZDown},
        {ui->pushButton_saparatePaperZTop, &GugaoUI::slot_saparatePaperZTop},
        {ui->pushButton_saparatePaperZDown, &GugaoUI::slot_saparatePaperZDown},
        {ui->pushButton_saparateGlassZTop, &GugaoUI::slot_saparateGlassZTop},
        {ui->pushButton_saparateGlassZDown, &GugaoUI::slot_saparateGlassZDown},
        {ui->pushButton_PtOpenFas, &GugaoUI::slot_PtOpenFas},
        {ui->pushButton_PtCloseFas, &GugaoUI::slot_PtCloseFas},
    };
    for (const auto &button : buttons)
        connect(button.first, &QPushButton::clicked, this, button.second);
}

void GugaoUI::slot_xAbs() { PressAxis(AXIS_X, ui->lineEdit, MOTION_ABS); }
void GugaoUI::slot_xRel() { PressAxis(AXIS_X, ui->lineEdit, MOTION_REL); }
void GugaoUI::slot_xHome() { PressAxis(AXIS_X, ui->lineEdit, MOTION_HOME); }
void GugaoUI::slot_yAbs() { PressAxis(AXIS_Y, ui->lineEdit_2, MOTION_ABS); }
void GugaoUI::slot_yRel() { PressAxis(AXIS_Y, ui->lineEdit_2, MOTION_REL); }
void GugaoUI::slot_yHome() { PressAxis(AXIS_Y, ui->lineEdit_2, MOTION_HOME); }
void GugaoUI::slot_zAbs() { PressAxis(AXIS_Z, ui->lineEdit_3, MOTION_ABS); }
void GugaoUI::slot_zRel() { PressAxis(AXIS_Z, ui->lineEdit_3, MOTION_REL); }
void GugaoUI::slot_zHome() { PressAxis(AXIS_Z, ui->lineEdit_3, MOTION_HOME); }
void GugaoUI::slot_regularAbs() { PressAxis(AXIS_REGULAR, ui->lineEdit_7, MOTION_ABS); }
void GugaoUI::slot_regularRel() { PressAxis(AXIS_REGULAR, ui->lineEdit_7, MOTION_REL); }
void GugaoUI::slot_regularHome() { PressAxis(AXIS_REGULAR, ui->lineEdit_7, MOTION_HOME); }
void GugaoUI::slot_pushPinAbs() { PressAxis(AXIS_PUSH_PIN, ui->lineEdit_17, MOTION_ABS); }
void GugaoUI::slot_pushPinRel() { PressAxis(AXIS_PUSH_PIN, ui->lineEdit_17, MOTION_REL); }
void GugaoUI::slot_pushPinHome() { PressAxis(AXIS_PUSH_PIN, ui->lineEdit_17, MOTION_HOME); }
void GugaoUI::slot_SaparateYAbs() { PressAxis(AXIS_SAPARATE_Y, ui->lineEdit_8, MOTION_ABS); }
void GugaoUI::slot_SaparateYRel() { PressAxis(AXIS_SAPARATE_Y, ui->lineEdit_8, MOTION_REL); }
void GugaoUI::slot_SaparateYHome() { PressAxis(AXIS_SAPARATE_Y, ui->lineEdit_8, MOTION_HOME); }
void GugaoUI::slot_SaparateZAbs() { PressAxis(AXIS_SAPARATE_Z, ui->lineEdit_9, MOTION_ABS); }
void GugaoUI::slot_SaparateZRel() { PressAxis(AXIS_SAPARATE_Z, ui->lineEdit_9, MOTION_REL); }
void GugaoUI::slot_SaparateZHome() { PressAxis(AXIS_SAPARATE_Z, ui->lineEdit_9, MOTION_HOME); }
void GugaoUI::slot_paperZAbs() { PressAxis(AXIS_SAPARATE_PAPER_Z, ui->lineEdit_10, MOTION_ABS); }
void GugaoUI::slot_paperZRel() { PressAxis(AXIS_SAPARATE_PAPER_Z, ui->lineEdit_10, MOTION_REL); }
void GugaoUI::slot_paperZHome() { PressAxis(AXIS_SAPARATE_PAPER_Z, ui->lineEdit_10, MOTION_HOME); }
void GugaoUI::slot_glassZAbs() { PressAxis(AXIS_SAPARATE_GLASS_Z, ui->lineEdit_11, MOTION_ABS); }
void GugaoUI::slot_glassZRel() { PressAxis(AXIS_SAPARATE_GLASS_Z, ui->lineEdit_11, MOTION_REL); }
void GugaoUI::slot_glassZHome() { PressAxis(AXIS_SAPARATE_GLASS_Z, ui->lineEdit_11, MOTION_HOME); }

// The X and Y jogs share one step box.
void GugaoUI::slot_xLeft() { PressJog(AXIS_X, ui->comboBox, -1.0); }
void GugaoUI::slot_xRight() { PressJog(AXIS_X, ui->comboBox, 1.0); }
void GugaoUI::slot_yPrev() { PressJog(AXIS_Y, ui->comboBox, 1.0); }
void GugaoUI::slot_yBehind() { PressJog(AXIS_Y, ui->comboBox, -1.0); }
void GugaoUI::slot_zTop() { PressJog(AXIS_Z, ui->comboBox_2, 1.0); }
void GugaoUI::slot_zDown() { PressJog(AXIS_Z, ui->comboBox_2, -1.0); }
void GugaoUI::slot_tight() { PressJog(AXIS_REGULAR, ui->comboBox_11, -1.0); }
void GugaoUI::slot_loose() { PressJog(AXIS_REGULAR, ui->comboBox_11, 1.0); }
// The push pin's "front" is towards its negative end, unlike the Y axes.
void GugaoUI::slot_front() { PressJog(AXIS_PUSH_PIN, ui->comboBox_12, -1.0); }
void GugaoUI::slot_back() { PressJog(AXIS_PUSH_PIN, ui->comboBox_12, 1.0); }
void GugaoUI::slot_saparateYPrev() { PressJog(AXIS_SAPARATE_Y, ui->comboBox_7, 1.0); }
void GugaoUI::slot_saparateYbehind() { PressJog(AXIS_SAPARATE_Y, ui->comboBox_7, -1.0); }
void GugaoUI::slot_saparateZTop() { PressJog(AXIS_SAPARATE_Z, ui->comboBox_8, 1.0); }
void GugaoUI::slot_saparateZDown() { PressJog(AXIS_SAPARATE_Z, ui->comboBox_8, -1.0); }
void GugaoUI::slot_saparatePaperZTop() { PressJog(AXIS_SAPARATE_PAPER_Z, ui->comboBox_9, 1.0); }
void GugaoUI::slot_saparatePaperZDown() { PressJog(AXIS_SAPARATE_PAPER_Z, ui->comboBox_9, -1.0); }
void GugaoUI::slot_saparateGlassZTop() { PressJog(AXIS_SAPARATE_GLASS_Z, ui->comboBox_10, 1.0); }
void GugaoUI::slot_saparateGlassZDown() { PressJog(AXIS_SAPARATE_GLASS_Z, ui->comboBox_10, -1.0); }

void GugaoUI::slot_PtOpenFas() { WriteTableValve(1); }
void GugaoUI::slot_PtCloseFas() { WriteTableValve(0); }

void GugaoUI::PressAxis(int axis, const QLineEdit *field, int mode)
{
    double value = 0.0;
    const bool isNumber = ReadNumber(field->text(), value);
    // Homing goes to the axis's home whatever the field holds.
    if (!isNumber && mode != MOTION_HOME)
        return;
    StartMotion(axis, isNumber ? value : 0.0, mode);
}

void GugaoUI::PressJog(int axis, const QComboBox *stepBox, double sign)
{
    double step = 0.0;
    if (!ReadNumber(stepBox->currentText(), step))
        return;
    StartMotion(axis, step * sign, MOTION_REL);
}

void GugaoUI::StartMotion(int axis, double value, int mode)
{
    // A refused press tells the operator why nothing moves.
    MachineActionHold hold = GlobalFuncCenter::getInstance()->TakeMachineAction();
    if (!hold)
        return;
    try {
        std::thread(&GugaoUI::MotionThread, MotionRequest{axis, value, mode, m_tipHold},
                    std::move(hold))
            .detach();
    } catch (const std::system_error &) {
        // No thread: nothing moves, and the hold went with the failed start.
    }
}

void GugaoUI::MotionThread(MotionRequest request, MachineActionHold hold)
{
    GlobalFuncCenter *tips = GlobalFuncCenter::getInstance();
    tips->SendRunTip(RUN_TIP_RUNNING);
    GugaoCardManage &facade = GlobalObjCenter::getInstance()->m_gugaoCardManage;
    // A target beyond the soft limits is refused without a move, which
    // would look like a move that went; the operator is told which axis and
    // limits refused it. Other refusals (an axis not configured, no card
    // yet) and failures are the facade's and the driver's to report.
    QString vetoText;
    switch (request.mode) {
    case MOTION_ABS:
        if (!facade.AbsMove(request.axis, request.value))
            vetoText = facade.LastVetoText();
        break;
    case MOTION_REL:
        if (!facade.RelMove(request.axis, request.value))
            vetoText = facade.LastVetoText();
        break;
    case MOTION_HOME:
        facade.Home(request.axis, true);
        break;
    default:
        break;
    }
    std::this_thread::sleep_for(request.tipHold);
    tips->SendRunTip(RUN_TIP_END);
    if (!vetoText.isEmpty())
        tips->SendTipBox(vetoText);
    hold.Release();
}

void GugaoUI::WriteTableValve(unsigned char value)
{
    // Before the first initialisation there is no driver and nothing to
    // write to; a failed write is not reported.
    CMotorDriver *driver = GlobalObjCenter::getInstance()->m_gugaoCardManage.GetDriver();
    if (!driver)
        return;
    driver->WriteIO(IO_STATION, DO_PT_VACUUM, value);
}

void GugaoUI::StartRefresh()
{
    StopRefresh();
    m_refreshStop = false;
    try {
        m_refreshThread = std::thread(&GugaoUI::RefreshThread, this);
    } catch (const std::system_error &) {
        // Without a thread the page only misses its refresh.
    }
}

void GugaoUI::StopRefresh()
{
    m_refreshStop = true;
    if (m_refreshThread.joinable())
        m_refreshThread.join();
}

// The page shows no live positions or sensor states yet: the position
// fields stay empty and the sensor boxes keep the "no" picture.
void GugaoUI::RefreshThread()
{
}
