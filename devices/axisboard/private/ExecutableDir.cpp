/*
 * Asks Linux for the running executable's path and keeps everything up to the last slash; a failed
 * lookup gives an empty string.
 */
#include "ExecutableDir.h"

#include <climits>
#include <unistd.h>

std::string ExecutableDir::Path()
{
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return std::string();
    const std::string exe(buf, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}
