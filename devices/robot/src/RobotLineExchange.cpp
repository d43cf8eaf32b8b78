/*
 * Sends one command line to the robot and judges the outcome from the text that comes back. Run
 * writes the framed command, then returns at once, reads once after a pause, or polls until a
 * piece matches or the time runs out. The received flag is only cleared here, so the polling wait
 * depends on its owner setting it when bytes arrive. No lock is taken and the calling thread is
 * blocked throughout, so callers must keep exchanges on one port from overlapping.
 */
#include "RobotLineExchange.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "CCommMgr.h"
#include "RobotWire.h"

namespace {

const char kLineEnd[] = "\r\n";
constexpr std::size_t kLineEndLength = 2;
// Must stay kMaxCommandLength plus the line end: 126 + 2 = 128. The frame is sent by length and
// needs no room for a terminating zero.
constexpr std::size_t kSendBufferSize = 128;
constexpr DWORD kReplyPieceSize = 128;
constexpr DWORD kDiscardSize = 256;

// The robot's reply markers.
const char kQueryMarker[] = ">";
// Starts with the query marker, so a reply that reports a wafer also counts as a valid query
// answer.
const char kWaferPresentMarker[] = ">$11";
const char kErrorMarker[] = "ERROR";

// Failure texts left in the command record.
const char kOverTimeText[] = "Cmd Over Time:";
const char kExecuteErrorText[] = "Cmd Execute Error:";
const char kArmWaferErrorText[] = "手臂有片或无片错误";
const char kFeedbackErrorText[] = "Read Feed back Err";
const char kCommandTooLongText[] = "Cmd Too Long";

// The echo wait polls in 200 ms steps and, once bytes are reported, lets the
// rest of the line arrive for another 200 ms before reading it.
constexpr int kPollStepMs = 200;
constexpr int kSettleMs = 200;

using RobotWire::kWaitNone;
using RobotWire::kWaitQueryOnce;
using RobotWire::kWaitQueryOrEcho;

bool Holds(const std::string &text, const char *marker)
{
    return text.find(marker) != std::string::npos;
}

} // namespace

bool RobotLineExchange::OpenPort(CCommMgr &comm, int port, int baud)
{
    comm.SetWorkMode(RobotWire::kWorkModeNonOverlapped, RobotWire::kReadTimeoutMs);
    // A baud of 9600 gives "9600,N,8,1".
    const std::string settings = std::to_string(baud) + RobotWire::kSettingsSuffix;
    return comm.Open(static_cast<DWORD>(port), settings.c_str());
}

std::string RobotLineExchange::Program(int number)
{
    return RobotWire::kProgramPrefix + std::to_string(number);
}

void RobotLineExchange::Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

RobotLineExchange::RobotLineExchange(CCommMgr &comm, std::atomic<bool> &received, bool &waferFlag,
                                     int queryPauseMs)
    : m_comm(comm), m_received(received), m_waferFlag(waferFlag), m_queryPauseMs(queryPauseMs)
{
}

void RobotLineExchange::DiscardPending()
{
    char scratch[kDiscardSize];
    m_comm.ReadBuf(scratch, kDiscardSize);
}

std::string RobotLineExchange::ReadPiece()
{
    char piece[kReplyPieceSize];
    const DWORD got = m_comm.ReadBuf(piece, kReplyPieceSize);
    // A closed port answers with all bits set; that is no byte count.
    if (got == 0 || got > kReplyPieceSize)
        return std::string();
    // The piece is taken as text up to its first zero byte, never past the
    // bytes actually received.
    const void *zero = std::memchr(piece, '\0', got);
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char *>(zero) - piece) : got;
    return std::string(piece, length);
}

eGlobalVariableType RobotLineExchange::Run(const std::string &command, int waitMode, int timeoutSec,
                                           std::string &reply, std::string &error)
{
    std::string failure;

    if (IsTooLong(command)) {
        // It would not fit one line of the robot's input; sending a cut line
        // could start a different program.
        failure = kCommandTooLongText;
    } else {
        char frame[kSendBufferSize];
        std::memcpy(frame, command.data(), command.size());
        std::memcpy(frame + command.size(), kLineEnd, kLineEndLength);
        m_comm.WriteBuf(frame, static_cast<DWORD>(command.size() + kLineEndLength));

        if (waitMode == kWaitNone)
            return eGlobalSuccess;

        if (waitMode == kWaitQueryOnce) {
            // Cleared before the pause, so a wafer seen by an earlier query does not linger; it
            // stays false when this read brings no wafer marker.
            m_waferFlag = false;
            Pause(m_queryPauseMs);
            m_received = false;
            const std::string piece = ReadPiece();
            m_waferFlag = Holds(piece, kWaferPresentMarker);
            if (Holds(piece, kQueryMarker))
                reply = piece;
            else
                failure = kFeedbackErrorText;
        } else {
            // Widened before multiplying, so a large number of seconds cannot overflow int.
            const long long limitMs = static_cast<long long>(timeoutSec) * 1000;
            long long elapsedMs = 0;
            for (;;) {
                if (m_received) {
                    Pause(kSettleMs);
                    // Cleared before the read: a signal raised while reading then survives for the
                    // next pass, where clearing afterwards could lose it.
                    m_received = false;
                    const std::string piece = ReadPiece();
                    // Tested before the echo, so a piece holding both is kept in reply; a plain
                    // echo ends the wait with reply untouched.
                    if (waitMode == kWaitQueryOrEcho && Holds(piece, kQueryMarker)) {
                        reply = piece;
                        break;
                    }
                    if (piece.find(command) != std::string::npos)
                        break;
                    if (Holds(piece, kErrorMarker)) {
                        failure = kArmWaferErrorText;
                        break;
                    }
                }
                // Only poll steps are counted, not the settle pauses. With a time-out of 1 s the
                // flag is checked six times with five pauses between: 1000 is not above the limit,
                // 1200 is.
                elapsedMs += kPollStepMs;
                if (elapsedMs > limitMs) {
                    error = kOverTimeText + command;
                    return eGlobalTimeOut;
                }
                Pause(kPollStepMs);
            }
        }
    }

    if (!failure.empty()) {
        // For "$1CS8" answered by ERROR this gives "$1CS8Cmd Execute Error:" and the arm text.
        // Success leaves error as it was, so an older text in the record is not wiped.
        error = command + kExecuteErrorText + failure;
        return eGlobalExecuteError;
    }
    return eGlobalSuccess;
}
