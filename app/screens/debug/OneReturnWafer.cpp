#include "OneReturnWafer.h"
#include "ui_OneReturnWafer.h"

#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "MachineActionLock.h"
#include "OneStepCommonFunc.h"

#include <system_error>
#include <utility>

OneReturnWafer::OneReturnWafer(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::OneReturnWafer)
{
    ui->setupUi(this);
    connect(ui->pushButton_returnWafer, &QPushButton::clicked, this, &OneReturnWafer::slot_returnWafer);
    // Emitted on the worker, so queued to the page's GUI thread.
    connect(this, &OneReturnWafer::signal_sendFlag, this, &OneReturnWafer::slot_recvFlag);
}

// The worker is detached and never waited for: the page lives as long as
// the program.
OneReturnWafer::~OneReturnWafer()
{
    delete ui;
}

QString OneReturnWafer::ResultText(int flag)
{
    switch (flag) {
    case RETURN_OK:
        return QString::fromUtf8("一键回退成功");
    case RETURN_NO_WAFER:
        return QString::fromUtf8("没有需要返回的晶圆");
    case RETURN_NO_EMPTY_SLOT:
        return QString::fromUtf8("右侧料盒没有空槽被退回");
    case RETURN_SLOT_NOT_ENOUGH:
        return QString::fromUtf8("右侧料盒空槽不够");
    case RETURN_ERROR:
        return QString::fromUtf8("执行错误,请手动拿出晶圆，并清理软件记忆");
    default:
        return QString();
    }
}

void OneReturnWafer::slot_returnWafer()
{
    // A second press before the first return's run tip is up, or a press
    // while a step or the cycle runs, would drive the robot from two threads:
    // it is refused with the busy box, and no worker starts.
    MachineActionHold hold = GlobalFuncCenter::getInstance()->TakeMachineAction();
    if (!hold)
        return;
    try {
        m_returnThread = std::thread(
            [this](MachineActionHold workerHold) { ThreadFunc_ReturnWafer(workerHold); }, std::move(hold));
        m_returnThread.detach();
    } catch (const std::system_error &) {
        // No thread: nothing moves, and the hold went with the failed start.
    }
}

void OneReturnWafer::ThreadFunc_ReturnWafer(MachineActionHold &hold)
{
    GlobalFuncCenter *ui = GlobalFuncCenter::getInstance();
    ui->SendRunTip(RUN_TIP_RUNNING);
    const int result = OneStepCommonFunc::getInstance()->ReturnAllWafer();
    // The result goes out before "END", so its box is up before the run tip
    // closes.
    emit signal_sendFlag(result);
    ui->SendRunTip(RUN_TIP_END);
    hold.Release();
}

void OneReturnWafer::slot_recvFlag(int flag)
{
    const QString text = ResultText(flag);
    if (!text.isEmpty())
        GlobalFuncCenter::getInstance()->ShowTipBox(text);
}
