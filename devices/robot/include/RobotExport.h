#pragma once

// The robot libraries export their records and classes by name; the main
// program and the tests link against these symbols.
#if defined(_WIN32)
#define ROBOT_EXPORT __declspec(dllexport)
#else
#define ROBOT_EXPORT __attribute__((visibility("default")))
#endif
