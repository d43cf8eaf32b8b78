#ifndef PROGRAMDIR_H
#define PROGRAMDIR_H

#include <QString>

// The program directory under which the configuration, recipe and database
// files live. Every path of the program is built from it.
class ProgramDir
{
public:
    // $ZAZOZAREV_HOME when set and not empty (a prepared directory for the
    // simulated machine, or a test's temporary directory), otherwise the
    // directory of the running executable. Never ends with a separator.
    static QString Path();

    // Path() followed by a relative path that begins with "/", such as
    // "/config/axis.ini".
    static QString FilePath(const QString &relative);
};

#endif  // PROGRAMDIR_H
