// The serial directory of one test or simulator process.
//
// Product code opens "\\.\COMn" as "$ZAZOZAREV_SERIAL_DIR/COMn". The first call
// of Path() makes that directory: with UseDirectory(dir) called before, that
// directory (created when missing, kept at exit, for a simulator serving a
// program); otherwise a fresh temporary directory removed at process exit. Either
// way ZAZOZAREV_SERIAL_DIR is set to it for this process and its children.
#pragma once

#include <string>

class SerialPeerDir
{
public:
    // Call before the first PtyPeer to serve a given directory.
    static void UseDirectory(const std::string& directory);
    // Absolute path of the directory; empty when it could not be made.
    static std::string Path();
    // Path of the link for port n ("<dir>/COMn").
    static std::string LinkPath(unsigned port);
};
