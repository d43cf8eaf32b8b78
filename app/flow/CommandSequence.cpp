/*
 * Builds station commands with chained setters on one working command. Append stores a snapshot of
 * it for Run, while ExecuteNow runs the working command itself and ignores the appended ones.
 */
#include "CommandSequence.h"

#include "GlobalDataCenter.h"
#include "RecipeAttr.h"

CommandSequence &CommandSequence::Type(int commandType)
{
    m_command.m_commandType = commandType;
    return *this;
}

CommandSequence &CommandSequence::Kind(int kind)
{
    m_command.m_cassType = kind;
    return *this;
}

CommandSequence &CommandSequence::Station(int station)
{
    m_command.m_stationPos = station;
    return *this;
}

CommandSequence &CommandSequence::Slot(int slot)
{
    m_command.m_cassSlot = slot;
    return *this;
}

CommandSequence &CommandSequence::Recipe(const RecipeAttr &recipe)
{
    m_command.m_Recipe = recipe;
    return *this;
}

CommandSequence &CommandSequence::Append()
{
    m_items.push_back(m_command);
    return *this;
}

bool CommandSequence::Run() const
{
    for (const RunActionCommand &item : m_items) {
        // The copy keeps the stored item unchanged, so the same sequence can be run again.
        RunActionCommand command = item;
        // Read afresh for each item: a run disabled during the second of three commands does not
        // start the third.
        if (!GlobalDataCenter::getInstance()->m_isRunEnable)
            return false;
        if (!command.ExecuteCommand())
            return false;
    }
    return true;
}

bool CommandSequence::ExecuteNow()
{
    return m_command.ExecuteCommand();
}
