#pragma once

// Wire constants shared by the robot family both engines drive: the port
// settings, the reply wait modes and the command texts whose meaning is the
// same on both robots. Each engine's command table holds the rest.

namespace RobotWire {

constexpr int kDefaultPort = 2;
constexpr int kDefaultBaud = 9600;
constexpr int kDefaultReplyTimeoutSec = 60;

// Non-overlapped engine with a watch thread; every read is bounded by 100 ms.
constexpr int kWorkModeNonOverlapped = 0;
constexpr unsigned kReadTimeoutMs = 100;
constexpr const char *kSettingsSuffix = ",N,8,1";

// How a command's answer is awaited.
constexpr int kWaitNone = 0;
constexpr int kWaitQueryOrEcho = 1; // a reply holding ">" or the echo
constexpr int kWaitEcho = 2;
constexpr int kWaitQueryOnce = 3; // a pause, then one read

constexpr const char *kProgramPrefix = "$1G";
constexpr const char *kResetCommand = "$1RD";
constexpr const char *kFinderUpCommand = "$1CS4";
constexpr const char *kFinderDownCommand = "$1CS8";
constexpr const char *kFinderUp = "up";
constexpr const char *kFinderDown = "down";

// Error text of a record whose command text is empty after the command
// table: a bare line end starts no program, yet any answer would "echo" it.
constexpr const char *kGetSendCmdFailed = "GetSendCmd Failed";

} // namespace RobotWire
