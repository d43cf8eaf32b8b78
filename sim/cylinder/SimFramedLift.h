#pragma once

// The one framed-protocol device that both platform lifts (cylinders 0 and 1)
// address. Requests: 55 AA N 01 ... S, N + 5 bytes long, S the 8-bit sum of
// the bytes from index 2 to the one before it; N 4 is a move (target low byte
// first at bytes 6 and 7), N 3 a status query. Both are answered with a status
// reply of kReplySize bytes:
//   AA 55 0C 01 c4 c5 00 TL TH PL PH 00 00 00 00 F S
// c4 c5 echo request bytes 4 and 5, T the target, P the position (both signed,
// low byte first), F the fault byte, S the sum of bytes 2 to 15.
// Not locked: the bus serialises.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SimCylinderMotion.h"

class SimFramedLift
{
public:
    static constexpr std::size_t kReplySize = 17;

    // Length of the request that starts with these bytes, 0 while unknown.
    static std::size_t RequestLength(const std::uint8_t* bytes, std::size_t available);

    // The reply to one whole request (empty: no reply).
    std::vector<std::uint8_t> Handle(const std::vector<std::uint8_t>& request);

    void SetFault(std::uint8_t fault) { m_fault = fault; }
    void SetSilent(bool silent) { m_silent = silent; }
    // Replies begin with a wrong header byte.
    void SetBadHeader(bool bad) { m_badHeader = bad; }
    // Replies are cut after this many bytes (0: whole).
    void SetTruncate(std::size_t bytes) { m_truncate = bytes; }

    SimCylinderMotion& Motion() { return m_motion; }

private:
    SimCylinderMotion m_motion;
    std::uint8_t m_fault = 0;
    bool m_silent = false;
    bool m_badHeader = false;
    std::size_t m_truncate = 0;
};
