#pragma once

#include <atomic>
#include <string>

#include "CCommMgr.h"
#include "RobotExport.h"
#include "RobotRecords.h"

// Station kinds in the from and to members of a transfer record.
enum eJelStation
{
    eJelArm1 = 1,
    eJelArm2 = 2,
    eJelCassette = 3,
    eJelAligner = 4,
    eJelWorkTable = 5
};

// Command engine of the older two-arm robot with its aligner on the same line
// (robot commands "$1...", aligner commands "$2..."). Exchanges run on the
// calling thread; the port's watch thread only raises the received flag.
class ROBOT_EXPORT JELOperate
{
public:
    JELOperate();
    ~JELOperate();

    JELOperate(const JELOperate &) = delete;
    JELOperate &operator=(const JELOperate &) = delete;

    // Opens the port, resets the robot and runs its start programs.
    bool InitJEL();
    // Reopens the port and runs the aligner's start program.
    bool InitAlign();

    // Fills the record from the command table and runs the exchange. Only a
    // failed echo wait (and an empty or over-long command text, which is not
    // sent) counts as failure.
    bool SendRobotCmd(CRobotCmdInfo &info);

    eGlobalVariableType RobotJel_SendCmdToRobotExt(CRobotCmdInfo &info);

    // Asks the robot for its error log after a failed move; the answer only
    // serves whoever watches the line.
    eGlobalVariableType CheckRobotErrState(CRobotCmdInfo &info);

    void OnRobotCommRecv();

    // Log name of the record's command type.
    std::string GetRobotCmdInfoStr(CRobotCmdInfo &info);

    // Outcome of the last finder check.
    bool IsWaferExist() const;

private:
    bool OpenPort();
    void RobotJel_GetSendCmd(CRobotCmdInfo &info);
    void FillTransfer(CRobotCmdInfo &info);

    CCommMgr m_comm;
    int m_replyTimeout;
    int m_alignParam;
    int m_baud;
    int m_port;
    std::atomic<bool> m_received;
    bool m_waferExist;
};
