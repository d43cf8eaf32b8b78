/*
 * Turns command records into lines for the two-arm robot and its aligner and runs them over one
 * port. SendRobotCmd clears what an earlier exchange left, has RobotJel_GetSendCmd fill the text,
 * wait mode and time-out from kCommandTable, and passes the record to RobotLineExchange. InitJEL
 * has to come first, since it registers the notification that raises the received flag; InitAlign
 * only reopens the port. A record may be reused for several commands, but whatever the table does
 * not set is carried over from the one before.
 */
#include "JELOperate.h"

#include "RobotLineExchange.h"
#include "RobotWire.h"

namespace {

using namespace RobotWire;

constexpr int kShortReplyTimeoutSec = 20;

// Rests the robot needs between its reset and its start programs.
constexpr int kInitStepPauseMs = 500;
// This robot's sensors answer a query after a second.
constexpr int kQueryPauseMs = 1000;

// Command types read by the engine's own operations.
constexpr int kTypeTransfer = 0;
constexpr int kTypeTransferArm2 = 1;
constexpr int kTypeHome = 2;
constexpr int kTypeReset = 3;
constexpr int kTypeAlignerSetPar = 17;
constexpr int kTypeArmSelect = 25;
constexpr int kTypeAlignerHome = 26;
constexpr int kTypeBank = 28;
constexpr int kTypeFinder = 29;
constexpr int kTypeMappingPoint = 31;
constexpr int kTypeMapping = 32;

const char kAlignerSetParPrefix[] = "$2WOP";
const char kErrorLogCommand[] = "$1ERLG";
const char kArm1SelectCommand[] = "$1G36";
const char kArm2SelectCommand[] = "$1G37";
const char kBank1Command[] = "$1G5";
const char kBank0Command[] = "$1G4";
// The bank number travels in the record's slot member.
constexpr int kBankSlotValue1 = 1;

const char *const kMappingPointCommands[] = {"$1G300", "$1G301", "$1G302"};
const char *const kMappingCommands[] = {"$1G7", "$1G8", "$1G9"};
constexpr int kMappingSelectors = 3;

// Transfer programs between arms, aligner and work table; type 1 has its
// own programs for the two moves onto the second arm.
const char kAlignerToArm2AltCommand[] = "$1G287";
const char kWorkTableToArm2AltCommand[] = "$1G289";
const char kArm1ToAlignerCommand[] = "$1G291";
const char kAlignerToArm1Command[] = "$1G290";
const char kAlignerToArm2Command[] = "$1G292";
const char kArm2ToAlignerCommand[] = "$1G293";
const char kArm2ToWorkTableCommand[] = "$1G298";
const char kWorkTableToArm2Command[] = "$1G297";

// Cassette programs: one range for each of the two cassette program sets.
constexpr int kCassToArm1FirstBase = 9;
constexpr int kCassToArm1SecondBase = 79;
constexpr int kArm1ToCassFirstBase = 39;
constexpr int kArm1ToCassSecondBase = 109;
constexpr int kFirstProgramRange = 1;

const char kTransferLogName[] = "TransferWafer : ";
const char kTransferArrow[] = " -> ";
const char kTransferSlot[] = " Slot: ";

// The record keeps the time-out it came with, so a reused record carries over that of its previous
// command.
constexpr int kHeldTimeout = -1;
constexpr int kReplyTimeout = -2; // the engine's reply time-out

// One command type: what to send, how to wait for the answer and for how long.
struct CommandRow
{
    int type;
    const char *logName;
    const char *command; // empty: built from the record's arguments
    int waitMode;
    int timeout; // seconds, or kHeldTimeout / kReplyTimeout
};

// Searched by type, so the order of the rows does not matter. Types with no row, such as 8, 14 and
// 27, are sent with the text, wait mode and time-out the caller put in the record. A new row with
// an empty command also needs a case in RobotJel_GetSendCmd, or its text is never built.
const CommandRow kCommandTable[] = {
    {0, kTransferLogName, "", kWaitEcho, kReplyTimeout},
    {1, kTransferLogName, "", kWaitEcho, kReplyTimeout},
    {2, "", "$1G3", kWaitEcho, kReplyTimeout},
    {3, "_RobotCmd_ResetErr", kResetCommand, kWaitNone, kHeldTimeout},
    {4, "_RobotCmd_QueryState", "$1ER", kWaitQueryOrEcho, kHeldTimeout},
    {5, "_RobotCmd_QueryCoord1", "$16X", kWaitQueryOnce, kHeldTimeout},
    {6, "_RobotCmd_QueryCoord2", "$16R", kWaitQueryOnce, kHeldTimeout},
    {7, "_RobotCmd_QueryCoord3", "$16Y", kWaitQueryOnce, kHeldTimeout},
    {9, "", "$1DS20", kWaitNone, kHeldTimeout},
    {10, "", "$1DS10", kWaitNone, kHeldTimeout},
    {11, "_RobotCmd_Arm1Arm2MergePos", "$1G295", kWaitEcho, kShortReplyTimeoutSec},
    {12, "_RobotCmd_AlignerExt", "$1G294", kWaitEcho, kShortReplyTimeoutSec},
    {13, "_RobotCmd_AlignerOrg", "$1G112", kWaitNone, kReplyTimeout},
    {15, "_RobotCmd_AlignerVacOn", "$2WUC", kWaitNone, kHeldTimeout},
    {16, "_RobotCmd_AlignerVacOff", "$2WDF", kWaitNone, kHeldTimeout},
    {17, "_RobotCmd_AlignerSetPar", "", kWaitNone, kHeldTimeout},
    {18, "", "$1DS21", kWaitNone, kHeldTimeout},
    {19, "", "$1DS11", kWaitNone, kHeldTimeout},
    {20, "", "$1G80", kWaitNone, kHeldTimeout},
    {21, "", "$1G105", kWaitEcho, kReplyTimeout},
    {22, "", "$1G106", kWaitEcho, kReplyTimeout},
    {23, "", "$1G91", kWaitNone, kHeldTimeout},
    {24, "", "$1G82", kWaitNone, kHeldTimeout},
    {25, "", "", kWaitEcho, kHeldTimeout},
    {26, "", "$1G299", kWaitEcho, kReplyTimeout},
    {28, "", "", kWaitNone, kReplyTimeout},
    {29, "", "", kWaitQueryOnce, kReplyTimeout},
    {30, "", "$1G310", kWaitEcho, kReplyTimeout},
    {31, "", "", kWaitQueryOnce, kHeldTimeout},
    {32, "", "", kWaitEcho, kReplyTimeout},
    {33, "", "$1G35", kWaitQueryOnce, kHeldTimeout},
};

// Returns a pointer into the static table, or null for a type without a row; callers must test it.
const CommandRow *FindRow(int type)
{
    for (const CommandRow &row : kCommandTable) {
        if (row.type == type)
            return &row;
    }
    return nullptr;
}

std::string Program(int number)
{
    return RobotLineExchange::Program(number);
}

} // namespace

