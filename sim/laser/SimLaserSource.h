#pragma once

// The laser source on the far side of a serial port: reads each command up to
// its carriage return, records it and answers "OK\r\n" at once, or, when told
// to, answers without a line feed or stays silent. It keeps the emission state
// its commands set. The client may open and close the port for every command.

#include "PtyPeer.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class SimLaserSource
{
public:
    enum class Reply { Ok, WithoutLineFeed, Silent };

    explicit SimLaserSource(unsigned port = 1);
    ~SimLaserSource();
    SimLaserSource(const SimLaserSource&) = delete;
    SimLaserSource& operator=(const SimLaserSource&) = delete;

    bool IsValid() const { return m_peer.IsValid(); }
    PtyPeer& Peer() { return m_peer; }

    void SetReply(Reply reply);

    // Commands received, without their carriage return, in arrival order.
    std::vector<std::string> Commands() const;
    bool WaitForCommands(size_t count, int timeoutMs) const;
    void ClearCommands();

    // "ON" sets it, "OFF" clears it.
    bool IsEmitting() const;

private:
    void OnCommand(const std::string& line);

    PtyPeer m_peer;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<std::string> m_commands;
    Reply m_reply;
    bool m_emitting;
};
