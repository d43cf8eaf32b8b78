#pragma once

// The robot libraries export their own classes by name; the main program and
// the tests link against these symbols. The records of RobotRecords.h are not
// exported: each library and program compiles its own.
#if defined(_WIN32)
#define ROBOT_EXPORT __declspec(dllexport)
#else
#define ROBOT_EXPORT __attribute__((visibility("default")))
#endif
