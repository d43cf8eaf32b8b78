// Directory of the running executable, with a trailing "/". Private to the
// motion library: the program's core has a directory helper of its own.
#ifndef AXISBOARD_EXECUTABLEDIR_H
#define AXISBOARD_EXECUTABLEDIR_H

#include <string>

class ExecutableDir {
public:
    static std::string Path();
};

#endif