JELOperate::JELOperate()
    : m_comm(), m_replyTimeout(kDefaultReplyTimeoutSec), m_alignParam(0), m_baud(kDefaultBaud),
      m_port(kDefaultPort), m_received(false), m_waferExist(false)
{
}

JELOperate::~JELOperate()
{
    // The watch thread writes the received flag; stop it while the flag
    // still exists.
    m_comm.Close();
}

bool JELOperate::OpenPort()
{
    return RobotLineExchange::OpenPort(m_comm, m_port, m_baud);
}

bool JELOperate::InitJEL()
{
    if (!OpenPort())
        return false;
    // Registered before the first command, so that the answers to the start programs already raise
    // the flag. The lambda holds this object's address, which is one reason the engine cannot be
    // copied.
    m_comm.SetNotify([this]() { OnRobotCommRecv(); });

    CRobotCmdInfo info;
    info.cmdType = kTypeReset;
    // The result is not judged: the reset row waits for no answer, and the home program below
    // shows whether the robot responds.
    SendRobotCmd(info);

    RobotLineExchange::Pause(kInitStepPauseMs);
    info.cmdType = kTypeHome;
    info.timeout = m_replyTimeout;
    if (!SendRobotCmd(info))
        return false;

    RobotLineExchange::Pause(kInitStepPauseMs);
    // Reusing the record is fine here because this row has a fixed text, which replaces the home
    // command.
    info.cmdType = kTypeAlignerHome;
    return SendRobotCmd(info);
}

