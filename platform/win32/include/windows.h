// Umbrella header of the Win32 subset this program uses on Linux. Each topic
// lives in its own header; code includes only this one, as on Windows.
#pragma once

#include "win32_types.h"
#include "win32_text.h"
#include "win32_sync.h"
#include "win32_thread.h"
#include "win32_serial.h"
#include "win32_module.h"
#include "win32_com.h"
