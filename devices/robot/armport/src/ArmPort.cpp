#include "ArmPort.h"

#include "RobotLineExchange.h"
#include "RobotWire.h"

namespace {

constexpr int kTypeTransfer = 0;
constexpr int kTypeAlign = 12;
constexpr int kTypeBank = 28;
constexpr int kTypeFinder = 29;
constexpr int kTypeRotateToId = 30;
constexpr int kTypeMappingPoint = 31;
constexpr int kTypeMapping = 32;
constexpr int kTypeReadMapping = 33;
using RobotWire::kFinderDown;
using RobotWire::kFinderUp;
using RobotWire::kWaitNone;
constexpr int kFirstArm = 1;

// The bank switch is not acknowledged; the robot needs this long to load the
// other bank before it takes the next program.
constexpr int kBankSwitchPauseMs = 1500;
// The 25-slot cassette lives in bank 0 ("$1G4"), every other one in bank 1.
constexpr int kBank0CassetteSlots = 25;
constexpr int kBank0 = 0;
constexpr int kBank1 = 1;

} // namespace

ArmPort::ArmPort() = default;

ArmPort::~ArmPort() = default;

bool ArmPort::InitJEL()
{
    return m_jel.InitJEL();
}

bool ArmPort::InitAlign()
{
    return m_jel.InitAlign();
}

bool ArmPort::Transfer(int from, int to, int a, int slot)
{
    return Command(kTypeTransfer, a, slot, from, to);
}

bool ArmPort::Command(int type, int a, int slot, int from, int to)
{
    CRobotCmdInfo info;
    info.cmdType = type;
    info.fromStation = from;
    info.toStation = to;
    info.position = a;
    info.slot = slot;
    return m_jel.SendRobotCmd(info);
}

bool ArmPort::TakeOutWafer(int a, int slot)
{
    if (CheckFinderExistWafer())
        return false;
    return Transfer(eJelCassette, eJelArm1, a, slot);
}

bool ArmPort::Arm1ToCass(int a, int slot)
{
    return Transfer(eJelArm1, eJelCassette, a, slot);
}

bool ArmPort::ToAlign(int a, int slot)
{
    m_jel.InitAlign();
    return Transfer(eJelArm1, eJelAligner, a, slot);
}

bool ArmPort::TwoArm2ToAlign(int a, int slot)
{
    m_jel.InitAlign();
    return Transfer(eJelArm2, eJelAligner, a, slot);
}

bool ArmPort::AlignToArm1(int a, int slot)
{
    return Transfer(eJelAligner, eJelArm1, a, slot);
}

bool ArmPort::AlignToArm(int a, int slot)
{
    return Transfer(eJelAligner, eJelArm2, a, slot);
}

bool ArmPort::AlignmentWafer(int a, int slot)
{
    if (!Transfer(eJelArm1, eJelAligner, a, slot))
        return false;
    return Command(kTypeAlign, a, slot, eJelAligner, eJelAligner);
}

bool ArmPort::DOAlign(int a, int slot)
{
    if (Command(kTypeAlign, a, slot))
        return true;
    // A stuck aligner is brought back to its start position before anyone
    // tries again.
    m_jel.InitAlign();
    return false;
}

bool ArmPort::ArmToWorkPlat(int a, int slot)
{
    return Transfer(eJelArm2, eJelWorkTable, a, slot);
}

bool ArmPort::PlatformToTwoArm2(int a, int slot)
{
    return Transfer(eJelWorkTable, eJelArm2, a, slot);
}

bool ArmPort::PutWaferOnWorkbench(int a, int slot)
{
    if (!Transfer(eJelAligner, eJelArm2, a, slot))
        return false;
    return Transfer(eJelArm2, eJelWorkTable, a, slot);
}

bool ArmPort::RotateToWaferIdPos(int a, int slot)
{
    return Command(kTypeRotateToId, a, slot);
}

bool ArmPort::RunToMappingCassPoint(int cassette)
{
    CRobotCmdInfo info;
    info.cmdType = kTypeMappingPoint;
    info.selector = cassette;
    return m_jel.SendRobotCmd(info);
}

bool ArmPort::JELMapping(int cassette, int bank)
{
    CommonSwitchBank(bank);
    if (!RunToMappingCassPoint(cassette))
        return false;
    CRobotCmdInfo info;
    info.cmdType = kTypeMapping;
    info.selector = cassette;
    return m_jel.SendRobotCmd(info);
}

bool ArmPort::JELReadMappingData(std::vector<char> &data)
{
    // The reply's mapping format is not settled, so the caller's data is
    // left as it was; only the query's outcome is reported.
    (void)data;
    CRobotCmdInfo info;
    info.cmdType = kTypeReadMapping;
    return m_jel.SendRobotCmd(info);
}

bool ArmPort::JudgeJelArmIsExistWafer(int arm)
{
    CRobotCmdInfo info;
    info.cmdType = kTypeFinder;
    info.parameter = arm == kFirstArm ? kFinderUp : kFinderDown;
    m_jel.SendRobotCmd(info);
    return m_jel.IsWaferExist();
}

bool ArmPort::CheckFinderExistWafer()
{
    // No finder query is made on this robot, so taking a wafer out of the
    // cassette is never refused here.
    return false;
}

void ArmPort::CommonSwitchBank(int bank)
{
    CRobotCmdInfo info;
    info.cmdType = kTypeBank;
    info.slot = bank;
    info.waitMode = kWaitNone;
    m_jel.SendRobotCmd(info);
    RobotLineExchange::Pause(kBankSwitchPauseMs);
}

void ArmPort::switchBank(int n)
{
    CommonSwitchBank(n == kBank0CassetteSlots ? kBank0 : kBank1);
}
