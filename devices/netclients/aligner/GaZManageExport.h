#pragma once

#include "OrientClientGlobal.h"

#include <QString>

#include <mutex>

// TCP client of the wafer aligner. Every command is one blocking exchange on
// the calling thread over a connection of its own: connect, send the command,
// wait for the acknowledgement and then for the completion report, disconnect.
// A call blocks for up to 63 s; calls from several threads run one at a time.
class ORIENTCLIENT_EXPORT GaZManageExport
{
public:
    GaZManageExport();
    GaZManageExport(const GaZManageExport& other);
    GaZManageExport& operator=(const GaZManageExport& other);
    ~GaZManageExport();

    // Stores the address, then sets the aligner up; stops at the first command
    // that fails. The address stays stored either way.
    bool InitGaz(QString ip, int port);
    bool MoveToPreparePos();
    bool DOAlign();

private:
    // Caller holds m_mutex.
    bool ExecuteCommand(const QString& command);

    QString m_ip;
    int m_port;
    // The socket is made per exchange on the calling thread (a Qt socket
    // belongs to the thread that created it), so the object holds none; the
    // lock keeps two threads from talking to the aligner at once.
    mutable std::mutex m_mutex;
};
