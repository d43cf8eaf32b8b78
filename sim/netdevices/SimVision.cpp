#include "SimVision.h"

namespace {
const char kFoundPrefix[] = "OK 1 ";
const char kFieldSeparator = ' ';
const char kNak[] = "NAK";
}  // namespace

SimVision::SimVision()
    : SimNetServer(kDefaultLateMs)
{
}

SimVision::~SimVision()
{
    // The server thread calls back into this object; it must end first.
    stop();
}

void SimVision::setFoundPosition(double x, double y)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_x = x;
    m_y = y;
}

void SimVision::setReply(const QByteArray& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reply = reply;
}

bool SimVision::isRequestComplete(const QByteArray& received) const
{
    // The request has no terminator: the device takes each arrival as a whole
    // request, and clients send it in one write.
    return !received.isEmpty();
}

QList<SimNetServer::Chunk> SimVision::answer(const QByteArray&) const
{
    if (!m_reply.isEmpty())
        return {Chunk{0, m_reply}};
    const QByteArray found = kFoundPrefix + QByteArray::number(m_x) + kFieldSeparator
                             + QByteArray::number(m_y);
    return {Chunk{0, found}};
}

QByteArray SimVision::refusal() const
{
    return kNak;
}
