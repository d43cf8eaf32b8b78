/*
 * Fills the parameter page from the configuration held by GlobalDataCenter and writes it back one
 * group at a time. A save slot reads its line edits through a local GroupFields, and AllRead()
 * ends the slot before anything is written if a numeric field was refused. Otherwise the values go
 * to the matching Write call, whose result goes to ShowSaved, and that refills the whole page. An
 * axis is tied to its configuration group by its position in the combo box, so the list order must
 * stay that of m_axisList. The paper-count reset stands apart: it asks first and then changes the
 * database, not the configuration.
 */
#include "ParamConfigUI.h"

#include "ui_ParamConfigUI.h"

#include "GlobalDataCenter.h"
#include "GlobalFuncCenter.h"
#include "GlobalObjCenter.h"

#include <QSignalBlocker>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const QString kSavedText = QStringLiteral("设置成功");
const QString kNotWrittenText = QStringLiteral("设置失败：配置文件未能写入");
const QString kNoAxisNameText = QStringLiteral("轴名称为空，未保存");
// %1 takes the name built by FieldName or CoordinateName, so the operator sees the same words as
// on the form.
const QString kNotANumberText = QStringLiteral("“%1”的输入不是有效数字，未保存");
const QString kPaperResetQuestion = QStringLiteral("确认纸张计数复位吗？ 该操作只用于调试中");

QString Number(double value)
{
    return QString::number(value, 'g', 6);
}

QString Integer(int32_t value)
{
    return QString::number(value);
}

// The field's name in a message: the first line of its caption.
QString FieldName(const QLabel *caption)
{
    // A caption without a line break comes back whole.
    return caption->text().section(QLatin1Char('\n'), 0, 0);
}

// One coordinate of a row that holds two, "...（x,y）" becoming "...（x）".
QString CoordinateName(const QLabel *caption, const char *coordinate)
{
    // Only the letters "x,y" are replaced, so the brackets around them stay. A caption that lacks
    // this exact text is returned unchanged, and both coordinates would then carry the same name
    // in a message.
    return FieldName(caption).replace(QStringLiteral("x,y"), QLatin1String(coordinate));
}

// Reads the fields of one group in row order. A text that is not a finite
// number is not saved as anything: read as 0 it would store a limit or a
// position of 0, and "inf" or "nan" would reach the moves. The first such
// field is remembered, and the group is then not saved.
class GroupFields
{
public:
    // The 0.0 returned for a refused field is only a placeholder that lets the caller go on
    // reading the row. It must not be used before AllRead() has returned true. This overload takes
    // a ready name, for rows where two fields share one caption.
    double Number(const QLineEdit *edit, const QString &field)
    {
        double value = 0.0;
        return Finite(edit, field, &value) ? value : 0.0;
    }
    double Number(const QLineEdit *edit, const QLabel *caption)
    {
        return Number(edit, FieldName(caption));
    }

    // A whole decimal number; a finite number with a fraction ("1.5") or
    // beyond 32 bits reads as 0, as the integer keys have always been read.
    int32_t Integer(const QLineEdit *edit, const QLabel *caption)
    {
        // The double serves only as the check that the text is a finite number; the result itself
        // comes from toInt below, which returns 0 when it can't convert.
        double value = 0.0;
        if (!Finite(edit, FieldName(caption), &value))
            return 0;
        return edit->text().toInt(nullptr, 10);
    }

    // The pulse factor is typed as a number and saved with its fraction
    // dropped toward zero; one beyond 32 bits can't be an int.
    int32_t Pulses(const QLineEdit *edit, const QLabel *caption)
    {
        double value = 0.0;
        if (!Finite(edit, FieldName(caption), &value))
            return 0;
        // Truncating before the range check lets 2147483647.9 pass as 2147483647, and turns -1.9
        // into -1. The check must stay ahead of the cast, because casting a double that does not
        // fit an int32_t is undefined behaviour.
        value = std::trunc(value);
        if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min()) {
            Refuse(FieldName(caption));
            return 0;
        }
        return static_cast<int32_t>(value);
    }

    // True when every field was read; otherwise tells the operator which one
    // was not.
    bool AllRead() const
    {
        // A null m_badField means that nothing was refused. Call this once, after the last field
        // of the group has been read, since a field read later would not be covered by the answer.
        if (m_badField.isNull())
            return true;
        GlobalFuncCenter::getInstance()->ShowTipBox(kNotANumberText.arg(m_badField));
        return false;
    }

