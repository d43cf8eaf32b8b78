// Export marker of the BeamHead library: its own classes are exported, the
// serial link and the Win32 stand-in it carries stay inside it.
#pragma once

#if defined(__GNUC__)
#define BEAMHEAD_EXPORT __attribute__((visibility("default")))
#else
#define BEAMHEAD_EXPORT
#endif
