#pragma once

// Control of the simulated CH365 card, for tests (in process) and for the
// simulated machine (environment):
//   ZAZOZAREV_CH365_NO_CARD=1     the card is absent: CH365mOpenDevice fails
//   ZAZOZAREV_CH365_JOURNAL=path  every call is also appended to that file

#include "CH365DLL.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ch365sim {

enum class Function { OpenDevice, ReadIoByte, SetA15_A8, WriteIoByte, CloseDevice };

struct Call
{
    Function function;
    uint32_t deviceIndex;
    uint32_t first;   // OpenDevice: enable memory; SetA15_A8: address bits; I/O: address
    uint32_t second;  // OpenDevice: enable interrupt; WriteIoByte: the byte
    bool operator==(const Call& other) const
    {
        return function == other.function && deviceIndex == other.deviceIndex
            && first == other.first && second == other.second;
    }
};

CH365_API std::vector<Call> journal();
CH365_API void clearJournal();
CH365_API void setCardPresent(bool present);
// Last byte written to the full 16-bit I/O address (address bits 15 to 8 as
// last set, 7 to 0 from the write); -1 when never written.
CH365_API int outputByte(uint32_t fullAddress);
CH365_API std::string describe(const Call& call);

}