private:
    bool Finite(const QLineEdit *edit, const QString &field, double *value)
    {
        bool isNumber = false;
        *value = edit->text().toDouble(&isNumber);
        if (isNumber && std::isfinite(*value))
            return true;
        Refuse(field);
        return false;
    }

    void Refuse(const QString &field)
    {
        // Later refusals are dropped, so with two bad fields the message names the one read first.
        // The order of the reads in a slot therefore decides which field the operator is sent to.
        if (m_badField.isNull())
            m_badField = field;
    }

    // Lives as long as the GroupFields object. Each save slot creates a new one, so a refusal does
    // not carry over to the next press.
    QString m_badField;
};

// Returns a reference to the shared object, so reading, saving and the serial-port handover in
// ShowSaved all work on the same configuration.
ReadConfigFile &Config()
{
    return GlobalDataCenter::getInstance()->m_readConfigFile;
}

}  // namespace

ParamConfigUI::ParamConfigUI(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ParamConfigUI)
{
    // Only builds the widgets. The fields hold what the form defines until InitParamConfig is
    // called.
    ui->setupUi(this);
}

ParamConfigUI::~ParamConfigUI()
{
    delete ui;
}

void ParamConfigUI::InitParamConfig()
{
    // One local copy feeds all the groups below, so they show the same state of the configuration.
    const ConfigValues config = Config().GetConfig();

    QStringList names;
    for (const Axis &axis : config.m_axisList)
        names << QString::fromStdString(axis.name);
    {
        // clear, addItems and setCurrentIndex would each be able to emit an index change while the
        // list is half built. The signals are held back for this block, and the axis fields are
        // then filled once by the direct call after it.
        const QSignalBlocker blocker(ui->comboBox_2);
        ui->comboBox_2->clear();
        ui->comboBox_2->addItems(names);
        ui->comboBox_2->setCurrentIndex(0);
    }
    // With an empty axis list the index is still -1 here; slot_axisChange then returns and leaves
    // the axis fields as they are.
    slot_axisChange(ui->comboBox_2->currentIndex());

    const CameraAttr &camera = config.m_cameraAttr;
    ui->lineEdit_27->setText(camera.IP);
    ui->lineEdit_28->setText(Integer(camera.port));
    ui->lineEdit_18->setText(Number(camera.cameraX));
    ui->lineEdit_19->setText(Number(camera.cameraY));
    ui->lineEdit_20->setText(Number(camera.onePixelTomm));

    ui->lineEdit_3->setText(Number(config.m_mirrorPos.mirrorX));
    ui->lineEdit_6->setText(Number(config.m_mirrorPos.mirrorY));
    ui->lineEdit_25->setText(Number(config.m_mirrorPos.mirrorStep));

    ui->lineEdit_36->setText(Number(config.loadPosX));
    ui->lineEdit_37->setText(Number(config.loadPosY));
    ui->lineEdit_38->setText(Number(config.moveToCameraPosX));
    ui->lineEdit_39->setText(Number(config.moveToCameraPosy));

    const SaparatePos &pos = config.m_saparatePos;
    ui->lineEdit_saparatePutGlassAxisY->setText(Number(pos.saparatePutGlassAxisY));
    ui->lineEdit_saparatePutGlassAxisZ->setText(Number(pos.saparatePutGlassAxisZ));
    ui->lineEdit_saparateTakePaperAxisY->setText(Number(pos.saparateTakePaperAxisY));
    ui->lineEdit_saparateTakePaperAxisZ->setText(Number(pos.saparateTakePaperAxisZ));
    ui->lineEdit_saparatePtAxisY->setText(Number(pos.saparatePtAxisY));
    ui->lineEdit_saparatePtAxisZ->setText(Number(pos.saparatePtAxisZ));
    ui->lineEdit_saparateAxisZSafePos->setText(Number(pos.saparateAxisZSafePos));
    ui->lineEdit_saparateTiltAxisYDis->setText(Number(pos.saparateTiltAxisYDis));
    ui->lineEdit_transformerMoveDownDis->setText(Number(pos.transformerMoveDownDis));
    ui->lineEdit_glassAxisZInitPos->setText(Number(pos.glassAxisZInitPos));
    ui->lineEdit_paperZAxisInitPos->setText(Number(pos.paperZAxisInitPos));

    ui->lineEdit_paperThickness->setText(Number(config.paperThickness));

    ui->lineEdit_cleanMachineIP->setText(config.m_cleanMachineAttr.cleanMachineIP);
    ui->lineEdit_cleanMachineport->setText(Integer(config.m_cleanMachineAttr.cleanMachineport));

    ui->lineEdit_gazIp->setText(config.m_gazAttr.gazIP);
    ui->lineEdit_gazPort->setText(Integer(config.m_gazAttr.gazPort));
}

