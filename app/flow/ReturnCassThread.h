/*
 * Couples the station worker base to the transfer out of the cleaning table, with its own end
 * signal.
 */
#ifndef RETURNCASSTHREAD_H
#define RETURNCASSTHREAD_H

#include "CleanToCassManage.h"
#include "StationWorker.h"

// Cleaning table back into the wafer's cassette slot.
class ReturnCassThread : public StationWorker
{
    Q_OBJECT

public:
    explicit ReturnCassThread(QObject *parent = nullptr,
                              std::chrono::milliseconds pollPeriod = kPollPeriod);
    ~ReturnCassThread() override;

signals:
    void signal_sendReturnCassEnd();

protected:
    bool RunStation() override;
    void EmitEnd() override;

private:
    // Destroyed before the base class, so the worker must have stopped by then.
    CleanToCassManage m_manage;
};

#endif  // RETURNCASSTHREAD_H
