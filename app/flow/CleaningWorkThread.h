#ifndef CLEANINGWORKTHREAD_H
#define CLEANINGWORKTHREAD_H

#include "WashClient.h"
#include "StationWorker.h"

// Cleaning machine: one cleaning process. It sends no station command, so it
// still runs after the run was disabled.
class CleaningWorkThread : public StationWorker
{
    Q_OBJECT

public:
    explicit CleaningWorkThread(QObject *parent = nullptr,
                                std::chrono::milliseconds pollPeriod = kPollPeriod);
    ~CleaningWorkThread() override;

signals:
    void signal_sendCleaningWorkEnd();

protected:
    bool RunStation() override;
    void EmitEnd() override;

private:
    WashClient m_manage;
};

#endif  // CLEANINGWORKTHREAD_H
