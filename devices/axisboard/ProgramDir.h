// Directory of the running executable, with a trailing "/".
#ifndef PROGRAMDIR_H
#define PROGRAMDIR_H

#include <string>

class ProgramDir {
public:
    static std::string Path();
};

#endif
