/*
 * Builds complete expected frames, checksum included, without using the driver's own encoding. The
 * Modbus builders rely on ModbusReference and the framed ones on framedWithSum; framesOf reduces
 * what the simulated bus recorded to plain bytes, so that countOf can count exact matches. No
 * state is kept, so the helpers can be called in any order.
 */
#pragma once

// What the cylinder tests share: the frames the driver must send, worked out
// from the protocols, and short pauses so that poll counts can be checked
// without sitting through the real ones.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "CylinderShortTiming.h"
#include "ModbusReference.h"
#include "SimCylinderBus.h"
#include "TransformerExport.h"

namespace CylinderTest {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// Writes six registers from 0x1600: twelve data bytes, all zero but the last.
inline Bytes parameterBlock()
{
    return ModbusReference::withCrc(
        {0x01, 0x10, 0x16, 0x00, 0x00, 0x06, 0x0C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x30});
}
inline Bytes initialise() { return ModbusReference::writeRequest(0x0100, 1); }
inline Bytes stateQuery() { return ModbusReference::readRequest(0x0200, 1); }
inline Bytes positionQuery() { return ModbusReference::readRequest(0x0202, 1); }
inline Bytes modbusMove(std::int16_t target) { return ModbusReference::writeRequest(0x0103, std::uint16_t(target)); }

// Sums from index 2, leaving out the 0x55 0xAA header, and wraps at 256. For framedQuery that is 3
// + 1 + 4 + 0 + 0x22 = 0x2A.
inline Bytes framedWithSum(Bytes body)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < body.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + body[i]);
    body.push_back(sum);
    return body;
}
inline Bytes framedQuery() { return framedWithSum({0x55, 0xAA, 0x03, 0x01, 0x04, 0x00, 0x22}); }
// The low byte goes first, so a target of -2 is sent as 0xFE 0xFF.
inline Bytes framedMove(std::int16_t target)
{
    const auto v = static_cast<std::uint16_t>(target);
    return framedWithSum({0x55, 0xAA, 0x04, 0x01, 0x21, 0x37, std::uint8_t(v & 0xFF), std::uint8_t(v >> 8)});
}

inline std::vector<Bytes> framesOf(const SimCylinderBus& bus)
{
    std::vector<Bytes> out;
    for (const auto& f : bus.Frames())
        out.push_back(f.bytes);
    return out;
}

inline long countOf(const std::vector<Bytes>& frames, const Bytes& frame)
{
    return static_cast<long>(std::count(frames.begin(), frames.end(), frame));
}

inline long msSince(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

inline long msBetween(Clock::time_point a, Clock::time_point b)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

}  // namespace CylinderTest
