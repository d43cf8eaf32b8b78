#pragma once

// The one Modbus RTU slave (address 1) that the four separation cylinders all
// address: holding registers, the initialisation started by register 0x0100,
// the state in 0x0200, the target in 0x0103 and the position in 0x0202.
// Written from the Modbus standard, independently of the driver's code, so a
// fault in one is not mirrored by the other. Not locked: the bus serialises.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "SimCylinderMotion.h"

class SimModbusSlave
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::uint8_t kAddress = 0x01;
    static constexpr std::uint16_t kRegInitCommand = 0x0100;
    static constexpr std::uint16_t kRegTarget = 0x0103;
    static constexpr std::uint16_t kRegInitState = 0x0200;
    static constexpr std::uint16_t kRegPosition = 0x0202;

    // Length of the request that starts with these bytes, 0 while unknown.
    static std::size_t RequestLength(const std::uint8_t* bytes, std::size_t available);
    static std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t count);

    // The reply to one whole request (empty: no reply).
    std::vector<std::uint8_t> Handle(const std::vector<std::uint8_t>& request);

    // How long the initialisation takes after the initialise command;
    // negative: it never finishes. Default 1000 ms.
    void SetInitDuration(int ms) { m_initMs = ms; }
    void SetSilent(bool silent) { m_silent = silent; }
    // Replies carry a wrong CRC.
    void SetCorruptCrc(bool corrupt) { m_corruptCrc = corrupt; }
    // Replies are cut after this many bytes (0: whole).
    void SetTruncate(std::size_t bytes) { m_truncate = bytes; }

    SimCylinderMotion& Motion() { return m_motion; }
    std::uint16_t RegisterValue(std::uint16_t address);

private:
    std::vector<std::uint8_t> Reply(std::vector<std::uint8_t> body);
    std::vector<std::uint8_t> Exception(std::uint8_t function, std::uint8_t code);
    void Write(std::uint16_t address, std::uint16_t value);

    std::map<std::uint16_t, std::uint16_t> m_registers;
    SimCylinderMotion m_motion;
    bool m_initStarted = false;
    Clock::time_point m_initStart;
    int m_initMs = 1000;
    bool m_silent = false;
    bool m_corruptCrc = false;
    std::size_t m_truncate = 0;
};
