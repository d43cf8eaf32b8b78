#ifndef GLOBALALARMCENTER_H
#define GLOBALALARMCENTER_H

#include <QObject>

// The process-wide receiver of alarm codes. The machine has no alarm output
// or alarm list yet, so a code is accepted and has no effect; callers raise
// it all the same (the run manager raises 1 when the robot stays busy), so
// that an alarm display can be added here without touching them.
class GlobalAlarmCenter : public QObject
{
    Q_OBJECT

public:
    // The one instance, created on the first call and never destroyed.
    static GlobalAlarmCenter *getInstance();

    void TriggerAlarm(int code);

private:
    explicit GlobalAlarmCenter(QObject *parent = nullptr);
    ~GlobalAlarmCenter() override;
};

#endif  // GLOBALALARMCENTER_H
