/*
 * Checks this side's robot records in guarded storage, reporting as one string, and separately
 * switches a robot between its banks.
 */
#include "GuardedStorage.h"
#include "JelRobotExportManage.h"
#include "RecordProbes.h"
#include "RobotRecords.h"

std::string CheckArmServiceRecords()
{
    std::string problems = CheckInGuardedStorage<CRobotCmdInfo>("ArmService CRobotCmdInfo", [](const CRobotCmdInfo &r) {
        // Here the record also has a variant, which must start at -1.
        return r.timeout == 1 && r.selector == 0 && r.waitMode == 0 && r.variant == -1 && r.command.empty()
                   ? std::string()
                   : std::string("defaults differ from the layout");
    });
    problems += CheckInGuardedStorage<CPointXYZ>("ArmService CPointXYZ", [](const CPointXYZ &p) {
        return p.x == 0.0 && p.y == 0.0 && p.z == 0.0 ? std::string() : std::string("not at the origin");
    });
    return problems;
}

std::size_t ArmServiceCommandRecordSize()
{
    return sizeof(CRobotCmdInfo);
}

bool SwitchRobotBanks(int port, int count)
{
    JelRobotExportManage robot;
    if (!robot.Initjel(port, 9600))
        return false;
    // Banks alternate from 0, so a count of 3 asks for 0, 1, 0; the first refusal ends the run. A
    // count of zero only initialises.
    for (int i = 0; i < count; ++i)
        if (!robot.SwitchBank(i % 2))
            return false;
    return true;
}
