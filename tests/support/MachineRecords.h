// Reading the simulated machine's records the same way in every suite: the
// numeric arguments of a call in the motion controller's journal, and the
// station command executor's log line for a command.
#ifndef MACHINERECORDS_H
#define MACHINERECORDS_H

#include <sstream>
#include <string>
#include <vector>

namespace machinerecords {

// The numbers of a journal entry's argument text ("1, 3, 20000").
inline std::vector<int> Numbers(const std::string &args)
{
    std::vector<int> numbers;
    std::stringstream in(args);
    std::string part;
    while (std::getline(in, part, ','))
        numbers.push_back(std::stoi(part));
    return numbers;
}

// RunActionCommand::ExecuteCommand's line for a command.
inline std::string ExecuteLine(int slot, int kind, int waferCurPos, int type, bool success)
{
    return "ExecuteCommand: m_cassSlot:" + std::to_string(slot) + " ,m_cassType:" + std::to_string(kind)
        + " ,waferCurPos:" + std::to_string(waferCurPos) + " ,m_commandType:" + std::to_string(type)
        + (success ? " is success" : " is error");
}

}  // namespace machinerecords

#endif  // MACHINERECORDS_H
