// Frame building and reply checks of the cylinder driver, against values
// worked out here from the Modbus standard and the lift protocol.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CylinderFrames.h"
#include "ModbusReference.h"

using Bytes = std::vector<std::uint8_t>;

// Fixed and built frames of any container type become vectors here, so that a comparison with a
// reference frame covers the length as well as the bytes.
template <typename Frame>
static Bytes bytesOf(const Frame& frame)
{
    return Bytes(frame.begin(), frame.end());
}

// 0x4B37 is the published check value of the Modbus CRC for the text "123456789". The reference is
// held to it first, so the loop below can lean on the reference for other data. That data includes
// an empty buffer, whose pointer may be null, and 300 bytes, more than an 8-bit counter can hold.
TEST(CylinderFrames, CrcMatchesTheStandard)
{
    const std::string check = "123456789";
    EXPECT_EQ(ModbusReference::crc(Bytes(check.begin(), check.end())), 0x4B37);
    EXPECT_EQ(CylinderFrames::modbusCrc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x4B37);
    for (const Bytes& data : {Bytes{}, Bytes{0x01}, Bytes{0x01, 0x03, 0x02, 0x00, 0x00}, Bytes(300, 0xA5)})
        EXPECT_EQ(CylinderFrames::modbusCrc16(data.data(), data.size()), ModbusReference::crc(data));
}

TEST(CylinderFrames, FixedFramesCarryTheirCrc)
{
    const std::vector<Bytes> frames = {bytesOf(CylinderFrames::kParameterBlockFrame),
                                       bytesOf(CylinderFrames::kInitialiseFrame),
                                       bytesOf(CylinderFrames::kInitStateQueryFrame),
                                       bytesOf(CylinderFrames::kPositionQueryFrame)};
    // Drops the two CRC bytes at the end and has the reference add them again. This only proves
    // that body and CRC belong together, which is why three of the frames are also compared with
    // complete reference requests below.
    for (const Bytes& frame : frames) {
        const Bytes body(frame.begin(), frame.end() - 2);
        EXPECT_EQ(frame, ModbusReference::withCrc(body));
    }
    EXPECT_EQ(bytesOf(CylinderFrames::kInitStateQueryFrame), ModbusReference::readRequest(0x0200, 1));
    EXPECT_EQ(bytesOf(CylinderFrames::kPositionQueryFrame), ModbusReference::readRequest(0x0202, 1));
    EXPECT_EQ(bytesOf(CylinderFrames::kInitialiseFrame), ModbusReference::writeRequest(0x0100, 1));
}

