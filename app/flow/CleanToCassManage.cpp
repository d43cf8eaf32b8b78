/*
 * Returns a wafer from the cleaning table to the cassette, either as one sequence of prepare, take
 * and put or as each of these steps alone. The sequence stops at the first command that fails,
 * which leaves the wafer wherever the earlier steps brought it.
 */
#include "CleanToCassManage.h"

CleanToCassManage::CleanToCassManage(QObject *parent)
    : QObject(parent)
{
}

CleanToCassManage::~CleanToCassManage() = default;

bool CleanToCassManage::CleanToCass(int kind, int slot)
{
    CommandSequence sequence;
    sequence.Type(CMD_CLEAN_PT_PREPARE).Kind(kind).Append();
    sequence.Type(CMD_CLEAN_TO_JEL).Kind(kind).Append();
    sequence.Type(CMD_JEL_TO_CASS).Kind(kind).Slot(slot).Append();
    return sequence.Run();
}

bool CleanToCassManage::CleanPTPrepare(int kind, int slot)
{
    return CommandSequence().Type(CMD_CLEAN_PT_PREPARE).Kind(kind).Slot(slot).ExecuteNow();
}

bool CleanToCassManage::CleanToJel(int kind, int slot)
{
    return CommandSequence().Type(CMD_CLEAN_TO_JEL).Kind(kind).Slot(slot).ExecuteNow();
}

bool CleanToCassManage::JelToCass(int kind, int slot)
{
    return CommandSequence().Type(CMD_JEL_TO_CASS).Kind(kind).Slot(slot).ExecuteNow();
}
