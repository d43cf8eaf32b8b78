#ifndef CASSTOPLATFORMTHREAD_H
#define CASSTOPLATFORMTHREAD_H

#include "CassToPtManager.h"
#include "StationWorker.h"

// Cassette to laser table: the wafer that its trigger let into the machine.
class CassToPlatFormThread : public StationWorker
{
    Q_OBJECT

public:
    explicit CassToPlatFormThread(QObject *parent = nullptr,
                                  std::chrono::milliseconds pollPeriod = kPollPeriod);
    ~CassToPlatFormThread() override;

    // Lets the next wafer in: only the first work-list wafer still waiting
    // in the cassette moves to its first stage; with none waiting nothing
    // happens (the robot is not marked busy).
    void StartWork() override;

signals:
    void signal_sendCassToPlatFormEnd();

protected:
    bool RunStation() override;
    void EmitEnd() override;

private:
    CassToPtManager m_manage;
};

#endif  // CASSTOPLATFORMTHREAD_H
