#pragma once

// Stand-in for the CH365 PCI chip vendor's library: the functions the laser
// library looks up by name in "CH365DLL.DLL" (here libCH365DLL.so), backed by
// a simulated card that records every call.

#include <cstdint>

// The functions are looked up by name in the loaded library.
#if defined(__GNUC__)
#define CH365_API __attribute__((visibility("default")))
#else
#define CH365_API
#endif

extern "C" {

// Device handle on success, (void*)-1 when no card is found.
CH365_API void* CH365mOpenDevice(uint32_t deviceIndex, int32_t enableMemory, int32_t enableInterrupt);
// Reads one byte of the card's I/O space into *value.
CH365_API int32_t CH365mReadIoByte(uint32_t deviceIndex, uint32_t ioAddress, uint8_t* value);
// Sets address bits 15 to 8 of the following I/O accesses.
CH365_API int32_t CH365mSetA15_A8(uint32_t deviceIndex, uint32_t addressHigh);
// Writes one byte to the card's I/O space.
CH365_API int32_t CH365mWriteIoByte(uint32_t deviceIndex, uint32_t ioAddress, uint8_t value);
#ifndef CH365_SIM_WITHOUT_CLOSE
CH365_API void CH365mCloseDevice(uint32_t deviceIndex);
#endif

}
