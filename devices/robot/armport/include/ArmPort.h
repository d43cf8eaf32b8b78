#pragma once

#include <vector>

#include "JELOperate.h"
#include "RobotExport.h"

// Operations of the older two-arm robot and its aligner, each built from one
// or two engine commands. Unless stated otherwise an operation takes the
// position argument a (1 selects the first cassette program range) and the
// cassette slot.
class ROBOT_EXPORT ArmPort
{
public:
    ArmPort();
    ~ArmPort();

    bool InitJEL();
    bool InitAlign();

    bool TakeOutWafer(int a, int slot);
    bool Arm1ToCass(int a, int slot);
    bool ToAlign(int a, int slot);
    bool TwoArm2ToAlign(int a, int slot);
    bool AlignToArm1(int a, int slot);
    bool AlignToArm(int a, int slot);
    bool AlignmentWafer(int a, int slot);
    bool DOAlign(int a, int slot);
    bool ArmToWorkPlat(int a, int slot);
    bool PlatformToTwoArm2(int a, int slot);
    bool PutWaferOnWorkbench(int a, int slot);
    bool RotateToWaferIdPos(int a, int slot);

    bool RunToMappingCassPoint(int cassette);
    bool JELMapping(int cassette, int bank);
    bool JELReadMappingData(std::vector<char> &data);

    bool JudgeJelArmIsExistWafer(int arm);
    bool CheckFinderExistWafer();

    void CommonSwitchBank(int bank);
    void switchBank(int n);

private:
    bool Transfer(int from, int to, int a, int slot);
    bool Command(int type, int a, int slot, int from = 0, int to = 0);

    JELOperate m_jel;
};
