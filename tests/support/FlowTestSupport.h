// What the station command tests share: building a command, the executor's
// log line, and the device traffic read back from the simulators' records.
#ifndef FLOWTESTSUPPORT_H
#define FLOWTESTSUPPORT_H

#include "RunActionCommand.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class SimCylinderBus;

namespace flowtest {

RunActionCommand Command(int type, int kind = -1, int station = -1, int slot = -1);

// The executor's line for a command.
std::string ExecuteLine(int slot, int kind, int waferCurPos, int type, bool success);
// The executor's lines among log texts, in order.
std::vector<std::string> ExecuteLines(const std::vector<std::string> &texts);

// (axis, target in pulses) of every move the card was given, in order.
std::vector<std::pair<int, int>> AxisTargets();
// (bit, value) of every digital output written on the remote-I/O station.
std::vector<std::pair<int, int>> OutputWrites();
// Move targets the cylinder line received: the Modbus corner cylinders'
// (one register write each) and the framed lifts', in order.
std::vector<int> ModbusMoveTargets(const SimCylinderBus &bus);
std::vector<int> FramedMoveTargets(const SimCylinderBus &bus);

}  // namespace flowtest

#endif  // FLOWTESTSUPPORT_H
