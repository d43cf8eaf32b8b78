#pragma once

#include <atomic>

#include "CCommMgr.h"
#include "RobotExport.h"
#include "RobotRecords.h"

// Command engine of the wafer robot: owns the robot's serial port, turns a
// command record into a "$1..." line from its command table, sends it and
// awaits the answer. Every exchange runs on the calling thread; the port's
// watch thread only raises the received flag.
class ROBOT_EXPORT JelExcecute
{
public:
    JelExcecute();
    ~JelExcecute();

    JelExcecute(const JelExcecute &) = delete;
    JelExcecute &operator=(const JelExcecute &) = delete;

    // Opens the port and brings the robot into its start state.
    bool InitJelRobot(int port, int baud);

    // One command exchange; true exactly when it succeeded. The record comes
    // back with its command text, wait mode and time-out filled and with the
    // reply and error texts the exchange left. A record whose command text
    // is empty after the table is refused unsent with "GetSendCmd Failed".
    bool SendRobotCmd(CRobotCmdInfo &info);

    // Notification target of the port's watch thread.
    void OnRobotCommRecv();

    // The robot's port number, a setting of the main program. Setting it
    // touches no port; the initialisation records the number it opened.
    void SetPortNumber(int port);
    int GetPortNumber() const;

    // Outcome of the last finder check.
    bool IsWaferExist() const;

private:
    void RobotJel_GetSendCmd(CRobotCmdInfo &info);
    eGlobalVariableType RobotJel_SendCmdToRobotExt(CRobotCmdInfo &info);

    int m_replyTimeout;
    CCommMgr m_comm;
    int m_baud;
    int m_port;
    std::atomic<bool> m_received;
    bool m_waferExist;
};
