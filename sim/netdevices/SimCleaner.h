#pragma once

#include "SimNetServer.h"

// The cleaning machine on TCP: the request "ClearDevice;StartProcess;End",
// without terminator, answered when the process is over by
// "ClearDevice;StartProcess:Finish;End". Refusal is "NAK".
//
// Knobs besides SimNetServer's:
//  - setProcessTime: how long the cleaning takes before the report (default
//    100 ms).
//  - setReply: the report text (default the finish text above).
// Mode::Late delays the report by a further 11000 ms by default, past the
// client's 10 s wait; Mode::Split sends it in two writes.
class SimCleaner : public SimNetServer
{
public:
    static constexpr int kDefaultProcessTimeMs = 100;
    static constexpr int kDefaultLateMs = 11000;

    SimCleaner();
    ~SimCleaner() override;

    void setProcessTime(int ms);
    void setReply(const QByteArray& reply);

protected:
    bool isRequestComplete(const QByteArray& received) const override;
    QList<Chunk> answer(const QByteArray& request) const override;
    QByteArray refusal() const override;

private:
    int m_processTimeMs = kDefaultProcessTimeMs;
    QByteArray m_reply;
};
