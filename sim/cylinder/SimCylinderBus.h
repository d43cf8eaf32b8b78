#pragma once

// The machine's electric-cylinder line, simulated on one pseudo-terminal linked
// as COMn: the Modbus RTU slave 1 that cylinders 2 to 5 all address and the
// framed-protocol device that cylinders 0 and 1 both address, told apart by
// the first byte of each request (0x01 Modbus, 0x55 framed; any other byte is
// dropped). Each device holds a position that travels toward its last target.
//
//     SimCylinderBus bus(1);                  // "\\.\COM1" now reaches the bus
//     bus.SetSpeed(SimCylinderBus::Device::Modbus, 0);   // moves arrive at once
//     TransformerExport cylinders;
//     cylinders.TransformerAbsMove(TransformerExport::LeftTop, 1600);
//     bus.Frames();                           // what the driver sent, timed
//
// Knobs may be turned at any time from any thread. Defaults: every move
// arrives at once, the initialisation finishes 1000 ms after the initialise
// command, no fault, whole and correct replies.
//
// A request left incomplete for kFrameGapMs is dropped, as a Modbus slave
// drops a frame interrupted by a silent interval.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "PtyPeer.h"
#include "SimFramedLift.h"
#include "SimModbusSlave.h"

class SimCylinderBus
{
public:
    using Clock = PtyPeer::Clock;
    enum class Device { Modbus, Framed };

    struct Frame {
        Clock::time_point at;  // arrival of its last byte
        std::vector<std::uint8_t> bytes;
    };

    static constexpr int kFrameGapMs = 100;

    explicit SimCylinderBus(unsigned port = 1);
    ~SimCylinderBus();
    SimCylinderBus(const SimCylinderBus&) = delete;
    SimCylinderBus& operator=(const SimCylinderBus&) = delete;

    bool IsValid() const { return m_peer.IsValid(); }
    unsigned Port() const { return m_peer.Port(); }

    // Travel speed in stroke units per second; 0 arrives at once.
    void SetSpeed(Device device, double unitsPerSecond);
    // A stalled cylinder stays where it is whatever its target.
    void SetStalled(Device device, bool stalled);
    void SetPosition(Device device, std::int16_t position);
    // No reply at all.
    void SetSilent(Device device, bool silent);
    // Modbus replies with a wrong CRC; framed replies with a wrong header byte.
    void SetCorruptReplies(Device device, bool corrupt);
    // Replies cut after this many bytes (0: whole).
    void SetTruncatedReplies(Device device, std::size_t bytes);
    // The fault byte of the framed device's replies.
    void SetFault(std::uint8_t fault);
    // Time from the initialise command until the state register reads 1;
    // negative: never.
    void SetInitDuration(int ms);

    std::int16_t Position(Device device);
    std::int16_t Target(Device device);
    std::uint16_t ModbusRegister(std::uint16_t address);

    // Whole requests received, in order.
    std::vector<Frame> Frames() const;
    // Every byte received, whole request or not.
    std::size_t ReceivedCount() const { return m_peer.ReceivedCount(); }
    void ClearRecord();
    bool WaitForFrames(std::size_t count, int timeoutMs) const;

private:
    void OnChunk(const std::string& chunk);
    SimCylinderMotion& MotionOf(Device device);

    mutable std::mutex m_lock;
    mutable std::condition_variable m_framesChanged;
    SimModbusSlave m_modbus;
    SimFramedLift m_framed;
    std::vector<std::uint8_t> m_pending;
    Clock::time_point m_lastByte;
    std::vector<Frame> m_frames;
    PtyPeer m_peer;
};
