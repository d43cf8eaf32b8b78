#ifndef PLATFORMWORKTHREAD_H
#define PLATFORMWORKTHREAD_H

#include "PtWorkManage.h"
#include "StationWorker.h"

// Laser work table: the wafer under the laser and debonded with the run's recipe.
class PlatformWorkThread : public StationWorker
{
    Q_OBJECT

public:
    explicit PlatformWorkThread(QObject *parent = nullptr,
                                std::chrono::milliseconds pollPeriod = kPollPeriod);
    ~PlatformWorkThread() override;

signals:
    void signal_sendPlatformWorkEnd();

protected:
    bool RunStation() override;
    void EmitEnd() override;

private:
    PtWorkManage m_manage;
};

#endif  // PLATFORMWORKTHREAD_H