void ParamConfigUI::slot_axisChange(int index)
{
    // The combo box lists the axes in group order and is saved by position
    // (slot_setAxisParam), so the record shown is the one at the same
    // position, also when two axes carry the same name.
    const ConfigValues config = Config().GetConfig();
    // A combo box without a selection has index -1. The size is cast to int so that the comparison
    // stays signed.
    if (index < 0 || index >= static_cast<int>(config.m_axisList.size()))
        return;
    // The reference points into the local copy above and is valid only until this method returns.
    const Axis &axis = config.m_axisList[static_cast<size_t>(index)];
    // The pairing of fields and values must match slot_setAxisParam. The widget numbers don't
    // follow the row order: lineEdit_15 and lineEdit_16 come between 11 and 12.
    ui->lineEdit_7->setText(Number(axis.workAcc));
    ui->lineEdit_8->setText(Number(axis.workDec));
    ui->lineEdit_9->setText(Number(axis.workMoveSpeed));
    ui->lineEdit_10->setText(Number(axis.homeAcc));
    ui->lineEdit_11->setText(Number(axis.homeDec));
    ui->lineEdit_15->setText(Number(axis.homeStartSpeed));
    ui->lineEdit_16->setText(Number(axis.homeEndSpeed));
    ui->lineEdit_12->setText(Integer(axis.homeModel));
    ui->lineEdit_13->setText(Number(axis.positiveLimit));
    ui->lineEdit_14->setText(Number(axis.negativeLimit));
    ui->lineEdit_17->setText(Integer(axis.pulseTo1mm));
}

void ParamConfigUI::slot_setAxisParam()
{
    // The axis is saved into the group it was read from. Saving it under its
    // name would put an axis whose name differs from its group into a new
    // group that nobody reads.
    const QString group = ReadConfigFile::AxisGroup(ui->comboBox_2->currentIndex());
    const QString name = ui->comboBox_2->currentText();
    // Checked before any field is read, so a missing axis is reported as such and not as a bad
    // number.
    if (group.isEmpty() || name.isEmpty()) {
        GlobalFuncCenter::getInstance()->ShowTipBox(kNoAxisNameText);
        return;
    }

    GroupFields fields;
    Axis axis;
    axis.name = name.toStdString();
    axis.workAcc = fields.Number(ui->lineEdit_7, ui->label_7);
    axis.workDec = fields.Number(ui->lineEdit_8, ui->label_8);
    axis.workMoveSpeed = fields.Number(ui->lineEdit_9, ui->label_9);
    axis.homeAcc = fields.Number(ui->lineEdit_10, ui->label_10);
    axis.homeDec = fields.Number(ui->lineEdit_11, ui->label_11);
    axis.homeStartSpeed = fields.Number(ui->lineEdit_15, ui->label_15);
    axis.homeEndSpeed = fields.Number(ui->lineEdit_16, ui->label_16);
    axis.homeModel = fields.Integer(ui->lineEdit_12, ui->label_12);
    axis.positiveLimit = fields.Number(ui->lineEdit_13, ui->label_13);
    axis.negativeLimit = fields.Number(ui->lineEdit_14, ui->label_14);
    // A factor typed as "1000.9" is saved as 1000, and the refilled page then shows 1000.
    axis.pulseTo1mm = fields.Pulses(ui->lineEdit_17, ui->label_17);
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteAxisParam(group, axis));
}

void ParamConfigUI::slot_setCameraAttr()
{
    GroupFields fields;
    CameraAttr camera;
    // Taken as typed; only the numeric fields of this group can hold back the save.
    camera.IP = ui->lineEdit_27->text();
    camera.port = fields.Integer(ui->lineEdit_28, ui->label_28);
    camera.cameraX = fields.Number(ui->lineEdit_18, ui->label_18);
    camera.cameraY = fields.Number(ui->lineEdit_19, ui->label_19);
    camera.onePixelTomm = fields.Number(ui->lineEdit_20, ui->label_20);
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteCameraAttr(camera));
}

void ParamConfigUI::slot_setMirrorPos()
{
    GroupFields fields;
    const double mirrorX = fields.Number(ui->lineEdit_3, ui->label_3);
    const double mirrorY = fields.Number(ui->lineEdit_6, ui->label_6);
    const double mirrorStep = fields.Number(ui->lineEdit_25, ui->label_25);
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteMirrorPos(mirrorX, mirrorY, mirrorStep));
}

