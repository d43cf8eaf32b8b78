#pragma once

#include <atomic>
#include <string>

#include "GlobalVariableType.h"

class CCommMgr;

// One command line sent to the wafer robot and the wait for its answer, shared
// by both robot engines (they differ only in the pause before the single read
// of a query). The engine keeps the port, the received flag and the wafer flag;
// this class borrows them for one exchange.
//
// Replies are matched by content, piece by piece, exactly as the robot's
// firmware answers: an echo of the command line means done, a line holding
// ">" answers a query, "ERROR" means the arm's wafer state did not fit the
// program. Pieces are never joined.
class RobotLineExchange
{
public:
    // The longest command text that fits the send buffer with its line end.
    static constexpr std::size_t kMaxCommandLength = 126;
    // True for a command text that Run refuses unsent.
    static bool IsTooLong(const std::string &command) { return command.size() > kMaxCommandLength; }

    // Selects the robot's work mode and (re)opens the port with the baud
    // rate's settings text.
    static bool OpenPort(CCommMgr &comm, int port, int baud);
    // "$1G" and the program number.
    static std::string Program(int number);
    static void Pause(int ms);

    RobotLineExchange(CCommMgr &comm, std::atomic<bool> &received, bool &waferFlag, int queryPauseMs);

    // Drops whatever the robot sent unasked, so that a stale echo cannot be
    // taken for the answer to the next command.
    void DiscardPending();

    // Frames and sends the command and awaits the answer the wait mode asks
    // for (0 none, 1 a reply holding ">" or the echo, 2 the echo, 3 a pause and
    // one read). Fills reply and error as the outcome dictates.
    eGlobalVariableType Run(const std::string &command, int waitMode, int timeoutSec,
                            std::string &reply, std::string &error);

private:
    std::string ReadPiece();

    CCommMgr &m_comm;
    std::atomic<bool> &m_received;
    bool &m_waferFlag;
    int m_queryPauseMs;
};
