#ifndef COMMANDSEQUENCE_H
#define COMMANDSEQUENCE_H

#include "RunActionCommand.h"

#include <vector>

class RecipeAttr;

// The cassette slot of an operation whose caller gives none. The table
// commands of the kind-only operations record the wafer's new position under
// their slot; a caller that knows the wafer (the automatic cycle, the
// one-key return) passes its cassette slot so that the record is the
// wafer's own, the single-step pages may leave it out. No record has this
// slot, so a position recorded under it forgets nothing.
constexpr int kNoCassSlot = -1;

// How a station manager builds its commands: one command object whose fields
// are set item by item, a copy of it appended after each item. A field not
// set for an item keeps the value of the item before, as the log line of
// that command then shows. A single step sets the fields of one command and
// executes that command itself.
class CommandSequence
{
public:
    CommandSequence &Type(int commandType);
    CommandSequence &Kind(int kind);
    CommandSequence &Station(int station);
    CommandSequence &Slot(int slot);
    CommandSequence &Recipe(const RecipeAttr &recipe);
    // Appends a copy of the command as its fields stand now.
    CommandSequence &Append();

    // The appended commands in order, each run on a copy: false before a
    // command while the run is disabled, false at the first command that
    // fails (later ones are not run, earlier effects stay); true after the
    // last.
    bool Run() const;
    // Executes the command being built (a single step); its result.
    bool ExecuteNow();

    const std::vector<RunActionCommand> &Items() const { return m_items; }

private:
    RunActionCommand m_command;
    std::vector<RunActionCommand> m_items;
};

#endif  // COMMANDSEQUENCE_H
