/*
 * Initialises and moves six cylinders over serial ports, one blocking exchange at a time. A move
 * or initialisation holds m_mutex throughout, opens the cylinder's port through the shared m_comm,
 * writes frames from CylinderFrames and polls until the reply shows the wanted state or the polls
 * run out. Two positions use the framed protocol in CommonOperator, the other four use Modbus in
 * ModbusMove. All cylinders begin on the same default port, so separate ports must be assigned
 * before the first exchange. The private helpers take no lock and rely on their caller holding it.
 */
#include "TransformerExport.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "CylinderFrames.h"

namespace {

constexpr int kCylinderCount = 6;
constexpr int kMinPortNumber = 1;
constexpr int kMaxPortNumber = 1024;
constexpr char kSettingsSuffix[] = ",N,8,1";
constexpr int kSynchronousMode = 0;

const TransformerExport::TransformerPos kModbusCylinders[] = {
    TransformerExport::LeftTop, TransformerExport::RightTop,
    TransformerExport::LeftBottom, TransformerExport::RightBottom};

bool isPortNumber(int portNumber)
{
    return portNumber >= kMinPortNumber && portNumber <= kMaxPortNumber;
}

void pause(unsigned ms)
{
    // Zero skips the sleep, so a Timing of zeros runs the exchanges without these pauses.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

TransformerExport::TransformerExport()
    : m_baudRate(kBaudRate)
{
    std::fill(std::begin(m_commNum), std::end(m_commNum), kDefaultCommNum);
}

TransformerExport::~TransformerExport() = default;

bool TransformerExport::SetCommPort(int portNumber)
{
    if (!isPortNumber(portNumber))
        return false;
    // Waits for a running move or initialisation to end, so a port number cannot change in the
    // middle of an exchange.
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fill(std::begin(m_commNum), std::end(m_commNum), portNumber);
    return true;
}

bool TransformerExport::SetCommPort(TransformerPos pos, int portNumber)
{
    const int index = static_cast<int>(pos);
    if (index < 0 || index >= kCylinderCount || !isPortNumber(portNumber))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commNum[index] = portNumber;
    return true;
}

void TransformerExport::SetTiming(const Timing& timing)
{
    // The new pauses apply from the next call, because a running one holds the mutex until it
    // returns.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timing = timing;
}

// Takes no lock, because its callers already hold m_mutex, which one thread must not lock twice. A
// position outside 0 to 5 gives -1, which callers test as "no port".
int TransformerExport::GetCommNum(TransformerPos pos) const
{
    const int index = static_cast<int>(pos);
    if (index < 0 || index >= kCylinderCount)
        return -1;
    return m_commNum[index];
}

std::uint16_t TransformerExport::CRC16_MudBus(const unsigned char* bytes, unsigned char count)
{
    return CylinderFrames::modbusCrc16(bytes, count);
}

unsigned char TransformerExport::GetCheckSum(const unsigned char* bytes, int length)
{
    return CylinderFrames::byteSum(bytes, length);
}

bool TransformerExport::OpenPortOf(TransformerPos pos)
{
    const int port = GetCommNum(pos);
    if (port < 0)
        return false;
    const std::string settings = std::to_string(m_baudRate) + kSettingsSuffix;
    // The work mode belongs to the closed port and must be chosen again
    // before every opening; the opening also empties both queues.
    m_comm.SetWorkMode(kSynchronousMode, kReadTimeoutMs);
    return m_comm.Open(static_cast<DWORD>(port), settings.c_str());
}

bool TransformerExport::WriteFrame(const unsigned char* bytes, std::size_t count)
{
    return m_comm.WriteBuf(bytes, static_cast<DWORD>(count)) == count;
}

std::size_t TransformerExport::ReadReply(unsigned char* buffer, std::size_t size)
{
    // Clears what an earlier reply left, since the polling loops reuse one buffer.
    std::memset(buffer, 0, size);
    const DWORD got = m_comm.ReadBuf(reinterpret_cast<char*>(buffer), static_cast<DWORD>(size));
    // A closed port answers with all bits set: nothing was received.
    return got <= size ? static_cast<std::size_t>(got) : 0;
}

bool TransformerExport::InitDahuanTransformer()
{
    std::lock_guard<std::mutex> lock(m_mutex);

    // Each step runs over all four cylinders before the next begins, so they share one settling
    // pause instead of waiting 10 seconds each.
    for (TransformerPos pos : kModbusCylinders) {
        if (!OpenPortOf(pos))
            return false;
        WriteFrame(CylinderFrames::kParameterBlockFrame.data(), CylinderFrames::kParameterBlockFrame.size());
    }
    for (TransformerPos pos : kModbusCylinders) {
        // One m_comm serves all cylinders, so the port must be chosen again before each cylinder's
        // frame.
        OpenPortOf(pos);
        WriteFrame(CylinderFrames::kInitialiseFrame.data(), CylinderFrames::kInitialiseFrame.size());
    }
    // The cylinders home after the initialise command; asking earlier only
    // yields "not finished".
    pause(m_timing.initSettleMs);
    for (TransformerPos pos : kModbusCylinders) {
        OpenPortOf(pos);
        if (!QueryOneIsReturn(GetCommNum(pos)))
            return false;
    }
    return true;
}

bool TransformerExport::QueryOneIsReturn(int /*portNumber: every frame goes to slave 1 on the open port*/)
{
    std::array<unsigned char, CylinderFrames::kModbusReadSize> reply{};
    // With the default pauses each busy round takes about 4 seconds, so ten attempts give a
    // cylinder roughly 40 seconds beyond the settling pause.
    for (int attempt = 0; attempt < kInitStateAttempts; ++attempt) {
        WriteFrame(CylinderFrames::kInitStateQueryFrame.data(), CylinderFrames::kInitStateQueryFrame.size());
        pause(m_timing.stateReplyWaitMs);
        const std::size_t got = ReadReply(reply.data(), reply.size());
        const auto state = CylinderFrames::modbusRegisterValue(reply.data(), got);
        // A cylinder that does not answer properly will not finish either.
        if (!state)
            return false;
        // Any value other than 0 ends the wait as a success.
        if (*state != CylinderFrames::kInitStateBusy)
            return true;
        pause(m_timing.stateRetryMs);
    }
    return false;
}

bool TransformerExport::TransformerAbsMove(TransformerPos pos, double stroke)
{
    std::lock_guard<std::mutex> lock(m_mutex);

    if (GetCommNum(pos) < 0)
        return false;
    // Converted before the port is opened, so a stroke out of range sends nothing; 12.9 becomes
    // 12.
    const auto target = CylinderFrames::strokeTarget(stroke);
    if (!target)
        return false;

    OpenPortOf(pos);
    if (pos == ZazozarevPT || pos == SaparatePT)
        return CommonOperator(*target);
    return ModbusMove(*target);
}

bool TransformerExport::ModbusMove(std::int16_t target)
{
    const auto move = CylinderFrames::modbusMoveFrame(target);
    WriteFrame(move.data(), move.size());

    std::array<unsigned char, CylinderFrames::kModbusReadSize> reply{};
    // The slave echoes the move frame; left unread, it would make every
    // position poll read the answer to the one before.
    ReadReply(reply.data(), reply.size());

    for (int poll = 0; poll < kPositionPolls; ++poll) {
        WriteFrame(CylinderFrames::kPositionQueryFrame.data(), CylinderFrames::kPositionQueryFrame.size());
        const std::size_t got = ReadReply(reply.data(), reply.size());
        const auto position = CylinderFrames::modbusRegisterValue(reply.data(), got);
        // An unreadable reply only uses up a poll. With the tolerance of 5, a target of 1000
        // counts as reached from 995 to 1005.
        if (position && std::abs(int(*position) - int(target)) <= kModbusArrivalTolerance)
            return true;
        // Thirty rounds of one second by default allow a move about 30 seconds, plus the time
        // spent reading.
        pause(m_timing.positionRetryMs);
    }
    return false;
}

bool TransformerExport::CommonOperator(std::int16_t target)
{
    const auto move = CylinderFrames::framedMoveFrame(target);
    if (!WriteFrame(move.data(), move.size()))
        return false;

    std::array<unsigned char, CylinderFrames::kFramedReadSize> reply{};
    pause(m_timing.framedMoveReplyMs);
    // The answer to the move is taken off the line and dropped, so that the first poll can read
    // its own status.
    ReadReply(reply.data(), reply.size());

    for (int poll = 0; poll < kFramedPolls; ++poll) {
        WriteFrame(CylinderFrames::kFramedQueryFrame.data(), CylinderFrames::kFramedQueryFrame.size());
        pause(m_timing.framedQueryReplyMs);
        const std::size_t got = ReadReply(reply.data(), reply.size());
        if (const auto status = CylinderFrames::framedStatus(reply.data(), got)) {
            // The lift reports its target and where it is; a fault counts only
            // while it has not arrived.
            if (std::abs(int(status->target) - int(status->current)) <= kFramedArrivalTolerance)
                return true;
            if (status->fault != 0)
                return false;
        }
        // Also reached after an unreadable reply. By default a round pauses 200 + 250 ms, so
        // twenty rounds last about 9 seconds.
        pause(m_timing.framedRetryMs);
    }
    return false;
}
