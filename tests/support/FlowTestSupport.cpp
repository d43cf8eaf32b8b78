/*
 * Turns what a flow run left behind into plain lists a test can compare: log texts, journalled
 * controller calls and frames on the cylinder bus. The extractors keep the recorded order and skip
 * entries of another shape. They read records without changing them, so they belong after the run
 * and before a reset.
 */
#include "FlowTestSupport.h"

#include "MachineRecords.h"
#include "SimCylinderBus.h"
#include "gts_sim.h"

namespace flowtest {

using machinerecords::Numbers;

RunActionCommand Command(int type, int kind, int station, int slot)
{
    RunActionCommand command;
    command.m_commandType = type;
    command.m_cassType = kind;
    command.m_stationPos = station;
    command.m_cassSlot = slot;
    return command;
}

std::string ExecuteLine(int slot, int kind, int waferCurPos, int type, bool success)
{
    return machinerecords::ExecuteLine(slot, kind, waferCurPos, type, success);
}

std::vector<std::string> ExecuteLines(const std::vector<std::string> &texts)
{
    std::vector<std::string> lines;
    for (const std::string &text : texts) {
        // rfind with position 0 matches at the start of the text only.
        if (text.rfind("ExecuteCommand:", 0) == 0)
            lines.push_back(text);
    }
    return lines;
}

// Gives axis and pulses of each target set. The call's status is not looked at, so refused calls
// are listed too.
std::vector<std::pair<int, int>> AxisTargets()
{
    std::vector<std::pair<int, int>> targets;
    for (const gtssim::JournalEntry &e : gtssim::JournalOf("GTN_SetPos")) {
        const std::vector<int> n = Numbers(e.args);  // core, axis, pulses
        if (n.size() == 3)
            targets.emplace_back(n[1], n[2]);
    }
    return targets;
}

// Gives bit and value; the station is dropped.
std::vector<std::pair<int, int>> OutputWrites()
{
    std::vector<std::pair<int, int>> writes;
    for (const gtssim::JournalEntry &e : gtssim::JournalOf("GT_SetGLinkDoBit")) {
        const std::vector<int> n = Numbers(e.args);  // station, bit, value
        if (n.size() == 3)
            writes.emplace_back(n[1], n[2]);
    }
    return writes;
}

std::vector<int> ModbusMoveTargets(const SimCylinderBus &bus)
{
    // Write single register (6) of the target register 0x0103 to slave 1.
    std::vector<int> targets;
    for (const SimCylinderBus::Frame &f : bus.Frames()) {
        const std::vector<std::uint8_t> &b = f.bytes;
        // Eight bytes are the request with its CRC. The value comes high byte first and the cast
        // restores the sign: 0xFF 0x38 becomes -200.
        if (b.size() == 8 && b[0] == 0x01 && b[1] == 0x06 && b[2] == 0x01 && b[3] == 0x03)
            targets.push_back(static_cast<std::int16_t>((b[4] << 8) | b[5]));
    }
    return targets;
}

std::vector<int> FramedMoveTargets(const SimCylinderBus &bus)
{
    // 0x55 0xAA, length 4, address 1, move 0x21 0x37, target low byte first.
    std::vector<int> targets;
    for (const SimCylinderBus::Frame &f : bus.Frames()) {
        const std::vector<std::uint8_t> &b = f.bytes;
        // Same value, other byte order: -200 arrives as 0x38 0xFF.
        if (b.size() == 9 && b[0] == 0x55 && b[1] == 0xAA && b[4] == 0x21 && b[5] == 0x37)
            targets.push_back(static_cast<std::int16_t>(b[6] | (b[7] << 8)));
    }
    return targets;
}

}  // namespace flowtest
