/*
 * Splits the byte stream of one serial line into requests for two simulated devices and sends back
 * their answers. The peer's reader hands each chunk to OnChunk, which collects bytes in m_pending,
 * cuts off whole requests, lets the matching device handle them and records them as frames.
 * Setters and queries reach the same devices from other threads, so device state, pending bytes
 * and frames are guarded by m_lock.
 */
#include "SimCylinderBus.h"

namespace {
constexpr std::uint8_t kModbusFirstByte = SimModbusSlave::kAddress;
constexpr std::uint8_t kFramedFirstByte = 0x55;
}  // namespace

SimCylinderBus::SimCylinderBus(unsigned port)
    : m_peer(port)
{
    if (m_peer.IsValid())
        m_peer.StartChunkReader([this](const std::string& chunk) { OnChunk(chunk); });
}

SimCylinderBus::~SimCylinderBus()
{
    // Stops the callback, which uses this object, before the members are destroyed.
    m_peer.StopReader();
}

void SimCylinderBus::OnChunk(const std::string& chunk)
{
    std::vector<std::uint8_t> reply;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const Clock::time_point now = Clock::now();
        // The gap is measured between chunks: a partial request followed by 150 ms of silence is
        // dropped, while one continued after exactly 100 ms is kept.
        if (!m_pending.empty() && now - m_lastByte > std::chrono::milliseconds(kFrameGapMs))
            m_pending.clear();
        m_lastByte = now;
        m_pending.insert(m_pending.end(), chunk.begin(), chunk.end());

        while (!m_pending.empty()) {
            const std::uint8_t first = m_pending[0];
            std::size_t length = 0;
            if (first == kModbusFirstByte)
                length = SimModbusSlave::RequestLength(m_pending.data(), m_pending.size());
            else if (first == kFramedFirstByte)
                length = SimFramedLift::RequestLength(m_pending.data(), m_pending.size());
            else {
                m_pending.erase(m_pending.begin());
                continue;
            }
            // Incomplete: the bytes stay for the next chunk. Leaving on 0 also keeps the loop from
            // spinning, since nothing would be erased.
            if (length == 0 || m_pending.size() < length)
                break;
            // Requests completed by the same chunk share one arrival time.
            Frame frame{now, std::vector<std::uint8_t>(m_pending.begin(), m_pending.begin() + length)};
            m_pending.erase(m_pending.begin(), m_pending.begin() + length);
            const std::vector<std::uint8_t> answer =
                first == kModbusFirstByte ? m_modbus.Handle(frame.bytes) : m_framed.Handle(frame.bytes);
            reply.insert(reply.end(), answer.begin(), answer.end());
            // Recorded even when the answer is empty, and before the reply is written, so whoever
            // has received the reply also finds the frame. The move must follow Handle, which
            // reads the bytes.
            m_frames.push_back(std::move(frame));
        }
    }
    m_framesChanged.notify_all();
    if (!reply.empty())
        m_peer.Write(reply.data(), reply.size());
}

// Call with m_lock held, and use the returned reference only while holding it.
SimCylinderMotion& SimCylinderBus::MotionOf(Device device)
{
    return device == Device::Modbus ? m_modbus.Motion() : m_framed.Motion();
}

void SimCylinderBus::SetSpeed(Device device, double unitsPerSecond)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Travel up to now is settled at the old speed first; a change to 0 then jumps to the target
    // unless the device is stalled.
    MotionOf(device).SetSpeed(unitsPerSecond);
}

void SimCylinderBus::SetStalled(Device device, bool stalled)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Time spent stalled is not made up: after 5 s stalled at 100 units per second, the release
    // does not add the 500 units.
    MotionOf(device).SetStalled(stalled);
}

void SimCylinderBus::SetPosition(Device device, std::int16_t position)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // The target is kept, so at 100 units per second a cylinder put at 1000 with target 1600
    // travels on and arrives after 6 s.
    MotionOf(device).SetPosition(position);
}

void SimCylinderBus::SetSilent(Device device, bool silent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (device == Device::Modbus)
        m_modbus.SetSilent(silent);
    else
        m_framed.SetSilent(silent);
}

void SimCylinderBus::SetCorruptReplies(Device device, bool corrupt)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (device == Device::Modbus)
        m_modbus.SetCorruptCrc(corrupt);
    else
        m_framed.SetBadHeader(corrupt);
}

void SimCylinderBus::SetTruncatedReplies(Device device, std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (device == Device::Modbus)
        m_modbus.SetTruncate(bytes);
    else
        m_framed.SetTruncate(bytes);
}

void SimCylinderBus::SetFault(std::uint8_t fault)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_framed.SetFault(fault);
}

void SimCylinderBus::SetInitDuration(int ms)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_modbus.SetInitDuration(ms);
}

std::int16_t SimCylinderBus::Position(Device device)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return MotionOf(device).Position();
}

std::int16_t SimCylinderBus::Target(Device device)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return MotionOf(device).Target();
}

std::uint16_t SimCylinderBus::ModbusRegister(std::uint16_t address)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_modbus.RegisterValue(address);
}

std::vector<SimCylinderBus::Frame> SimCylinderBus::Frames() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_frames;
}

// A half-received request in m_pending survives this and appears as a frame once completed.
void SimCylinderBus::ClearRecord()
{
    m_peer.ClearJournal();
    std::lock_guard<std::mutex> lock(m_lock);
    m_frames.clear();
}

bool SimCylinderBus::WaitForFrames(std::size_t count, int timeoutMs) const
{
    // Counts frames since the last ClearRecord, so it returns true at once if enough are already
    // there, and false on time-out. Waiting releases m_lock, which OnChunk needs to add frames.
    std::unique_lock<std::mutex> lock(m_lock);
    return m_framesChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return m_frames.size() >= count; });
}