void ParamConfigUI::slot_setLoadPos()
{
    GroupFields fields;
    // Both fields share label_loadPos, so the coordinate is put into the name. Otherwise a message
    // could not tell which of the two was refused.
    const double x = fields.Number(ui->lineEdit_36, CoordinateName(ui->label_loadPos, "x"));
    const double y = fields.Number(ui->lineEdit_37, CoordinateName(ui->label_loadPos, "y"));
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteLoadPos(x, y));
}

void ParamConfigUI::slot_setCameraAbsPos()
{
    GroupFields fields;
    const double x = fields.Number(ui->lineEdit_38, CoordinateName(ui->label_cameraAbsPos, "x"));
    const double y = fields.Number(ui->lineEdit_39, CoordinateName(ui->label_cameraAbsPos, "y"));
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteCameraAbsPos(x, y));
}

void ParamConfigUI::slot_setSapaatePos()
{
    GroupFields fields;
    // The eleven values are written as one record, so a single refused field holds back all of
    // them and the stored positions stay a matching set.
    SaparatePos pos;
    pos.saparatePutGlassAxisY = fields.Number(ui->lineEdit_saparatePutGlassAxisY, ui->label_saparatePutGlassAxisY);
    pos.saparatePutGlassAxisZ = fields.Number(ui->lineEdit_saparatePutGlassAxisZ, ui->label_saparatePutGlassAxisZ);
    pos.saparateTakePaperAxisY = fields.Number(ui->lineEdit_saparateTakePaperAxisY, ui->label_saparateTakePaperAxisY);
    pos.saparateTakePaperAxisZ = fields.Number(ui->lineEdit_saparateTakePaperAxisZ, ui->label_saparateTakePaperAxisZ);
    pos.saparatePtAxisY = fields.Number(ui->lineEdit_saparatePtAxisY, ui->label_saparatePtAxisY);
    pos.saparatePtAxisZ = fields.Number(ui->lineEdit_saparatePtAxisZ, ui->label_saparatePtAxisZ);
    pos.saparateAxisZSafePos = fields.Number(ui->lineEdit_saparateAxisZSafePos, ui->label_saparateAxisZSafePos);
    pos.saparateTiltAxisYDis = fields.Number(ui->lineEdit_saparateTiltAxisYDis, ui->label_saparateTiltAxisYDis);
    pos.transformerMoveDownDis =
        fields.Number(ui->lineEdit_transformerMoveDownDis, ui->label_transformerMoveDownDis);
    pos.glassAxisZInitPos = fields.Number(ui->lineEdit_glassAxisZInitPos, ui->label_glassAxisZInitPos);
    pos.paperZAxisInitPos = fields.Number(ui->lineEdit_paperZAxisInitPos, ui->label_paperZAxisInitPos);
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteSaparatePos(pos));
}

void ParamConfigUI::slot_setProductParam()
{
    GroupFields fields;
    const double paperThickness = fields.Number(ui->lineEdit_paperThickness, ui->label_paperThickness);
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteProductParam(paperThickness));
}

void ParamConfigUI::slot_setpaperCountReset()
{
    // Declining the question leaves the count untouched. The count is kept in the database, so
    // ShowSaved is not involved: no page refill and no result message follow.
    if (!GlobalFuncCenter::getInstance()->ShowConfirmBox(kPaperResetQuestion))
        return;
    GlobalObjCenter::getInstance()->m_databaseManage.UpdatePaperCount(0);
}

void ParamConfigUI::slot_setCleanMachine()
{
    GroupFields fields;
    CleanMachineAttr cleanMachine;
    cleanMachine.cleanMachineIP = ui->lineEdit_cleanMachineIP->text();
    // Read with Integer, so "8080" gives 8080, while an empty field is refused and nothing is
    // written.
    cleanMachine.cleanMachineport = fields.Integer(ui->lineEdit_cleanMachineport, ui->label_cleanMachineport);
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteCleanMachine(cleanMachine));
}

void ParamConfigUI::slot_setGaz()
{
    GroupFields fields;
    GazAttr gaz;
    gaz.gazIP = ui->lineEdit_gazIp->text();
    gaz.gazPort = fields.Integer(ui->lineEdit_gazPort, ui->label_gazPort);
    if (!fields.AllRead())
        return;

    ShowSaved(Config().WriteGaz(gaz));
}

void ParamConfigUI::ShowSaved(bool written)
{
    // Every save re-read all configuration files, serial.ini among them.
    GlobalObjCenter::getInstance()->HandSerialPorts(Config());
    // Runs for a failed write as well, so the page shows the configuration as it now stands and
    // not the typed text. Unsaved text in the other groups is replaced too, and the combo box
    // returns to the first axis.
    InitParamConfig();
    GlobalFuncCenter::getInstance()->ShowTipBox(written ? kSavedText : kNotWrittenText);
}
