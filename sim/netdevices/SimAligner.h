#pragma once

#include "SimNetServer.h"

// The wafer aligner on TCP: one command per connection, ASCII ended by CR. A
// command is acknowledged with "ACK" CR and reported done with "INF" CR in a
// second write, so that the client has read the acknowledgement before the
// report arrives. Refusal is "NAK" CR.
//
// Knobs besides SimNetServer's:
//  - setInfDelay: pause between the acknowledgement and the report (default
//    100 ms).
//  - setAckAndInfInOneWrite: send both in one write (default off).
//  - setSendInf: false leaves out the report (default on).
//  - setAckText / setInfText: the two answer texts, CR included.
// Mode::Late delays the acknowledgement (default 4000 ms, past the client's
// 3 s wait); Mode::Split cuts the acknowledgement in two.
class SimAligner : public SimNetServer
{
public:
    static constexpr int kDefaultInfDelayMs = 100;
    static constexpr int kDefaultLateMs = 4000;

    SimAligner();
    ~SimAligner() override;

    void setInfDelay(int ms);
    void setAckAndInfInOneWrite(bool oneWrite);
    void setSendInf(bool send);
    void setAckText(const QByteArray& text);
    void setInfText(const QByteArray& text);

protected:
    bool isRequestComplete(const QByteArray& received) const override;
    QList<Chunk> answer(const QByteArray& request) const override;
    QByteArray refusal() const override;

private:
    int m_infDelayMs = kDefaultInfDelayMs;
    bool m_oneWrite = false;
    bool m_sendInf = true;
    QByteArray m_ackText;
    QByteArray m_infText;
};
