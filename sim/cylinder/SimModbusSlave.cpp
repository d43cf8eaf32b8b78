/*
 * Serves register reads and writes in Modbus RTU frames. RequestLength sizes an incoming frame;
 * Handle checks address and CRC, then dispatches on the function code. Reads go through
 * RegisterValue, which computes the live registers and looks up the rest. Writes go through Write,
 * which stores the value and may set a new target or start the initialisation. Normal and
 * exception answers both leave through Reply, where the CRC and the configured faults are applied.
 */
#include "SimModbusSlave.h"

namespace {
constexpr std::uint8_t kFnRead = 0x03;
constexpr std::uint8_t kFnWriteOne = 0x06;
constexpr std::uint8_t kFnWriteMany = 0x10;
constexpr std::uint8_t kExceptionFlag = 0x80;
constexpr std::uint8_t kIllegalFunction = 0x01;
constexpr std::uint8_t kIllegalValue = 0x03;
constexpr std::size_t kFixedRequest = 8;      // address, function, 2+2 data bytes, CRC
constexpr std::size_t kManyHeader = 7;        // address, function, start, count, byte count
constexpr std::uint16_t kMaxReadCount = 125;

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
}  // namespace

std::uint16_t SimModbusSlave::Crc16(const std::uint8_t* bytes, std::size_t count)
{
    // Table-driven, unlike the driver's bitwise form.
    static const auto table = [] {
        // Each entry is one byte value after eight shifts with the reflected polynomial 0xA001;
        // entry 1 is 0xC0C1. The table is built once, on the first call.
        std::uint16_t t[256];
        for (int i = 0; i < 256; ++i) {
            std::uint16_t c = static_cast<std::uint16_t>(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
            t[i] = c;
        }
        return std::vector<std::uint16_t>(t, t + 256);
    }();
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < count; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ bytes[i]) & 0xFF]);
    return crc;
}

std::size_t SimModbusSlave::RequestLength(const std::uint8_t* bytes, std::size_t available)
{
    if (available < 2)
        return 0;
    if (bytes[1] != kFnWriteMany)
        return kFixedRequest;
    if (available < kManyHeader)
        return 0;
    // The byte count sits at index 6, hence the wait for seven bytes. Two registers carry 4 data
    // bytes, giving 7 + 4 + 2 = 13.
    return kManyHeader + bytes[6] + 2;
}

std::uint16_t SimModbusSlave::RegisterValue(std::uint16_t address)
{
    switch (address) {
    case kRegInitState: {
        // The state reads 0 before the command and while the duration runs, and stays 0 with a
        // negative duration.
        if (!m_initStarted || m_initMs < 0)
            return 0;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - m_initStart);
        return elapsed.count() >= m_initMs ? 1 : 0;
    }
    case kRegPosition:
        return static_cast<std::uint16_t>(m_motion.Position());
    case kRegTarget:
        return static_cast<std::uint16_t>(m_motion.Target());
    default: {
        const auto it = m_registers.find(address);
        return it == m_registers.end() ? 0 : it->second;
    }
    }
}

void SimModbusSlave::Write(std::uint16_t address, std::uint16_t value)
{
    m_registers[address] = value;
    // The value is a signed position in two's complement: 0xFF9C sets a target of -100.
    if (address == kRegTarget)
        m_motion.SetTarget(static_cast<std::int16_t>(value));
    // Writing 1 again restarts the timer, so with a positive duration the state returns to 0 until
    // it has passed once more.
    if (address == kRegInitCommand && value == 1) {
        m_initStarted = true;
        m_initStart = Clock::now();
    }
}

std::vector<std::uint8_t> SimModbusSlave::Reply(std::vector<std::uint8_t> body)
{
    // By now any write has taken effect; silence only withholds the answer.
    if (m_silent)
        return {};
    std::uint16_t crc = Crc16(body.data(), body.size());
    if (m_corruptCrc)
        crc ^= 0x5A5A;
    // The CRC goes out low byte first, unlike register values, which travel high byte first.
    body.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    body.push_back(static_cast<std::uint8_t>(crc >> 8));
    if (m_truncate > 0 && body.size() > m_truncate)
        body.resize(m_truncate);
    return body;
}

std::vector<std::uint8_t> SimModbusSlave::Exception(std::uint8_t function, std::uint8_t code)
{
    // Setting the top bit marks the failure: function 0x03 is answered as 0x83.
    return Reply({kAddress, static_cast<std::uint8_t>(function | kExceptionFlag), code});
}

std::vector<std::uint8_t> SimModbusSlave::Handle(const std::vector<std::uint8_t>& request)
{
    const std::size_t n = request.size();
    // A slave stays silent on frames for another address or with a bad CRC.
    if (n < 4 || request[0] != kAddress)
        return {};
    const std::uint16_t crc = Crc16(request.data(), n - 2);
    if (request[n - 2] != (crc & 0xFF) || request[n - 1] != (crc >> 8))
        return {};

    const std::uint8_t function = request[1];
    switch (function) {
    case kFnRead: {
        if (n != kFixedRequest)
            return Exception(function, kIllegalValue);
        const std::uint16_t start = be16(&request[2]);
        const std::uint16_t count = be16(&request[4]);
        // The limit keeps the byte count within one byte: 125 registers make 250.
        if (count == 0 || count > kMaxReadCount)
            return Exception(function, kIllegalValue);
        std::vector<std::uint8_t> body = {kAddress, function, static_cast<std::uint8_t>(count * 2)};
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::uint16_t v = RegisterValue(static_cast<std::uint16_t>(start + i));
            body.push_back(static_cast<std::uint8_t>(v >> 8));
            body.push_back(static_cast<std::uint8_t>(v & 0xFF));
        }
        return Reply(body);
    }
    case kFnWriteOne:
        if (n != kFixedRequest)
            return Exception(function, kIllegalValue);
        Write(be16(&request[2]), be16(&request[4]));
        return Reply(std::vector<std::uint8_t>(request.begin(), request.begin() + 6));
    case kFnWriteMany: {
        const std::uint16_t start = be16(&request[2]);
        const std::uint16_t count = be16(&request[4]);
        // Checked before the first Write, so a mismatched block changes no register. For count 2
        // the byte count must be 4 and the frame 13 bytes long.
        if (request[6] != count * 2 || n != kManyHeader + count * 2u + 2)
            return Exception(function, kIllegalValue);
        for (std::uint16_t i = 0; i < count; ++i)
            Write(static_cast<std::uint16_t>(start + i), be16(&request[kManyHeader + 2 * i]));
        return Reply(std::vector<std::uint8_t>(request.begin(), request.begin() + 6));
    }
    default:
        return Exception(function, kIllegalFunction);
    }
}
