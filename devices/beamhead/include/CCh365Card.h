#pragma once

#include "BeamHeadGlobal.h"

#include <windows.h>

#include <cstdint>

// The laser-enable output: bit 7 of the output byte at I/O port 0xDE of the
// CH365 PCI I/O card. One process-wide object loads the chip vendor's library
// at run time, opens the card once and keeps an image of the two output bytes
// so that one bit can change at a time.
class BEAMHEAD_EXPORT CCh365Card
{
public:
    struct OutputChannel
    {
        int bit = -1;        // -1: no channel
        bool invert = false;
    };

    static CCh365Card* getInstance();

    void InitCard();
    bool LoadCardLibrary();
    bool IniPciCard();
    void WritePortState(bool on);
    // Bits 0 to 7 of the low output byte, 8 to 15 of the high one; any other
    // bit writes nothing.
    void SetOutputBit(const OutputChannel& channel, bool value);
    void WriteCardPort(int port, uint8_t value);

    bool IsOpen() const { return m_isOpen; }

    // The vendor library's functions as looked up by name.
    typedef HANDLE (*PFN_OpenDevice)(uint32_t deviceIndex, int32_t enableMemory, int32_t enableInterrupt);
    typedef int32_t (*PFN_ReadIoByte)(uint32_t deviceIndex, uint32_t ioAddress, uint8_t* value);
    typedef int32_t (*PFN_SetA15_A8)(uint32_t deviceIndex, uint32_t addressHigh);
    typedef int32_t (*PFN_WriteIoByte)(uint32_t deviceIndex, uint32_t ioAddress, uint8_t value);
    typedef void (*PFN_CloseDevice)(uint32_t deviceIndex);

private:
    CCh365Card() = default;
    CCh365Card(const CCh365Card&) = delete;
    CCh365Card& operator=(const CCh365Card&) = delete;

    int m_lowImage = 0;
    int m_highImage = 0;
    HMODULE m_library = nullptr;
    HANDLE m_device = nullptr;
    bool m_isOpen = false;
    PFN_OpenDevice m_openDevice = nullptr;
    PFN_ReadIoByte m_readIoByte = nullptr;
    PFN_SetA15_A8 m_setA15_A8 = nullptr;
    PFN_WriteIoByte m_writeIoByte = nullptr;
    PFN_CloseDevice m_closeDevice = nullptr;
};
