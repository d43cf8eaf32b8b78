// What the isolation test asks of each robot library. Each side is compiled
// with one library's usage requirements only, so it sees that library's
// record layout; the test itself includes no robot record.
#pragma once

#include <cstddef>
#include <string>

// "" when the library's records are built, copied, assigned and destroyed
// inside their own storage with the defaults of its layout; else the fault.
std::string CheckArmServiceRecords();
std::string CheckArmPortRecords();
std::size_t ArmServiceCommandRecordSize();
std::size_t ArmPortCommandRecordSize();

// The robot service on the given port switches banks count times, 0 and 1 in
// turn; true when every switch was answered.
bool SwitchRobotBanks(int port, int count);
