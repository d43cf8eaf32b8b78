/*
 * Builds the move frames of two serial protocols and reads their replies, without touching a port
 * or keeping state. The Modbus side guards its frames with a CRC, the 0x55 0xAA side ends what it
 * sends with a byte sum. The reply readers return an empty optional for a reply they cannot
 * accept, and strokeTarget screens a stroke before it becomes the target of a move frame.
 */
#include "CylinderFrames.h"

#include <cmath>
#include <limits>

namespace CylinderFrames {

std::uint16_t modbusCrc16(const std::uint8_t* bytes, std::size_t count)
{
    std::uint16_t crc = kCrcInitial;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // Least significant bit first, which is why the register shifts right and uses the
        // reflected polynomial.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? static_cast<std::uint16_t>((crc >> 1) ^ kCrcPolynomial)
                             : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

ModbusFixedFrame modbusMoveFrame(std::int16_t target)
{
    // Keeps the two's complement bits, so the shifts below work on an unsigned value: -2 becomes
    // 0xFFFE and goes out as FF FE.
    const auto value = static_cast<std::uint16_t>(target);
    ModbusFixedFrame frame = {kModbusSlave,
                              kFnWriteSingleRegister,
                              static_cast<std::uint8_t>(kRegTarget >> 8),
                              static_cast<std::uint8_t>(kRegTarget & 0xFF),
                              static_cast<std::uint8_t>(value >> 8),
                              static_cast<std::uint8_t>(value & 0xFF),
                              0,
                              0};
    const std::uint16_t crc = modbusCrc16(frame.data(), 6);
    // The CRC goes low byte first, the opposite of the register fields before it.
    frame[6] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[7] = static_cast<std::uint8_t>(crc >> 8);
    return frame;
}

std::optional<std::int16_t> modbusRegisterValue(const std::uint8_t* reply, std::size_t received)
{
    // Checked first, so bytes beyond what was received are never judged.
    if (received < kRegisterReplySize)
        return std::nullopt;
    if (reply[0] != kModbusSlave || reply[1] != kFnReadHoldingRegisters || reply[2] != kRegisterReplyByteCount)
        return std::nullopt;
    const std::uint16_t crc = modbusCrc16(reply, 5);
    if (reply[5] != (crc & 0xFF) || reply[6] != (crc >> 8))
        return std::nullopt;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((reply[3] << 8) | reply[4]));
}

std::uint8_t byteSum(const std::uint8_t* bytes, int length)
{
    // Wraps at 256. For kFramedQueryFrame, 03 + 01 + 04 + 00 + 22 gives its last byte, 2A.
    std::uint8_t sum = 0;
    for (int i = kChecksumFirstByte; i < length; ++i)
        sum = static_cast<std::uint8_t>(sum + bytes[i]);
    return sum;
}

FramedMoveFrame framedMoveFrame(std::int16_t target)
{
    const auto value = static_cast<std::uint16_t>(target);
    FramedMoveFrame frame = {kFrameHead0,
                             kFrameHead1,
                             kFrameKindMove,
                             kFrameUnit,
                             kMoveCode0,
                             kMoveCode1,
                             static_cast<std::uint8_t>(value & 0xFF),
                             static_cast<std::uint8_t>(value >> 8),
                             0};
    frame[kFramedMoveSize - 1] = byteSum(frame.data(), static_cast<int>(kFramedMoveSize - 1));
    return frame;
}

static std::int16_t lowFirst(const std::uint8_t* bytes)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

std::optional<FramedStatus> framedStatus(const std::uint8_t* reply, std::size_t received)
{
    if (received <= kReplyFault || reply[0] != kReplyHead0 || reply[1] != kReplyHead1)
        return std::nullopt;
    FramedStatus status;
    status.target = lowFirst(reply + kReplyFirstPosition);
    status.current = lowFirst(reply + kReplySecondPosition);
    status.fault = reply[kReplyFault];
    return status;
}

std::optional<std::int16_t> strokeTarget(double stroke)
{
    // NaN would pass the range test below, as both comparisons are false for it.
    if (!std::isfinite(stroke))
        return std::nullopt;
    const double whole = std::trunc(stroke);
    // Tests the truncated value, so 32767.9 is accepted as 32767 while 32768.0 is refused.
    if (whole < std::numeric_limits<std::int16_t>::min() || whole > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(whole);
}

}  // namespace CylinderFrames
