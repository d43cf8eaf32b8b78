// Export marker of the CylinderDrive library: its own class is exported, the
// serial link and the Win32 stand-in it carries stay inside it.
#pragma once

#if defined(__GNUC__)
#define CYLINDERDRIVE_EXPORT __attribute__((visibility("default")))
#else
#define CYLINDERDRIVE_EXPORT
#endif
