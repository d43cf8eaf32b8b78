#include "CCh365Card.h"

#include "CardLog.h"

namespace {

const wchar_t* const kCardLibraryName = L"CH365DLL.DLL";
const uint32_t kDeviceIndex = 0;
const int kLaserEnableBit = 7;
const int kLowOutputPort = 0xDE;   // bits 0 to 7
const int kHighOutputPort = 0xDD;  // bits 8 to 15
const int kBitsPerPort = 8;
const int kOutputBits = 2 * kBitsPerPort;  // the low and the high output byte
const int kPagedPortStart = 0xFF;  // ports from here on need address bits 15 to 8
const uint32_t kDefaultAddressPage = 0xFF;
const int kLogLevel = 0;

template <typename Fn>
Fn lookUp(HMODULE library, const char* name)
{
    // Through void (*)(), the one function type that converts to any other.
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

void cardLog(const char* text)
{
    CardLog::getInstance()->WriteLog(kLogLevel, text);
}

}

CCh365Card* CCh365Card::getInstance()
{
    static CCh365Card* instance = new CCh365Card();
    return instance;
}

void CCh365Card::InitCard()
{
    if (m_isOpen)
        return;
    // Every attempt starts from empty images, so the first write after opening
    // carries only the bits written since.
    m_lowImage = 0;
    m_highImage = 0;
    if (!LoadCardLibrary())
        return;
    IniPciCard();
    WritePortState(false);
}

bool CCh365Card::LoadCardLibrary()
{
    m_library = LoadLibraryW(kCardLibraryName);
    if (!m_library) {
        cardLog("LoadLibrary CH365DLL.DLL is error");
        return false;
    }
    // All five are looked up even after a miss; the card counts as usable only
    // with the whole set.
    m_openDevice = lookUp<PFN_OpenDevice>(m_library, "CH365mOpenDevice");
    m_readIoByte = lookUp<PFN_ReadIoByte>(m_library, "CH365mReadIoByte");
    m_setA15_A8 = lookUp<PFN_SetA15_A8>(m_library, "CH365mSetA15_A8");
    m_writeIoByte = lookUp<PFN_WriteIoByte>(m_library, "CH365mWriteIoByte");
    m_closeDevice = lookUp<PFN_CloseDevice>(m_library, "CH365mCloseDevice");
    if (m_openDevice && m_readIoByte && m_setA15_A8 && m_writeIoByte && m_closeDevice)
        return true;
    cardLog("CH365mOpenDevice is error");
    return false;
}

bool CCh365Card::IniPciCard()
{
    if (!m_openDevice)
        return false;
    m_device = m_openDevice(kDeviceIndex, TRUE, TRUE);
    if (m_device == INVALID_HANDLE_VALUE) {
        cardLog("ch365 pci is not discovered");
        return false;
    }
    m_setA15_A8(kDeviceIndex, kDefaultAddressPage);
    cardLog("ch365 pci IniPciCard is OK");
    m_isOpen = true;
    return true;
}

void CCh365Card::WritePortState(bool on)
{
    try {
        OutputChannel channel;
        channel.bit = kLaserEnableBit;
        SetOutputBit(channel, on);
    } catch (...) {
        cardLog("function:WritePortState is error");
    }
}

void CCh365Card::SetOutputBit(const OutputChannel& channel, bool value)
{
    if (!m_isOpen || channel.bit == -1)
        return;
    // The card has two output bytes; a bit beyond them has no output to
    // switch, and shifting by it would be undefined.
    if (channel.bit < 0 || channel.bit >= kOutputBits)
        return;
    int bit = channel.bit;
    int* image = &m_lowImage;
    int port = kLowOutputPort;
    if (bit >= kBitsPerPort) {
        image = &m_highImage;
        port = kHighOutputPort;
        bit -= kBitsPerPort;
    }
    if (channel.invert)
        value = !value;
    if (value)
        *image = *image | (1 << bit);
    else
        *image = (*image & 0xFF) & ~(1 << bit);
    WriteCardPort(port, static_cast<uint8_t>(*image));
}

void CCh365Card::WriteCardPort(int port, uint8_t value)
{
    // Until the card is open the function addresses may be missing.
    if (!m_isOpen)
        return;
    if (port < kPagedPortStart) {
        m_writeIoByte(kDeviceIndex, static_cast<uint32_t>(port), value);
        return;
    }
    m_setA15_A8(kDeviceIndex, static_cast<uint32_t>(port >> 8));
    m_writeIoByte(kDeviceIndex, static_cast<uint32_t>(port & 0xFF), value);
    m_setA15_A8(kDeviceIndex, kDefaultAddressPage);
}
