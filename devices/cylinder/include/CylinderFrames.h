#pragma once

// Everything the cylinder driver puts on or takes off the wire: the Modbus RTU
// frames of the four separation cylinders (one slave, address 1), the 0x55 0xAA
// frames of the two platform lifts, their checksums and the reading of replies.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace CylinderFrames {

// ---- Modbus RTU (cylinders 2 to 5) ----------------------------------------
constexpr std::uint8_t kModbusSlave = 0x01;
constexpr std::uint8_t kFnReadHoldingRegisters = 0x03;
constexpr std::uint8_t kFnWriteSingleRegister = 0x06;
constexpr std::uint8_t kFnWriteMultipleRegisters = 0x10;

constexpr std::uint16_t kRegParameterBlock = 0x1600;
constexpr std::uint16_t kParameterBlockCount = 6;
constexpr std::uint16_t kRegInitCommand = 0x0100;
constexpr std::uint16_t kRegTarget = 0x0103;
constexpr std::uint16_t kRegInitState = 0x0200;
constexpr std::uint16_t kRegPosition = 0x0202;

constexpr std::uint16_t kInitCommandStart = 0x0001;
// Initialisation state register: 0 while the cylinder is still initialising.
constexpr std::int16_t kInitStateBusy = 0;

constexpr std::uint16_t kCrcInitial = 0xFFFF;
constexpr std::uint16_t kCrcPolynomial = 0xA001;  // 0x8005 reflected

using ModbusFixedFrame = std::array<std::uint8_t, 8>;

// Fixed frames carry their CRC as constants (low byte first).
constexpr std::array<std::uint8_t, 21> kParameterBlockFrame = {
    0x01, 0x10, 0x16, 0x00, 0x00, 0x06, 0x0C, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x30, 0xE4, 0xA7};
constexpr ModbusFixedFrame kInitialiseFrame = {0x01, 0x06, 0x01, 0x00, 0x00, 0x01, 0x49, 0xF6};
constexpr ModbusFixedFrame kInitStateQueryFrame = {0x01, 0x03, 0x02, 0x00, 0x00, 0x01, 0x85, 0xB2};
constexpr ModbusFixedFrame kPositionQueryFrame = {0x01, 0x03, 0x02, 0x02, 0x00, 0x01, 0x24, 0x72};

// A one-register read reply: slave, function, byte count 2, value (big-endian), CRC.
constexpr std::size_t kRegisterReplySize = 7;
constexpr std::uint8_t kRegisterReplyByteCount = 2;
// Receive area for Modbus replies (a reply to function 6 is an 8-byte echo).
constexpr std::size_t kModbusReadSize = 8;

// Modbus CRC-16 over count bytes.
std::uint16_t modbusCrc16(const std::uint8_t* bytes, std::size_t count);

// Move frame: register 0x0103 := target, CRC computed.
ModbusFixedFrame modbusMoveFrame(std::int16_t target);

// The value of a one-register read reply, or nothing when the reply is short,
// is not a read reply of slave 1 or its CRC is wrong.
std::optional<std::int16_t> modbusRegisterValue(const std::uint8_t* reply, std::size_t received);

// ---- Framed protocol (cylinders 0 and 1) ----------------------------------
constexpr std::uint8_t kFrameHead0 = 0x55;
constexpr std::uint8_t kFrameHead1 = 0xAA;
// Replies come with the header bytes swapped.
constexpr std::uint8_t kReplyHead0 = 0xAA;
constexpr std::uint8_t kReplyHead1 = 0x55;
constexpr std::uint8_t kFrameKindMove = 0x04;
constexpr std::uint8_t kFrameKindQuery = 0x03;
constexpr std::uint8_t kFrameUnit = 0x01;
constexpr std::uint8_t kMoveCode0 = 0x21;
constexpr std::uint8_t kMoveCode1 = 0x37;
constexpr std::uint8_t kQueryCode0 = 0x04;
constexpr std::uint8_t kQueryCode1 = 0x00;
constexpr std::uint8_t kQueryCode2 = 0x22;
// The checksum covers the bytes from this index up to the one before it.
constexpr int kChecksumFirstByte = 2;

constexpr std::size_t kFramedMoveSize = 9;
using FramedMoveFrame = std::array<std::uint8_t, kFramedMoveSize>;
constexpr std::array<std::uint8_t, 8> kFramedQueryFrame = {
    kFrameHead0, kFrameHead1, kFrameKindQuery, kFrameUnit, kQueryCode0, kQueryCode1, kQueryCode2, 0x2A};

// Reply layout: two signed 16-bit positions low byte first, and the fault byte.
constexpr std::size_t kReplyFirstPosition = 7;
constexpr std::size_t kReplySecondPosition = 9;
constexpr std::size_t kReplyFault = 15;
constexpr std::size_t kFramedReadSize = 22;

// 8-bit sum of bytes[2] .. bytes[length - 1].
std::uint8_t byteSum(const std::uint8_t* bytes, int length);

FramedMoveFrame framedMoveFrame(std::int16_t target);

struct FramedStatus {
    std::int16_t target = 0;   // first position value: where the lift is going
    std::int16_t current = 0;  // second position value: where it is
    std::uint8_t fault = 0;
};

// The status in a reply, or nothing when the reply does not begin AA 55 or
// ends before the fault byte.
std::optional<FramedStatus> framedStatus(const std::uint8_t* reply, std::size_t received);

// ---- Strokes ----------------------------------------------------------------
// The stroke truncated toward zero, or nothing when it is not finite or does
// not fit a signed 16-bit value (wrapping it would drive the cylinder to an
// unrelated position).
std::optional<std::int16_t> strokeTarget(double stroke);

}  // namespace CylinderFrames
