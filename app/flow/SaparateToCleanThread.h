/*
 * Declares the worker that carries a wafer to the cleaning table: the overrides supply the
 * station's work and its end signal, while the inherited StationWorker is given the poll period.
 */
#ifndef SAPARATETOCLEANTHREAD_H
#define SAPARATETOCLEANTHREAD_H

#include "SaparateToCleanManage.h"
#include "StationWorker.h"

// Separation table to cleaning table.
class SaparateToCleanThread : public StationWorker
{
    Q_OBJECT

public:
    explicit SaparateToCleanThread(QObject *parent = nullptr,
                                   std::chrono::milliseconds pollPeriod = kPollPeriod);
    ~SaparateToCleanThread() override;

signals:
    void signal_sendSaparateToCleanEnd();

protected:
    bool RunStation() override;
    void EmitEnd() override;

private:
    SaparateToCleanManage m_manage;
};

#endif  // SAPARATETOCLEANTHREAD_H
