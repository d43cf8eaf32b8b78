/*
 * Plays a laser source that logs commands and answers them. The peer's line reader hands each line
 * to OnCommand, which records it, updates the emission flag, wakes waiters and then writes the
 * chosen reply. One mutex guards the log, the flag and the reply mode, which the callback shares
 * with the public methods.
 */
#include "SimLaserSource.h"

#include <chrono>

namespace {

const char* const kCommandEnd = "\r";
const char* const kOkReply = "OK\r\n";
const char* const kOkWithoutLineFeed = "OK\r";
const char* const kEmissionOn = "ON";
const char* const kEmissionOff = "OFF";

}

SimLaserSource::SimLaserSource(unsigned port)
    : m_peer(port), m_reply(Reply::Ok), m_emitting(false)
{
    if (m_peer.IsValid())
        m_peer.StartLineReader([this](const std::string& line) { OnCommand(line); }, kCommandEnd);
}

SimLaserSource::~SimLaserSource()
{
    // m_peer is declared first and so destroyed last; without this stop the reader could still
    // call into members already destroyed.
    m_peer.StopReader();
}

void SimLaserSource::OnCommand(const std::string& line)
{
    std::string command = line;
    if (!command.empty() && command.back() == '\r')
        command.pop_back();
    Reply reply;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_commands.push_back(command);
        if (command == kEmissionOn)
            m_emitting = true;
        else if (command == kEmissionOff)
            m_emitting = false;
        reply = m_reply;
    }
    // Waiters are woken before the reply is written, so a command they count may not be answered
    // yet.
    m_changed.notify_all();
    if (reply == Reply::Ok)
        m_peer.Write(kOkReply);
    else if (reply == Reply::WithoutLineFeed)
        m_peer.Write(kOkWithoutLineFeed);
}

void SimLaserSource::SetReply(Reply reply)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_reply = reply;
}

std::vector<std::string> SimLaserSource::Commands() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_commands;
}

bool SimLaserSource::WaitForCommands(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Counts from the last ClearCommands, and returns at once if enough commands are already
    // logged.
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_commands.size() >= count; });
}

void SimLaserSource::ClearCommands()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_commands.clear();
}

bool SimLaserSource::IsEmitting() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_emitting;
}
