#include "JelRobotExportManage.h"

namespace {

constexpr int kTypeBank = 28;
constexpr int kTypeFinder = 29;
constexpr int kTypeStation = 34;
const char kFinderDown[] = "down";

constexpr std::size_t kCassetteSlots = 25;

} // namespace

JelRobotExportManage::JelRobotExportManage() = default;

JelRobotExportManage::~JelRobotExportManage() = default;

bool JelRobotExportManage::Initjel(int port, int baud)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jel.InitJelRobot(port, baud);
}

bool JelRobotExportManage::MappingCass(int station, std::vector<char> &map)
{
    (void)station;
    // No lock: the robot is not involved, and the start button calls this on
    // the GUI thread while a station may hold the robot for a long move.
    // The robot is not asked: its mapping programs have no agreed reply
    // format yet, so the map is a fixed occupancy, every slot but 2 and 21.
    map.assign(kCassetteSlots, 1);
    map[2 - 1] = 0;
    map[21 - 1] = 0;
    return true;
}

bool JelRobotExportManage::SwitchBank(int bank)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return SwitchBankLocked(bank);
}

bool JelRobotExportManage::SwitchBankLocked(int bank)
{
    CRobotCmdInfo info;
    info.cmdType = kTypeBank;
    info.variant = bank;
    return m_jel.SendRobotCmd(info);
}

bool JelRobotExportManage::CheckFinderExistWafer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CRobotCmdInfo info;
    info.cmdType = kTypeFinder;
    info.parameter = kFinderDown;
    m_jel.SendRobotCmd(info);
    return m_jel.IsWaferExist();
}

bool JelRobotExportManage::TakeWafer(JudgeCassMappingType kind, int station, int slot, eDealWaferType deal)
{
    (void)slot;
    (void)deal;
    if (kind != IronRingWafer && kind != BareWafer)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // A station program run in the wrong bank would handle the other wafer
    // kind's positions, so a failed switch stops the move.
    if (!SwitchBankLocked(static_cast<int>(kind)))
        return false;
    CRobotCmdInfo info;
    info.cmdType = kTypeStation;
    info.position = station;
    return m_jel.SendRobotCmd(info);
}

void JelRobotExportManage::SetPortNumber(int port)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jel.SetPortNumber(port);
}

int JelRobotExportManage::GetPortNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jel.GetPortNumber();
}
