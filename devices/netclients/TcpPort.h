#pragma once

// The configured TCP port of a network device. A number outside 1 to 65535
// would be wrapped to 16 bits (70000 becomes 4464) and reach whatever listens
// there, so the clients refuse it and send nothing.

namespace TcpPort {

constexpr int kMin = 1;
constexpr int kMax = 65535;

constexpr bool IsValid(int port)
{
    return port >= kMin && port <= kMax;
}

}  // namespace TcpPort
