#pragma once

// Simulated wafer robot (and its aligner, which shares the line) behind a
// pseudo-terminal linked as COMn in the serial directory.
//
// What it does with each command line ("...\r\n") it receives:
//   - records it, without its line end, with the time it arrived;
//   - silent (SetSilent), or a command marked with SetSilentFor: answers nothing;
//   - a command marked with SetErrorFor: answers "ERROR\r\n";
//   - a command given its own reply with SetReplyFor: answers that reply;
//   - the finder checks "$1CS4" and "$1CS8": answer ">$11\r\n" when a wafer is
//     on the finder (SetWaferOnFinder), else ">$10\r\n";
//   - anything else: echoes the line, as the robot does when a program ends.
// Every answer goes out after the motion time (SetMotionTimeMs, default 0). With
// SetSplitReplies each answer goes out in two halves, the second after the gap.
//
// The link lives in the process's serial directory (SerialPeerDir): a fresh
// temporary one by default, or the directory a simulator process names with
// SerialPeerDir::UseDirectory before building the robot.
//
// Knobs may be changed at any time from any thread; they apply to lines that
// arrive afterwards.
//
//     SimRobot robot(2);                 // "\\.\COM2" now reaches the robot
//     robot.SetMotionTimeMs(50);
//     ... product sends "$1G16\r\n" ...
//     robot.WaitForLines(1, 2000);
//     EXPECT_EQ(robot.Commands(), std::vector<std::string>{"$1G16"});

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class PtyPeer;

class SimRobot
{
public:
    typedef std::chrono::steady_clock Clock;

    struct ReceivedLine
    {
        std::string line; // without its line end
        Clock::time_point at;
    };

    static const char kLineEnd[];
    static const char kErrorReply[];
    static const char kWaferPresentReply[];
    static const char kWaferAbsentReply[];

    explicit SimRobot(unsigned port = 2);
    ~SimRobot();
    SimRobot(const SimRobot &) = delete;
    SimRobot &operator=(const SimRobot &) = delete;

    bool IsValid() const;
    unsigned Port() const;

    void SetMotionTimeMs(int ms);
    void SetWaferOnFinder(bool present);
    void SetSilent(bool silent);
    void SetSilentFor(const std::string &command);
    void SetErrorFor(const std::string &command);
    void SetReplyFor(const std::string &command, const std::string &reply);
    void ClearErrorsAndReplies(); // also forgets SetSilentFor
    void SetSplitReplies(bool split, int gapMs = 1500);

    // Sends bytes to the product at once, outside any answer (a robot that
    // speaks unasked, or a late echo).
    void Send(const std::string &bytes);

    // Every command line received so far.
    std::vector<ReceivedLine> Lines() const;
    std::vector<std::string> Commands() const;
    // Every byte received so far, line ends included.
    std::string Received() const;
    bool WaitForLines(std::size_t count, int timeoutMs) const;
    void ClearLines();

    // Answers queued but not yet sent.
    std::size_t PendingReplies() const;

private:
    struct Reply
    {
        Clock::time_point due;
        std::string bytes;
    };

    void OnLine(const std::string &line);
    std::string AnswerFor(const std::string &command) const;
    void ReplierLoop();

    std::unique_ptr<PtyPeer> m_peer;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::vector<ReceivedLine> m_lines;
    std::vector<Reply> m_replies;
    bool m_stopping;

    int m_motionTimeMs;
    bool m_waferOnFinder;
    bool m_silent;
    bool m_split;
    int m_splitGapMs;
    std::set<std::string> m_silentCommands;
    std::set<std::string> m_errorCommands;
    std::map<std::string, std::string> m_customReplies;

    std::thread m_replier;
};