// ArmPort runs this before ToAlign and TwoArm2ToAlign move a wafer, and again after a failed
// DOAlign, each time without looking at the result.
bool JELOperate::InitAlign()
{
    // The notification registered by InitJEL survives the reopening.
    if (!OpenPort())
        return false;
    CRobotCmdInfo info;
    info.cmdType = kTypeAlignerHome;
    return SendRobotCmd(info);
}

bool JELOperate::SendRobotCmd(CRobotCmdInfo &info)
{
    RobotLineExchange(m_comm, m_received, m_waferExist, kQueryPauseMs).DiscardPending();
    // Lowered before the command goes out, so that a notice raised by earlier input does not stand
    // when this exchange begins.
    m_received = false;
    RobotJel_GetSendCmd(info);
    if (info.command.empty()) {
        info.error = kGetSendCmdFailed;
        return false;
    }
    if (RobotJel_SendCmdToRobotExt(info) != eGlobalSuccess) {
        // Only programs awaited by their echo fail here. With the other wait modes a missing
        // answer still ends in true, so the caller of a query has to look at the reply or at
        // IsWaferExist.
        if (info.waitMode == kWaitEcho) {
            CheckRobotErrState(info);
            return false;
        }
        // A text too long for one line never left, and a command that was
        // not sent is not done, whatever its wait mode.
        if (RobotLineExchange::IsTooLong(info.command))
            return false;
    }
    return true;
}

eGlobalVariableType JELOperate::RobotJel_SendCmdToRobotExt(CRobotCmdInfo &info)
{
    return RobotLineExchange(m_comm, m_received, m_waferExist, kQueryPauseMs)
        .Run(info.command, info.waitMode, info.timeout, info.reply, info.error);
}

// Uses a record of its own, so the reply and error of the failed command stay in the caller's
// record. It goes straight to the exchange, past the table and the failure handling of
// SendRobotCmd, and reports success whatever comes back.
eGlobalVariableType JELOperate::CheckRobotErrState(CRobotCmdInfo &info)
{
    (void)info;
    CRobotCmdInfo query;
    query.command = kErrorLogCommand;
    query.waitMode = kWaitQueryOrEcho;
    RobotJel_SendCmdToRobotExt(query);
    return eGlobalSuccess;
}

// Runs on the port's watch thread while the calling thread may be waiting, which is why the flag
// is atomic.
void JELOperate::OnRobotCommRecv()
{
    m_received = true;
}

// Meaningful only right after a finder command, as in ArmPort::JudgeJelArmIsExistWafer; other
// commands do not renew the answer.
bool JELOperate::IsWaferExist() const
{
    return m_waferExist;
}

// The slot is added only when a cassette is involved, since the other stations have none. A type
// without a row gives an empty text.
std::string JELOperate::GetRobotCmdInfoStr(CRobotCmdInfo &info)
{
    const CommandRow *row = FindRow(info.cmdType);
    if (!row)
        return std::string();
    std::string name = row->logName;
    if (info.cmdType == kTypeTransfer || info.cmdType == kTypeTransferArm2) {
        name += kTransferArrow;
        if (info.fromStation == eJelCassette || info.toStation == eJelCassette)
            name += kTransferSlot + std::to_string(info.slot);
    }
    return name;
}

