// Soak of the separation pull followed at once by the glass carry, as the
// separation station runs them, on the simulated machine at its own speed.
// Not a CTest case (it takes minutes); run it by hand:
//
//     build/bin/SeparationSoak <pulls> [<deceleration of the Z axis>]
//
// The deceleration (pulse/ms^2, the sample machine has 1) replaces axis.ini's
// workDec of the separation Z axis: a small one makes the pull's final
// approach slow. Prints one line per failed pull or carry and a summary.

#include "FlowTestSupport.h"
#include "MachineRig.h"

#include "CMotorDriver.h"
#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "RunActionCommand.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: %s <pulls> [<deceleration of the Z axis, pulse/ms^2>]\n", argv[0]);
        return 2;
    }
    const int pulls = std::atoi(argv[1]);
    const double deceleration = argc > 2 ? std::atof(argv[2]) : 0.0;

    MachineRig::Options options;
    options.timeScale = 1.0;  // the sample machine's scenario
    MachineRig rig(options);
    if (!rig.Ready()) {
        std::fprintf(stderr, "machine not ready: %s\n", rig.Problems().c_str());
        return 1;
    }
    if (deceleration > 0.0) {
        for (MotorAttr &record : *GlobalObjCenter::getInstance()->m_gugaoCardManage.GetDriver()->m_motorList) {
            if (record.AxisId() == AXIS_SAPARATE_Z)
                record.Dec(deceleration);
        }
    }
    const SaparatePos pos = GlobalDataCenter::getInstance()->m_readConfigFile.GetConfig().m_saparatePos;

    int pullFailures = 0;
    int carryFailures = 0;
    int refusedAsMoving = 0;
    for (int i = 1; i <= pulls; ++i) {
        // The head over the table, where the move to the table leaves it.
        MachineRig::SetAxisMm(AXIS_SAPARATE_Z, pos.saparatePtAxisZ);
        rig.ClearRecords();
        RunActionCommand pull = flowtest::Command(CMD_TOGETHER_SAPARATE, WAFER_KIND_BARE, -1, 1);
        RunActionCommand carry = flowtest::Command(CMD_MOVE_TO_PUT_GLASS, WAFER_KIND_BARE, -1, 1);
        if (!pull.ExecuteCommand()) {
            ++pullFailures;
            std::printf("pull %d failed\n", i);
            continue;
        }
        if (!carry.ExecuteCommand()) {
            ++carryFailures;
            const std::vector<std::string> driver = rig.DriverLogTexts();
            const bool moving = std::find(driver.begin(), driver.end(), "轴正在运动") != driver.end();
            refusedAsMoving += moving ? 1 : 0;
            std::printf("carry after pull %d failed%s\n", i, moving ? ": 轴正在运动" : "");
        }
    }
    std::printf("pulls %d, Z deceleration %s: pulls failed %d, carries failed %d (%d refused as moving)\n", pulls,
                deceleration > 0.0 ? std::to_string(deceleration).c_str() : "as configured", pullFailures,
                carryFailures, refusedAsMoving);
    return pullFailures + carryFailures == 0 ? 0 : 1;
}
