#pragma once

#include "WashClientGlobal.h"

#include <QString>

#include <mutex>

// TCP client of the cleaning machine. A command is one blocking exchange on
// the calling thread over a connection and socket of its own: the machine
// runs the whole cleaning process and reports it finished on that connection.
// A call blocks for up to 43 s; calls from several threads run one at a time.
class WASHCLIENT_EXPORT CleanMachineExportManage
{
public:
    // Fixed underlying type: callers may hand over any int value, and only
    // StartProcess has a command text.
    enum CommandType : int {
        StartProcess = 0
    };

    CleanMachineExportManage();
    CleanMachineExportManage(const CleanMachineExportManage& other);
    CleanMachineExportManage& operator=(const CleanMachineExportManage& other);
    ~CleanMachineExportManage();

    void InitCleanMachine(QString ip, int port);
    // True when the machine reported the process finished within the wait.
    bool ExecuteCommand(CommandType type);

private:
    QString m_ip;
    int m_port;
    mutable std::mutex m_mutex;
};