// Picks the program for a pair of stations. A pair without a program leaves the command text
// untouched: in a fresh record it stays empty and SendRobotCmd refuses it, while a reused record
// would still hold its previous command.
void JELOperate::FillTransfer(CRobotCmdInfo &info)
{
    const int from = info.fromStation;
    const int to = info.toStation;
    if (info.cmdType == kTypeTransferArm2) {
        if (from == eJelAligner && to == eJelArm2)
            info.command = kAlignerToArm2AltCommand;
        else if (from == eJelWorkTable && to == eJelArm2)
            info.command = kWorkTableToArm2AltCommand;
        return;
    }
    // Position 1 takes the first range, any other value the second. Slot 5 from the cassette is
    // program 9 + 5 = 14 or 79 + 5 = 84, and back into it 44 or 114. The slot is not checked here
    // and must stay within 1 to 30: slot 31 from the cassette would give 40, the program that puts
    // slot 1 back.
    const bool firstRange = info.position == kFirstProgramRange;
    if (from == eJelCassette && to == eJelArm1)
        info.command = Program(info.slot + (firstRange ? kCassToArm1FirstBase : kCassToArm1SecondBase));
    else if (from == eJelArm1 && to == eJelCassette)
        info.command = Program(info.slot + (firstRange ? kArm1ToCassFirstBase : kArm1ToCassSecondBase));
    else if (from == eJelArm1 && to == eJelAligner)
        info.command = kArm1ToAlignerCommand;
    else if (from == eJelAligner && to == eJelArm1)
        info.command = kAlignerToArm1Command;
    else if (from == eJelAligner && to == eJelArm2)
        info.command = kAlignerToArm2Command;
    else if (from == eJelArm2 && to == eJelAligner)
        info.command = kArm2ToAlignerCommand;
    else if (from == eJelArm2 && to == eJelWorkTable)
        info.command = kArm2ToWorkTableCommand;
    else if (from == eJelWorkTable && to == eJelArm2)
        info.command = kWorkTableToArm2Command;
}

void JELOperate::RobotJel_GetSendCmd(CRobotCmdInfo &info)
{
    const CommandRow *row = FindRow(info.cmdType);
    if (!row)
        return; // types without a row go out as the caller built them

    // The row either names the engine's time-out, gives its own seconds, or leaves the record's
    // value alone.
    if (row->timeout == kReplyTimeout)
        info.timeout = m_replyTimeout;
    else if (row->timeout != kHeldTimeout)
        info.timeout = row->timeout;
    info.waitMode = row->waitMode;
    if (row->command[0] != '\0') {
        info.command = row->command;
        return;
    }

    switch (info.cmdType) {
    case kTypeTransfer:
    case kTypeTransferArm2:
        FillTransfer(info);
        break;
    case kTypeAlignerSetPar:
        // With the parameter at its initial 0 the line reads "$2WOP0".
        info.command = kAlignerSetParPrefix + std::to_string(m_alignParam);
        break;
    case kTypeArmSelect:
        info.command = info.fromStation == eJelArm1 ? kArm1SelectCommand : kArm2SelectCommand;
        break;
    case kTypeBank:
        // Any slot value other than 1 selects bank 0.
        info.command = info.slot == kBankSlotValue1 ? kBank1Command : kBank0Command;
        break;
    case kTypeFinder:
        // Any other parameter leaves the text as it was, so a fresh record is refused as empty.
        if (info.parameter == kFinderUp)
            info.command = kFinderUpCommand;
        else if (info.parameter == kFinderDown)
            info.command = kFinderDownCommand;
        break;
    case kTypeMappingPoint:
        // The check guards the array: selector 1 gives "$1G301", while 3 would read past the end
        // and sets no text instead.
        if (info.selector >= 0 && info.selector < kMappingSelectors)
            info.command = kMappingPointCommands[info.selector];
        break;
    case kTypeMapping:
        if (info.selector >= 0 && info.selector < kMappingSelectors)
            info.command = kMappingCommands[info.selector];
        break;
    default:
        break;
    }
}
