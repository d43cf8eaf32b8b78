/*
 * Builds the wafer robot's program calls from command records and runs each as one exchange on the
 * serial port. InitJelRobot opens the port, registers the notification and runs the start sequence
 * through SendRobotCmd, the same path later commands take. SendRobotCmd clears old input, lets
 * RobotJel_GetSendCmd compute the text, and reports the outcome of the exchange. Nothing here
 * locks, so callers must keep commands from overlapping, as JelRobotExportManage does with its
 * mutex.
 */
#include "JelExcecute.h"

#include <string>

#include "RobotLineExchange.h"
#include "RobotWire.h"

namespace {

using namespace RobotWire;

// The robot needs a second after the reset before it takes a program, and a
// short rest after the home program before the next one.
constexpr int kAfterResetMs = 1000;
constexpr int kAfterHomeMs = 500;
// The finder sensor answers a query only after the arm has settled.
constexpr int kFinderQueryPauseMs = 2000;

// Command types of the command table.
constexpr int kTypeHome = 2;
constexpr int kTypeReset = 3;
constexpr int kTypeFinishInit = 26;
constexpr int kTypeBank = 28;
constexpr int kTypeFinder = 29;
constexpr int kTypeMapA = 31;
constexpr int kTypeMapB = 32;
constexpr int kTypeMapQuery = 33;
constexpr int kTypeStation = 34;
constexpr int kTypeSlot = 35;
constexpr int kTypePositionVariant = 36;
constexpr int kTypeVariant = 37;

// Command texts and robot program bases.
const char kHomeCommand[] = "$1G2";
const char kMapQueryCommand[] = "$1G274";

constexpr int kMapABase = 71;
constexpr int kMapAStep = 4;
constexpr int kMapBBase = 61;
constexpr int kMapBStep = 1;
constexpr int kBankBase = 3;
constexpr int kStationBase = 11;
constexpr int kSlotBase = 21;
constexpr int kSlotLastPosition = 3;
constexpr int kPositionVariantBase = 71;
constexpr int kPositionVariantStep = 4;
constexpr int kVariantBase = 50;

std::string Program(int number)
{
    return RobotLineExchange::Program(number);
}

// Keeps 2 * variant + secondVariant within 0 to 3, so that it picks one of four neighbouring
// programs.
bool IsBinary(int value)
{
    return value == 0 || value == 1;
}

} // namespace

JelExcecute::JelExcecute()
    : m_replyTimeout(kDefaultReplyTimeoutSec), m_comm(), m_baud(kDefaultBaud), m_port(kDefaultPort),
      m_received(false), m_waferExist(false)
{
}

JelExcecute::~JelExcecute()
{
    // The watch thread writes the received flag; stop it while the flag
    // still exists.
    m_comm.Close();
}

bool JelExcecute::InitJelRobot(int port, int baud)
{
    // Stored before the port is opened, so GetPortNumber returns this number even after a failed
    // attempt.
    m_port = port;
    m_baud = baud;
    if (!RobotLineExchange::OpenPort(m_comm, m_port, m_baud))
        return false;
    m_comm.SetNotify([this]() { OnRobotCommRecv(); });

    CRobotCmdInfo info;
    info.cmdType = kTypeReset;
    // The result is ignored because the reset waits for no answer; the home program is the first
    // step that can fail.
    SendRobotCmd(info);

    RobotLineExchange::Pause(kAfterResetMs);
    info.cmdType = kTypeHome;
    if (!SendRobotCmd(info))
        return false;

    // The last step has no row of its own: the record is sent as the home
    // step left it, so the robot runs its home program a second time.
    RobotLineExchange::Pause(kAfterHomeMs);
    info.cmdType = kTypeFinishInit;
    return SendRobotCmd(info);
}

bool JelExcecute::SendRobotCmd(CRobotCmdInfo &info)
{
    RobotLineExchange(m_comm, m_received, m_waferExist, kFinderQueryPauseMs).DiscardPending();
    // Has to happen before the send, or a notice from earlier input would still stand during this
    // exchange.
    m_received = false;
    RobotJel_GetSendCmd(info);
    if (info.command.empty()) {
        info.error = kGetSendCmdFailed;
        return false;
    }
    // Any failed exchange counts, whatever the wait mode, unlike in JELOperate, which fails only
    // on a missing echo.
    return RobotJel_SendCmdToRobotExt(info) == eGlobalSuccess;
}

