/*
 * Moves a wafer from the laser table to the separation table as five commands, run as one sequence
 * or singly.
 */
#include "PtToSaparateManage.h"

PtToSaparateManage::PtToSaparateManage(QObject *parent)
    : QObject(parent)
{
}

PtToSaparateManage::~PtToSaparateManage() = default;

bool PtToSaparateManage::PtToSaparate(int kind, int slot)
{
    CommandSequence sequence;
    sequence.Kind(kind).Slot(slot);
    // Each table is lifted with its vacuum off before the robot reaches it; the last command holds
    // the wafer again and lowers it. Kind and slot are set once for all five.
    for (int type : {CMD_PT_TO_LOAD_POS, CMD_PT_TO_JEL, CMD_PREV_SAPARATE_LOAD,
                     CMD_JEL_TO_SAPARATE, CMD_NEXT_SAPARATE_LOAD})
        sequence.Type(type).Append();
    return sequence.Run();
}

bool PtToSaparateManage::ZazozarevPTPrepare(int kind, int slot)
{
    return CommandSequence().Type(CMD_PT_TO_LOAD_POS).Kind(kind).Slot(slot).ExecuteNow();
}

bool PtToSaparateManage::PtToJel(int kind, int slot)
{
    return CommandSequence().Type(CMD_PT_TO_JEL).Kind(kind).Slot(slot).ExecuteNow();
}

bool PtToSaparateManage::PrevSaparateLoad(int kind, int slot)
{
    return CommandSequence().Type(CMD_PREV_SAPARATE_LOAD).Kind(kind).Slot(slot).ExecuteNow();
}

bool PtToSaparateManage::JelToSaparate(int kind, int slot)
{
    return CommandSequence().Type(CMD_JEL_TO_SAPARATE).Kind(kind).Slot(slot).ExecuteNow();
}

bool PtToSaparateManage::NextSaparateLoad(int kind, int slot)
{
    // Switches the vacuum on before lowering; without an output driver it fails and nothing moves.
    return CommandSequence().Type(CMD_NEXT_SAPARATE_LOAD).Kind(kind).Slot(slot).ExecuteNow();
}
