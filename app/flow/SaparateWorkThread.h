/*
 * Declares the worker for the separation step, which owns the object that runs the commands and
 * has its own end signal, by which the cycle learns that the station finished.
 */
#ifndef SAPARATEWORKTHREAD_H
#define SAPARATEWORKTHREAD_H

#include "SaparateWorkManage.h"
#include "StationWorker.h"

// Separation table: paper, glass pull, glass put.
class SaparateWorkThread : public StationWorker
{
    Q_OBJECT

public:
    explicit SaparateWorkThread(QObject *parent = nullptr,
                                std::chrono::milliseconds pollPeriod = kPollPeriod);
    ~SaparateWorkThread() override;

signals:
    void signal_sendSaparateWorkEnd();

protected:
    bool RunStation() override;
    void EmitEnd() override;

private:
    SaparateWorkManage m_manage;
};

#endif  // SAPARATEWORKTHREAD_H
