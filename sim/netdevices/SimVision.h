#pragma once

#include "SimNetServer.h"

// The vision system on TCP: a request "VTFP " and a template id, without
// terminator, answered by one text of four fields separated by single blanks,
// "OK 1 <x> <y>", x and y being where the template was found. Refusal is
// "NAK", which the main program reads as a reply with too few fields.
//
// Knobs besides SimNetServer's:
//  - setFoundPosition: x and y of the answer (default 0, 0).
//  - setReply: a fixed answer text instead of the generated one (empty: back
//    to the generated one).
// Mode::Late delays the answer (default 4000 ms, past the client's 3 s wait);
// Mode::Split sends it in two writes.
class SimVision : public SimNetServer
{
public:
    static constexpr int kDefaultLateMs = 4000;

    SimVision();
    ~SimVision() override;

    void setFoundPosition(double x, double y);
    void setReply(const QByteArray& reply);

protected:
    bool isRequestComplete(const QByteArray& received) const override;
    QList<Chunk> answer(const QByteArray& request) const override;
    QByteArray refusal() const override;

private:
    double m_x = 0.0;
    double m_y = 0.0;
    QByteArray m_reply;
};
