#pragma once

// Modbus RTU frames as the Modbus over Serial Line standard describes them,
// kept apart from the driver's code so that tests do not check it against
// itself.

#include <cstdint>
#include <vector>

namespace ModbusReference {

using Bytes = std::vector<std::uint8_t>;

// CRC-16 of the standard: register preset to all ones, each byte XORed into
// the low byte, then eight shifts right, XOR with 0xA001 whenever a one drops
// out.
inline std::uint16_t crc(const Bytes& data)
{
    unsigned reg = 0xFFFF;
    for (std::uint8_t byte : data) {
        reg ^= byte;
        for (int shift = 0; shift < 8; ++shift) {
            const bool lsb = reg & 1;
            reg >>= 1;
            if (lsb)
                reg ^= 0xA001;
        }
    }
    return static_cast<std::uint16_t>(reg);
}

// The frame with its CRC appended, low byte first.
inline Bytes withCrc(Bytes body)
{
    const std::uint16_t c = crc(body);
    body.push_back(static_cast<std::uint8_t>(c & 0xFF));
    body.push_back(static_cast<std::uint8_t>(c >> 8));
    return body;
}

inline Bytes readRequest(std::uint16_t address, std::uint16_t count)
{
    return withCrc({0x01, 0x03, std::uint8_t(address >> 8), std::uint8_t(address), std::uint8_t(count >> 8),
                    std::uint8_t(count)});
}

inline Bytes writeRequest(std::uint16_t address, std::uint16_t value)
{
    return withCrc({0x01, 0x06, std::uint8_t(address >> 8), std::uint8_t(address), std::uint8_t(value >> 8),
                    std::uint8_t(value)});
}

inline Bytes readReply(std::int16_t value)
{
    const auto v = static_cast<std::uint16_t>(value);
    return withCrc({0x01, 0x03, 0x02, std::uint8_t(v >> 8), std::uint8_t(v)});
}

}  // namespace ModbusReference