// Called on the watch thread, so it does no more than set the atomic flag.
void JelExcecute::OnRobotCommRecv()
{
    m_received = true;
}

void JelExcecute::SetPortNumber(int port)
{
    // Lasts until the next InitJelRobot, which replaces it with its own argument.
    m_port = port;
}

int JelExcecute::GetPortNumber() const
{
    return m_port;
}

bool JelExcecute::IsWaferExist() const
{
    return m_waferExist;
}

void JelExcecute::RobotJel_GetSendCmd(CRobotCmdInfo &info)
{
    // Set for every type, also for those without a case below, so a time-out chosen by the caller
    // is overwritten.
    info.timeout = m_replyTimeout;
    switch (info.cmdType) {
    case kTypeHome:
        info.command = kHomeCommand;
        info.waitMode = kWaitEcho;
        break;
    case kTypeReset:
        info.command = kResetCommand;
        info.waitMode = kWaitNone;
        break;
    case kTypeBank:
        // Bank 0 is program 3 and bank 1 is program 4.
        info.command = Program(kBankBase + info.variant);
        info.waitMode = kWaitEcho;
        break;
    case kTypeFinder:
        if (info.parameter == kFinderUp)
            info.command = kFinderUpCommand;
        else if (info.parameter == kFinderDown)
            info.command = kFinderDownCommand;
        info.waitMode = kWaitQueryOnce;
        break;
    case kTypeMapA:
        // Selectors 1, 2 and 3 give programs 71, 75 and 79.
        info.command = (info.selector >= 1 && info.selector <= 3)
                           ? Program(kMapABase + kMapAStep * (info.selector - 1))
                           : std::string(kProgramPrefix);
        info.waitMode = kWaitEcho;
        break;
    case kTypeMapB:
        // Selectors 1, 2 and 3 give programs 61, 62 and 63.
        info.command = (info.selector >= 1 && info.selector <= 3)
                           ? Program(kMapBBase + kMapBStep * (info.selector - 1))
                           : std::string(kProgramPrefix);
        info.waitMode = kWaitEcho;
        break;
    case kTypeMapQuery:
        info.command = kMapQueryCommand;
        info.waitMode = kWaitQueryOnce;
        break;
    case kTypeStation:
        // Position 1 is program 11. The position is not checked here and must stay within 1 to 10,
        // since 11 would give 21, the first slot program.
        info.command = Program(kStationBase + info.position - 1);
        info.waitMode = kWaitEcho;
        break;
    case kTypeSlot:
        // Up to position 3 the slot counts, so slot 4 is program 24; beyond that program 21 runs
        // for every slot.
        info.command = info.position > kSlotLastPosition ? Program(kSlotBase)
                                                         : Program(kSlotBase + info.slot - 1);
        info.waitMode = kWaitEcho;
        break;
    case kTypePositionVariant:
        // Four programs per position: position 2 with variants 1 and 0 gives 71 + 4 + 2 + 0 = 77.
        // A variant other than 0 or 1 falls back to program 71, whatever the position.
        info.command = (IsBinary(info.variant) && IsBinary(info.secondVariant))
                           ? Program(kPositionVariantBase + kPositionVariantStep * (info.position - 1)
                                     + 2 * info.variant + info.secondVariant)
                           : Program(kPositionVariantBase);
        info.waitMode = kWaitEcho;
        break;
    case kTypeVariant:
        // Variants 1 and 1 give program 53. Other values set no text, so a fresh record is refused
        // by SendRobotCmd.
        if (IsBinary(info.variant) && IsBinary(info.secondVariant))
            info.command = Program(kVariantBase + 2 * info.variant + info.secondVariant);
        info.waitMode = kWaitEcho;
        break;
    default:
        // Types without a row go out as the caller built them.
        break;
    }
}

eGlobalVariableType JelExcecute::RobotJel_SendCmdToRobotExt(CRobotCmdInfo &info)
{
    return RobotLineExchange(m_comm, m_received, m_waferExist, kFinderQueryPauseMs)
        .Run(info.command, info.waitMode, info.timeout, info.reply, info.error);
}
