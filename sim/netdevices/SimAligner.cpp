/*
 * Supplies the aligner's texts and timing through the hooks of SimNetServer: isRequestComplete
 * decides when a command has fully arrived, and answer lists the chunks to send, each with its
 * delay. The setters change texts and timing under m_mutex.
 */
#include "SimAligner.h"

namespace {
const char kCommandEnd = '\r';
const char kAck[] = "ACK\r";
const char kInf[] = "INF\r";
const char kNak[] = "NAK\r";
}  // namespace

SimAligner::SimAligner()
    : SimNetServer(kDefaultLateMs)
    , m_ackText(kAck)
    , m_infText(kInf)
{
}

SimAligner::~SimAligner()
{
    // The server thread calls back into this object; it must end first.
    stop();
}

void SimAligner::setInfDelay(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_infDelayMs = ms;
}

void SimAligner::setAckAndInfInOneWrite(bool oneWrite)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_oneWrite = oneWrite;
}

void SimAligner::setSendInf(bool send)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendInf = send;
}

void SimAligner::setAckText(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ackText = text;
}

void SimAligner::setInfText(const QByteArray& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_infText = text;
}

bool SimAligner::isRequestComplete(const QByteArray& received) const
{
    // One CR anywhere is enough, so bytes after it do not hold up the answer.
    return received.contains(kCommandEnd);
}

QList<SimNetServer::Chunk> SimAligner::answer(const QByteArray&) const
{
    // Leaving out the report takes precedence over the one-write setting.
    if (!m_sendInf)
        return {Chunk{0, m_ackText}};
    // Joined, the two texts form one chunk with delay 0, and m_infDelayMs plays no part.
    if (m_oneWrite)
        return {Chunk{0, m_ackText + m_infText}};
    return {Chunk{0, m_ackText}, Chunk{m_infDelayMs, m_infText}};
}

QByteArray SimAligner::refusal() const
{
    return kNak;
}
