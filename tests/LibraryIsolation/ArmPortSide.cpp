/*
 * Checks two robot records in guarded storage and joins the findings into one string, empty when
 * both hold.
 */
#include "GuardedStorage.h"
#include "JELOperate.h"
#include "RecordProbes.h"
#include "RobotRecords.h"

std::string CheckArmPortRecords()
{
    std::string problems = CheckInGuardedStorage<CRobotCmdInfo>("ArmPort CRobotCmdInfo", [](const CRobotCmdInfo &r) {
        return r.timeout == 1 && r.selector == 0 && r.waitMode == 0 && r.command.empty()
                   ? std::string()
                   : std::string("defaults differ from the layout");
    });
    // Runs even after a failure above; two failures come back joined with no separator.
    problems += CheckInGuardedStorage<CFontSizeScale>("ArmPort CFontSizeScale", [](const CFontSizeScale &f) {
        return f.scale.x == 1.0 && f.scale.y == 1.0 && f.scale.z == 0.0 ? std::string()
                                                                         : std::string("scale is not (1, 1, 0)");
    });
    return problems;
}

std::size_t ArmPortCommandRecordSize()
{
    // Follows the CRobotCmdInfo definition included here, as does the check above.
    return sizeof(CRobotCmdInfo);
}