TEST(CylinderFrames, MoveFrames)
{
    // hi and lo are the two's complement halves of the target: 1600 is 0x0640, so 0x06 and 0x40,
    // and -1 gives 0xFF twice. The last two rows are the ends of the 16-bit range.
    struct Case { std::int16_t target; std::uint8_t hi, lo; };
    const Case cases[] = {{0, 0x00, 0x00}, {1600, 0x06, 0x40}, {1500, 0x05, 0xDC}, {-1, 0xFF, 0xFF},
                          {0x1170, 0x11, 0x70}, {32767, 0x7F, 0xFF}, {-32768, 0x80, 0x00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(bytesOf(CylinderFrames::modbusMoveFrame(c.target)),
                  ModbusReference::withCrc({0x01, 0x06, 0x01, 0x03, c.hi, c.lo}));
        // The framed protocol takes the low byte first, the reverse of the Modbus frame above.
        Bytes framed = {0x55, 0xAA, 0x04, 0x01, 0x21, 0x37, c.lo, c.hi};
        std::uint8_t sum = 0;
        // The sum skips the two header bytes and keeps only the low 8 bits. For 1600 it is
        // 04+01+21+37+40+06 = A3 in hex; for -1 the total 0x25B is cut to 0x5B.
        for (std::size_t i = 2; i < framed.size(); ++i)
            sum = static_cast<std::uint8_t>(sum + framed[i]);
        framed.push_back(sum);
        EXPECT_EQ(bytesOf(CylinderFrames::framedMoveFrame(c.target)), framed);
    }
    // Written out in full, so that a mistake shared by the driver and the expectations built above
    // would still show.
    EXPECT_EQ(bytesOf(CylinderFrames::modbusMoveFrame(0)), (Bytes{0x01, 0x06, 0x01, 0x03, 0x00, 0x00, 0x78, 0x36}));
    EXPECT_EQ(bytesOf(CylinderFrames::framedMoveFrame(1600)),
              (Bytes{0x55, 0xAA, 0x04, 0x01, 0x21, 0x37, 0x40, 0x06, 0xA3}));
    EXPECT_EQ(CylinderFrames::kFramedQueryFrame.back(),
              CylinderFrames::byteSum(CylinderFrames::kFramedQueryFrame.data(), 7));
}

// The fraction is cut towards zero before the range counts: 32767.9 still fits as 32767 and
// -32768.9 as -32768, while 32768.0 and -32769.0 are refused. 70000 must not wrap, as its low 16
// bits would pass for a stroke of 4464.
TEST(CylinderFrames, StrokeTargets)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { double stroke; bool accepted; std::int16_t target; };
    const Case cases[] = {{0.0, true, 0},          {1600.9, true, 1600},      {-1.0, true, -1},
                          {-1.9, true, -1},        {32767.9, true, 32767},    {-32768.9, true, -32768},
                          {32768.0, false, 0},     {-32769.0, false, 0},      {70000.0, false, 0},
                          {std::nan(""), false, 0}, {inf, false, 0},          {-inf, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stroke);
        const auto target = CylinderFrames::strokeTarget(c.stroke);
        // ASSERT leaves the test on a mismatch, so the dereference below is not reached with an
        // empty result.
        ASSERT_EQ(target.has_value(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(*target, c.target);
        }
    }
}

TEST(CylinderFrames, ModbusRegisterReplies)
{
    // The register value stands high byte first after the byte count: 0x063B is 1595.
    const Bytes good = ModbusReference::withCrc({0x01, 0x03, 0x02, 0x06, 0x3B});
    struct Case { const char* what; Bytes reply; bool used; std::int16_t value; };
    // Flips one bit of the last CRC byte only; the value bytes stay good, so nothing but the CRC
    // can give the reply away.
    Bytes badCrc = good;
    badCrc[6] ^= 0x01;
    const Case cases[] = {
        {"whole", good, true, 1595},
        {"negative", ModbusReference::withCrc({0x01, 0x03, 0x02, 0xFF, 0xFE}), true, -2},
        {"state 0", {0x01, 0x03, 0x02, 0x00, 0x00, 0xB8, 0x44}, true, 0},
        {"state 1", {0x01, 0x03, 0x02, 0x00, 0x01, 0x79, 0x84}, true, 1},
        {"short", Bytes(good.begin(), good.end() - 1), false, 0},
        {"bad crc", badCrc, false, 0},
        {"other slave", ModbusReference::withCrc({0x02, 0x03, 0x02, 0x06, 0x3B}), false, 0},
        {"write echo", ModbusReference::withCrc({0x01, 0x06, 0x01, 0x03, 0x06, 0x40}), false, 0},
        {"exception", ModbusReference::withCrc({0x01, 0x83, 0x02}), false, 0},
        {"nothing", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Eight bytes hold the longest reply of the table, the write echo; a longer case needs a
        // larger buffer. The real length is passed separately, so the zero padding is not part of
        // the reply.
        Bytes buffer(8, 0);
        std::copy(c.reply.begin(), c.reply.end(), buffer.begin());
        const auto value = CylinderFrames::modbusRegisterValue(buffer.data(), c.reply.size());
        ASSERT_EQ(value.has_value(), c.used);
        if (c.used) {
            EXPECT_EQ(*value, c.value);
        }
    }
}

TEST(CylinderFrames, FramedStatusReplies)
{
    // Target and current position are signed and low byte first, at bytes 7 and 9; the fault is
    // byte 15.
    Bytes reply(17, 0);
    reply[0] = 0xAA;
    reply[1] = 0x55;
    reply[7] = 0x40;  // 1600
    reply[8] = 0x06;
    reply[9] = 0xFE;  // -2
    reply[10] = 0xFF;
    reply[15] = 0x07;
    auto status = CylinderFrames::framedStatus(reply.data(), reply.size());
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->target, 1600);
    EXPECT_EQ(status->current, -2);
    EXPECT_EQ(status->fault, 0x07);

    // Sixteen bytes are the least that hold byte 15, so the reply may lose its last byte but not
    // the one before.
    EXPECT_TRUE(CylinderFrames::framedStatus(reply.data(), 16).has_value());
    EXPECT_FALSE(CylinderFrames::framedStatus(reply.data(), 15).has_value()) << "ends before the fault byte";
    reply[0] = 0x55;
    reply[1] = 0xAA;
    EXPECT_FALSE(CylinderFrames::framedStatus(reply.data(), reply.size()).has_value()) << "request header";
}
