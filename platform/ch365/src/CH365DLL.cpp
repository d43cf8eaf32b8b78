/*
 * Simulates one PCI card inside the process behind the driver's C functions. All of them work on a
 * single shared SimCard under its lock, and each records its call before deciding whether it
 * succeeds, so refused calls are in the journal too. Address, read and write calls take effect
 * only after a successful open. The ch365sim functions let a test inspect or change the same state
 * without leaving a record.
 */
#include "CH365DLL.h"
#include "ch365_sim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace {

void* const kNoDevice = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
const uint32_t kAddressLowMask = 0xFF;

struct SimCard
{
    std::mutex lock;
    std::vector<ch365sim::Call> calls;
    bool present = true;
    bool open = false;
    uint32_t addressHigh = 0;
    std::map<uint32_t, uint8_t> io;
};

// The card is built on first use, which is when the environment is read, and is never deleted, so
// calls made during program exit still find a valid lock.
SimCard& card()
{
    static SimCard* instance = [] {
        auto* created = new SimCard;
        const char* noCard = std::getenv("ZAZOZAREV_CH365_NO_CARD");
        if (noCard && std::strcmp(noCard, "1") == 0)
            created->present = false;
        return created;
    }();
    return *instance;
}

// Caller holds the card lock.
void record(SimCard& c, ch365sim::Function function, uint32_t index, uint32_t first, uint32_t second)
{
    const ch365sim::Call call{function, index, first, second};
    c.calls.push_back(call);
    // The file is opened and closed for each call, so lines already written survive an abrupt end
    // of the process. If it cannot be opened, the call is still kept in memory.
    if (const char* path = std::getenv("ZAZOZAREV_CH365_JOURNAL")) {
        if (std::FILE* file = std::fopen(path, "a")) {
            const std::string line = ch365sim::describe(call) + "\n";
            std::fwrite(line.data(), 1, line.size(), file);
            std::fclose(file);
        }
    }
}

uint32_t fullAddress(const SimCard& c, uint32_t ioAddress)
{
    // With addressHigh 0x03 and ioAddress 0x1F2 the result is 0x03F2: the low byte comes from the
    // access, the rest from the last CH365mSetA15_A8.
    return ((c.addressHigh & 0xFF) << 8) | (ioAddress & kAddressLowMask);
}

}

extern "C" {

void* CH365mOpenDevice(uint32_t deviceIndex, int32_t enableMemory, int32_t enableInterrupt)
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    record(c, ch365sim::Function::OpenDevice, deviceIndex, static_cast<uint32_t>(enableMemory),
           static_cast<uint32_t>(enableInterrupt));
    if (!c.present || deviceIndex != 0)
        return kNoDevice;
    c.open = true;
    // Any value other than -1 is a handle; the card's index plus one keeps it non-null.
    return reinterpret_cast<void*>(static_cast<intptr_t>(deviceIndex + 1));
}

int32_t CH365mReadIoByte(uint32_t deviceIndex, uint32_t ioAddress, uint8_t* value)
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    record(c, ch365sim::Function::ReadIoByte, deviceIndex, ioAddress, 0);
    // On refusal *value is left untouched; a byte never written reads as 0, whereas outputByte
    // reports -1 for it.
    if (!c.open || !value)
        return 0;
    const auto found = c.io.find(fullAddress(c, ioAddress));
    *value = found == c.io.end() ? 0 : found->second;
    return 1;
}

int32_t CH365mSetA15_A8(uint32_t deviceIndex, uint32_t addressHigh)
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    record(c, ch365sim::Function::SetA15_A8, deviceIndex, addressHigh, 0);
    if (!c.open)
        return 0;
    c.addressHigh = addressHigh;
    return 1;
}

int32_t CH365mWriteIoByte(uint32_t deviceIndex, uint32_t ioAddress, uint8_t value)
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    record(c, ch365sim::Function::WriteIoByte, deviceIndex, ioAddress, value);
    if (!c.open)
        return 0;
    c.io[fullAddress(c, ioAddress)] = value;
    return 1;
}

#ifndef CH365_SIM_WITHOUT_CLOSE
void CH365mCloseDevice(uint32_t deviceIndex)
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    record(c, ch365sim::Function::CloseDevice, deviceIndex, 0, 0);
    // Written bytes and the high address bits outlive the close and are seen again after the next
    // open.
    c.open = false;
}
#endif

}

namespace ch365sim {

std::vector<Call> journal()
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    return c.calls;
}

void clearJournal()
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    c.calls.clear();
}

void setCardPresent(bool present)
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    // Affects later opens only; a card already open keeps answering.
    c.present = present;
}

int outputByte(uint32_t address)
{
    SimCard& c = card();
    std::lock_guard<std::mutex> guard(c.lock);
    const auto found = c.io.find(address);
    return found == c.io.end() ? -1 : found->second;
}

std::string describe(const Call& call)
{
    // The names must stay in the order of the Function enumerators, which index them. No lock is
    // taken here, because record calls this while holding it.
    static const char* const names[] = {"CH365mOpenDevice", "CH365mReadIoByte", "CH365mSetA15_A8",
                                        "CH365mWriteIoByte", "CH365mCloseDevice"};
    char text[128];
    std::snprintf(text, sizeof text, "%s(%u, 0x%X, 0x%X)", names[static_cast<int>(call.function)],
                  call.deviceIndex, call.first, call.second);
    return text;
}

}
