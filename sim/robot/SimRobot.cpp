/*
 * Answers command lines from a serial peer the way a scripted robot would. The peer's reader
 * thread hands each line to OnLine(), which records it and queues the answer with a due time; the
 * replier thread sends queued answers when they fall due. Knobs, recorded lines and the queue are
 * shared under m_lock, and m_changed wakes both the replier and WaitForLines().
 */
#include "SimRobot.h"

#include <algorithm>

#include "PtyPeer.h"

namespace {

const char kFinderUpCommand[] = "$1CS4";
const char kFinderDownCommand[] = "$1CS8";
// Length of kLineEnd without its closing zero; the two must change together.
constexpr std::size_t kLineEndLength = 2;

} // namespace

const char SimRobot::kLineEnd[] = "\r\n";
const char SimRobot::kErrorReply[] = "ERROR\r\n";
const char SimRobot::kWaferPresentReply[] = ">$11\r\n";
const char SimRobot::kWaferAbsentReply[] = ">$10\r\n";

SimRobot::SimRobot(unsigned port)
    : m_peer(new PtyPeer(port)), m_stopping(false), m_motionTimeMs(0), m_waferOnFinder(false),
      m_silent(false), m_split(false), m_splitGapMs(1500)
{
    // Runs even when the peer is invalid, so the destructor can join it in either case.
    m_replier = std::thread([this]() { ReplierLoop(); });
    if (m_peer->IsValid())
        m_peer->StartLineReader([this](const std::string &line) { OnLine(line); }, kLineEnd);
}

SimRobot::~SimRobot()
{
    // The reader goes first, so that no OnLine() call can queue an answer any more. The replier is
    // joined before m_peer and the queue are destroyed; answers not yet sent are dropped.
    m_peer->StopReader();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_replier.join();
}

bool SimRobot::IsValid() const
{
    return m_peer->IsValid();
}

unsigned SimRobot::Port() const
{
    return m_peer->Port();
}

void SimRobot::SetMotionTimeMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_motionTimeMs = std::max(0, ms);
}

void SimRobot::SetWaferOnFinder(bool present)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_waferOnFinder = present;
}

void SimRobot::SetSilent(bool silent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_silent = silent;
}

void SimRobot::SetSilentFor(const std::string &command)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_silentCommands.insert(command);
}

void SimRobot::SetErrorFor(const std::string &command)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_errorCommands.insert(command);
}

// The reply goes out exactly as given, without a line end added; an empty one sends nothing.
void SimRobot::SetReplyFor(const std::string &command, const std::string &reply)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_customReplies[command] = reply;
}

// Leaves SetSilent(), the split setting and answers already queued as they are.
void SimRobot::ClearErrorsAndReplies()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_silentCommands.clear();
    m_errorCommands.clear();
    m_customReplies.clear();
}

void SimRobot::SetSplitReplies(bool split, int gapMs)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_split = split;
    m_splitGapMs = std::max(0, gapMs);
}

void SimRobot::Send(const std::string &bytes)
{
    m_peer->Write(bytes);
}

std::vector<SimRobot::ReceivedLine> SimRobot::Lines() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_lines;
}

std::vector<std::string> SimRobot::Commands() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> commands;
    for (const ReceivedLine &entry : m_lines)
        commands.push_back(entry.line);
    return commands;
}

std::string SimRobot::Received() const
{
    return m_peer->Received();
}

bool SimRobot::WaitForLines(std::size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_lock);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&]() { return m_lines.size() >= count; });
}

void SimRobot::ClearLines()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lines.clear();
}

// The halves of a split answer count separately, and a reply being written is no longer counted.
std::size_t SimRobot::PendingReplies() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_replies.size();
}

// Needs m_lock held. The order decides: an error mark wins over a custom reply, and that over the
// finder checks.
std::string SimRobot::AnswerFor(const std::string &command) const
{
    if (m_errorCommands.count(command))
        return kErrorReply;
    const auto custom = m_customReplies.find(command);
    if (custom != m_customReplies.end())
        return custom->second;
    if (command == kFinderUpCommand || command == kFinderDownCommand)
        return m_waferOnFinder ? kWaferPresentReply : kWaferAbsentReply;
    return command + kLineEnd;
}

void SimRobot::OnLine(const std::string &line)
{
    const Clock::time_point now = Clock::now();
    std::string command = line;
    if (command.size() >= kLineEndLength && command.compare(command.size() - kLineEndLength, kLineEndLength, kLineEnd) == 0)
        command.resize(command.size() - kLineEndLength);

    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lines.push_back({command, now});
        if (!m_silent && !m_silentCommands.count(command)) {
            const std::string answer = AnswerFor(command);
            const Clock::time_point due = now + std::chrono::milliseconds(m_motionTimeMs);
            // With a motion time of 50 ms and a gap of 1500 ms, "ERROR\r\n" (7 bytes) is queued as
            // "ERR" due after 50 ms and the other 4 bytes due after 1550 ms.
            if (m_split && answer.size() > 1) {
                const std::size_t half = answer.size() / 2;
                m_replies.push_back({due, answer.substr(0, half)});
                m_replies.push_back({due + std::chrono::milliseconds(m_splitGapMs), answer.substr(half)});
            } else if (!answer.empty()) {
                m_replies.push_back({due, answer});
            }
        }
    }
    m_changed.notify_all();
}

void SimRobot::ReplierLoop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_stopping) {
        if (m_replies.empty()) {
            m_changed.wait(lock);
            continue;
        }
        // Among equal due times min_element picks the first, so those answers leave in the order
        // they were queued, as do the halves of a split with gap 0. The search is repeated after a
        // wait, since an earlier answer may have come in.
        auto next = std::min_element(m_replies.begin(), m_replies.end(),
                                     [](const Reply &a, const Reply &b) { return a.due < b.due; });
        // wait_until holds on to the time it is given, and a line arriving
        // meanwhile may grow m_replies and move every reply elsewhere: it
        // waits on a copy.
        const Clock::time_point due = next->due;
        if (Clock::now() < due) {
            m_changed.wait_until(lock, due);
            continue;
        }
        const std::string bytes = next->bytes;
        m_replies.erase(next);
        // Write can block until it gives up on a full buffer; with the lock held, OnLine() and the
        // knobs would wait for it.
        lock.unlock();
        m_peer->Write(bytes);
        lock.lock();
    }
}
