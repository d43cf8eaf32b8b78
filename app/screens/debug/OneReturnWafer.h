#ifndef ONERETURNWAFER_H
#define ONERETURNWAFER_H

#include <QString>
#include <QWidget>

#include <thread>

class MachineActionHold;

namespace Ui {
class OneReturnWafer;
}

// One-key return page: one button that brings every wafer inside the
// machine back to the return cassette at station 3 on a worker thread and
// reports the outcome in a box on the GUI thread.
class OneReturnWafer : public QWidget
{
    Q_OBJECT

public:
    explicit OneReturnWafer(QWidget *parent = nullptr);
    ~OneReturnWafer() override;

    // The operator's text for a ReturnWaferResult; empty for any other value.
    static QString ResultText(int flag);

signals:
    void signal_sendFlag(int flag);

public slots:
    void slot_returnWafer();
    void slot_recvFlag(int flag);

private:
    // The worker: run tip, the return, its result to the GUI thread, "END".
    void ThreadFunc_ReturnWafer(MachineActionHold &hold);

    Ui::OneReturnWafer *ui;
    std::thread m_returnThread;
};

#endif  // ONERETURNWAFER_H
