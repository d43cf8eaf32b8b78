#pragma once

// libmodbus as an independent Modbus RTU slave 1 behind "\\.\COMn", to check
// the cylinder driver against a Modbus implementation that is not ours.
//
// libmodbus opens a serial device by name, so it gets the slave of a second
// pseudo-terminal, and a relay copies bytes between the two masters:
//
//     driver -> COMn (pty A) -> relay -> pty B -> libmodbus
//
// The slave serves holding registers 0x0000 to 0x1605. Like the separation
// cylinders, writing 1 to 0x0100 starts an initialisation that sets 0x0200 to
// 1 after SetInitDuration, and 0x0202 (position) travels toward 0x0103
// (target) at SetSpeed units per second (0: at once). libmodbus checks every
// request's CRC and drops a bad one.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "PtyPeer.h"
#include "SimCylinderMotion.h"

struct _modbus;
struct _modbus_mapping_t;

class ModbusRtuPeer
{
public:
    static constexpr std::uint16_t kRegInitCommand = 0x0100;
    static constexpr std::uint16_t kRegTarget = 0x0103;
    static constexpr std::uint16_t kRegInitState = 0x0200;
    static constexpr std::uint16_t kRegPosition = 0x0202;
    static constexpr int kRegisterCount = 0x1606;
    static constexpr unsigned kRelayPortOffset = 500;

    // relayPort names the link of pty B (never opened by the driver);
    // 0 picks port + kRelayPortOffset.
    explicit ModbusRtuPeer(unsigned port = 1, unsigned relayPort = 0);
    ~ModbusRtuPeer();
    ModbusRtuPeer(const ModbusRtuPeer&) = delete;
    ModbusRtuPeer& operator=(const ModbusRtuPeer&) = delete;

    // libmodbus connected and serving.
    bool IsValid() const { return m_running; }

    void SetSpeed(double unitsPerSecond);
    void SetInitDuration(int ms);
    void SetPosition(std::int16_t position);
    std::uint16_t Register(std::uint16_t address);
    // Requests libmodbus has answered.
    int RequestCount() const { return m_requests; }
    // Bytes the driver sent.
    std::size_t ReceivedCount() const { return m_productSide.ReceivedCount(); }

private:
    using Clock = std::chrono::steady_clock;
    void Serve();
    void Advance();

    PtyPeer m_productSide;
    PtyPeer m_modbusSide;
    _modbus* m_ctx = nullptr;
    _modbus_mapping_t* m_map = nullptr;
    std::mutex m_lock;
    SimCylinderMotion m_motion;
    int m_initMs = 0;
    bool m_initStarted = false;
    Clock::time_point m_initStart;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
