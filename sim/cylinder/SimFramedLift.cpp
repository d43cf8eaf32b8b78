/*
 * Answers framed requests with a status frame built from the current motion state. RequestLength
 * tells where a frame ends; Handle takes the whole frame, checks it, applies a move and replies. A
 * bad header, checksum or kind gives an empty reply and leaves the target alone.
 */
#include "SimFramedLift.h"

namespace {
constexpr std::uint8_t kHead0 = 0x55;
constexpr std::uint8_t kHead1 = 0xAA;
constexpr std::uint8_t kKindMove = 0x04;
constexpr std::uint8_t kKindQuery = 0x03;
constexpr std::size_t kLengthExtra = 5;  // header, kind and checksum bytes beyond N
constexpr std::uint8_t kReplyCount = 0x0C;
constexpr std::uint8_t kUnit = 0x01;

std::uint8_t sum(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to)
{
    std::uint8_t s = 0;
    for (std::size_t i = from; i < to; ++i)
        s = static_cast<std::uint8_t>(s + bytes[i]);
    return s;
}
}  // namespace

std::size_t SimFramedLift::RequestLength(const std::uint8_t* bytes, std::size_t available)
{
    if (available < 3)
        return 0;
    // A move has N 4, so 4 + 5 gives 9 bytes; a query has N 3 and gives 8.
    return bytes[2] + kLengthExtra;
}

std::vector<std::uint8_t> SimFramedLift::Handle(const std::vector<std::uint8_t>& request)
{
    const std::size_t n = request.size();
    if (n < 6 || request[0] != kHead0 || request[1] != kHead1 || sum(request, 2, n - 1) != request[n - 1])
        return {};
    if (request[2] == kKindMove && n == 9)
        m_motion.SetTarget(static_cast<std::int16_t>(request[6] | (request[7] << 8)));
    else if (request[2] != kKindQuery)
        return {};
    // Tested after the move is applied, so a silent lift still takes its new target.
    if (m_silent)
        return {};

    const auto target = static_cast<std::uint16_t>(m_motion.Target());
    const auto position = static_cast<std::uint16_t>(m_motion.Position());
    std::vector<std::uint8_t> reply = {
        static_cast<std::uint8_t>(m_badHeader ? 0xA5 : 0xAA), 0x55, kReplyCount, kUnit, request[4], request[5], 0x00,
        static_cast<std::uint8_t>(target & 0xFF), static_cast<std::uint8_t>(target >> 8),
        static_cast<std::uint8_t>(position & 0xFF), static_cast<std::uint8_t>(position >> 8),
        0x00, 0x00, 0x00, 0x00, m_fault, 0x00};
    // The sum starts at index 2, so a wrong header byte leaves it valid.
    reply[kReplySize - 1] = sum(reply, 2, kReplySize - 1);
    if (m_truncate > 0 && reply.size() > m_truncate)
        reply.resize(m_truncate);
    return reply;
}
