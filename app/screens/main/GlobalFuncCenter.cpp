#include "GlobalFuncCenter.h"

#include "GlobalDefine.h"
#include "MyMessageBox.h"
#include "RunTipUI.h"

#include <QPushButton>

namespace {
const char kSelectedStyle[] = "background-color: rgb(255, 242, 0);";
const char kUnselectedStyle[] = "background-color: rgb(168, 221, 255);";
}  // namespace

GlobalFuncCenter *GlobalFuncCenter::getInstance()
{
    // A function-local static is created exactly once even when several
    // threads make the first call together; it is never deleted.
    static GlobalFuncCenter *const instance = new GlobalFuncCenter();
    return instance;
}

GlobalFuncCenter::GlobalFuncCenter()
    : QObject(nullptr)
{
    // Automatic connection: a text sent on the GUI thread is handled at
    // once, one sent from a worker is queued to the GUI thread in order.
    connect(this, &GlobalFuncCenter::signal_sendRunTip, this, &GlobalFuncCenter::slot_showRunTip);
    connect(this, &GlobalFuncCenter::signal_sendTipBox, this, &GlobalFuncCenter::slot_showTipBox);
    m_runTipUI = new RunTipUI();
}

GlobalFuncCenter::~GlobalFuncCenter() = default;

void GlobalFuncCenter::SendRunTip(const QString &text)
{
    emit signal_sendRunTip(text);
}

void GlobalFuncCenter::slot_showRunTip(QString content)
{
    if (content == RUN_TIP_END) {
        m_runTipUI->hide();
        return;
    }
    m_runTipUI->SetTipText(content);
    m_runTipUI->show();
}

void GlobalFuncCenter::ShowTipBox(const QString &text)
{
    MyMessageBox box(QString::fromUtf8("提示"), text);
    box.setIcon(QMessageBox::Information);
    box.exec();
}

bool GlobalFuncCenter::ShowConfirmBox(const QString &text)
{
    MyMessageBox box(QString::fromUtf8("提示"), text);
    box.setIcon(QMessageBox::Information);
    QPushButton *confirm = box.addButton(QString::fromUtf8("确认"), QMessageBox::AcceptRole);
    box.addButton(QString::fromUtf8("取消"), QMessageBox::RejectRole);
    box.exec();
    // Escape and the frame's close control end the box without "确认".
    return box.clickedButton() == confirm;
}

void GlobalFuncCenter::SendTipBox(const QString &text)
{
    emit signal_sendTipBox(text);
}

void GlobalFuncCenter::slot_showTipBox(QString content)
{
    ShowTipBox(content);
}

MachineActionHold GlobalFuncCenter::TakeMachineAction()
{
    MachineActionHold hold = MachineActionHold::TryTake();
    if (!hold)
        ShowTipBox(RUN_TIP_RUNNING);
    return hold;
}

void GlobalFuncCenter::SetStepButtonSelected(std::vector<QPushButton *> &buttons, QPushButton *current)
{
    for (QPushButton *button : buttons) {
        button->setStyleSheet(QString::fromLatin1(button == current ? kSelectedStyle : kUnselectedStyle));
    }
}

int GlobalFuncCenter::PosOfWaferType(int waferType)
{
    return AlignStationOfWaferKind(waferType);
}
