/*
 * Answers a cleaning request with a single report, delayed by the process time, through the hooks
 * of SimNetServer.
 */
#include "SimCleaner.h"

namespace {
const char kRequestEnd[] = "End";
const char kFinished[] = "ClearDevice;StartProcess:Finish;End";
const char kNak[] = "NAK";
}  // namespace

SimCleaner::SimCleaner()
    : SimNetServer(kDefaultLateMs)
    , m_reply(kFinished)
{
}

SimCleaner::~SimCleaner()
{
    // The server thread calls back into this object; it must end first.
    stop();
}

void SimCleaner::setProcessTime(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_processTimeMs = ms;
}

void SimCleaner::setReply(const QByteArray& reply)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reply = reply;
}

bool SimCleaner::isRequestComplete(const QByteArray& received) const
{
    // The request has no terminator, so its last three letters mark the end. The match is
    // case-sensitive, and a trailing line break would leave the request incomplete.
    return received.endsWith(kRequestEnd);
}

QList<SimNetServer::Chunk> SimCleaner::answer(const QByteArray&) const
{
    return {Chunk{m_processTimeMs, m_reply}};
}

QByteArray SimCleaner::refusal() const
{
    return kNak;
}
