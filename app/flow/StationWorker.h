#ifndef STATIONWORKER_H
#define STATIONWORKER_H

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// One station of the automatic cycle on a thread of its own, so that one
// wafer is cleaned and returned while the next is on the laser table. The
// thread polls its start flag; once triggered it runs the station, and on
// success clears the flag and reports the end with its signal, which the run
// manager receives on the GUI thread. A failed station disables every later
// command and ends the thread for good; no end signal follows and the start
// flag stays set. The first station that fails in a run says so, once, with
// its failure signal and a log line, so that a stopped machine does not look
// like a working one.
//
// The stations of one run overlap (one wafer is cleaned while the next is
// carried in), so the cycle's interlock goes back only when the run is
// disabled and no worker is inside its station any more: until then a
// manual action could drive the machine into a robot move or a pull that is
// still finishing.
//
// The seven workers differ only in the station they run, the end signal and
// their texts; each derived class stops the thread in its own destructor,
// before its manager goes.
class StationWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollPeriod{1000};

    ~StationWorker() override;

    // Starts the thread; called once, by the run manager.
    void StartThread();
    // Triggers the station. A worker that uses the robot marks it busy
    // first; it frees it only when its station succeeded.
    virtual void StartWork();

    void SetStartFlag(bool flag);
    bool GetStartFlag();

    // True once the thread has left its loop (stopped, or after a failure).
    bool IsThreadEnded() const { return m_threadEnded; }
    // True while the thread runs its station.
    bool IsInStation() const { return m_inStation; }

    // What the operator is told when this station stops the run.
    QString FailureText() const;

signals:
    // Sent from the worker's thread by the station whose failure disabled
    // the run; carries FailureText().
    void signal_sendStationFailed(QString text);

protected:
    // `stationName` is written to standard output around each run,
    // `operatorName` (UTF-8) is the station as the operator knows it from
    // the single-step page.
    StationWorker(const char *stationName, const char *operatorName, bool usesRobot,
                  std::chrono::milliseconds pollPeriod, QObject *parent);

    // The station's work for one trigger; true when it succeeded.
    virtual bool RunStation() = 0;
    virtual void EmitEnd() = 0;

    // Clears the running flag, wakes an idle wait and joins the thread; a
    // running station is finished first.
    void StopThread();

private:
    void Run();
    // Waits for the start flag; false when the worker is being stopped.
    bool WaitForStart();

    std::thread m_thread;
    std::atomic<bool> m_isRunning;
    bool m_startFlag;
    QMutex m_startFlagMutex;

    // The station is entered and left through these, so that the cycle's
    // interlock goes back with the last worker of a disabled run.
    void EnterStation();
    void LeaveStation();
    // Disables the run; true for the station that disabled it.
    bool DisableRun();

    const std::string m_stationName;
    const QString m_operatorName;
    const bool m_usesRobot;
    const std::chrono::milliseconds m_pollPeriod;
    std::atomic<bool> m_threadEnded;
    std::atomic<bool> m_inStation;
    // Only to cut the idle pause short when the worker is stopped; the start
    // flag itself is polled once per period.
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
};

#endif  // STATIONWORKER_H
