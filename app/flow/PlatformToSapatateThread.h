/*
 * Couples the station worker base to the five-command transfer and gives it an end signal of its
 * own.
 */
#ifndef PLATFORMTOSAPATATETHREAD_H
#define PLATFORMTOSAPATATETHREAD_H

#include "PtToSaparateManage.h"
#include "StationWorker.h"

// Laser table to separation table.
class PlatformToSapatateThread : public StationWorker
{
    Q_OBJECT

public:
    explicit PlatformToSapatateThread(QObject *parent = nullptr,
                                      std::chrono::milliseconds pollPeriod = kPollPeriod);
    ~PlatformToSapatateThread() override;

signals:
    void signal_sendPlatformToSapatateEnd();

protected:
    bool RunStation() override;
    void EmitEnd() override;

private:
    // RunStation works through this member, so the destructor stops the worker before it is
    // destroyed.
    PtToSaparateManage m_manage;
};

#endif  // PLATFORMTOSAPATATETHREAD_H
