/*
 * Turns the move from the separation table to the cleaning table into robot and table commands,
 * either as one sequence or as single steps that each build and execute their own command.
 */
#include "SaparateToCleanManage.h"

SaparateToCleanManage::SaparateToCleanManage(QObject *parent)
    : QObject(parent)
{
}

SaparateToCleanManage::~SaparateToCleanManage() = default;

bool SaparateToCleanManage::RunSaparateToClean(int kind, int slot)
{
    CommandSequence sequence;
    sequence.Kind(kind).Slot(slot);
    // The order matters: the table must be ready before the robot reaches in, and the robot must
    // hold the wafer before it can put it down.
    for (int type : {CMD_PREV_SAPARATE_LOAD, CMD_SAPARATE_TO_JEL, CMD_CLEAN_PT_PREPARE,
                     CMD_JEL_TO_CLEAN})
        sequence.Type(type).Append();
    return sequence.Run();
}

bool SaparateToCleanManage::SaparatePTPrepare(int kind, int slot)
{
    return CommandSequence().Type(CMD_PREV_SAPARATE_LOAD).Kind(kind).Slot(slot).ExecuteNow();
}

bool SaparateToCleanManage::SaparateToJel(int kind, int slot)
{
    return CommandSequence().Type(CMD_SAPARATE_TO_JEL).Kind(kind).Slot(slot).ExecuteNow();
}

bool SaparateToCleanManage::CleanPTPrepare(int kind, int slot)
{
    return CommandSequence().Type(CMD_CLEAN_PT_PREPARE).Kind(kind).Slot(slot).ExecuteNow();
}

bool SaparateToCleanManage::JelToClean(int kind, int slot)
{
    return CommandSequence().Type(CMD_JEL_TO_CLEAN).Kind(kind).Slot(slot).ExecuteNow();
}
