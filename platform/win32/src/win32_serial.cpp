/*
 * Offers the Win32 serial calls on top of SerialPortObject. CreateFileW opens a port and registers
 * it as a handle; calls on that handle find the object again through PortOf and forward to it,
 * turning its result into TRUE or FALSE. GetOverlappedResult stands apart: it ignores the handle
 * and reads only the status kept in the OVERLAPPED record. BuildCommDCBW touches no port either;
 * it parses a settings text into a DCB, which SetCommState can then apply.
 */
#include "win32_serial.h"

#include "SerialPortObject.h"
#include "win32_sync.h"
#include "win32_thread.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Needs a non-null text, because the loop reads the first character at once; both callers reject
// null beforehand.
std::string Narrow(LPCWSTR text)
{
    std::string out;
    for (; *text != L'\0'; ++text) {
        wchar_t c = *text;
        // Device names and settings texts are ASCII; anything else cannot match.
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return out;
}

// Sets ERROR_INVALID_HANDLE itself, so callers just test the pointer. The returned shared_ptr
// keeps the port object alive until the calling function ends, even if the handle is dropped
// meanwhile.
std::shared_ptr<SerialPortObject> PortOf(HANDLE file)
{
    auto port = Win32Object::LookupAs<SerialPortObject>(file);
    if (!port)
        SetLastError(ERROR_INVALID_HANDLE);
    return port;
}

std::string Lower(std::string text)
{
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    // Empty or blank text has to leave here, since substr would throw when given npos as its
    // start.
    if (first == std::string::npos)
        return std::string();
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool ParseNumber(const std::string& text, DWORD* value)
{
    // Nine digits give at most 999999999, which fits a 32-bit DWORD, so the conversion below
    // cannot overflow. The digit check then refuses signs and blanks, which strtoul would accept.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    *value = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
    return true;
}

// MODE's two-digit abbreviations of the classic rates.
DWORD ExpandBaud(DWORD baud)
{
    // Only these exact values expand: 96 becomes 9600, while 9600 or an unlisted rate such as
    // 115200 passes through unchanged.
    switch (baud) {
    case 11: return 110;
    case 15: return 150;
    case 30: return 300;
    case 60: return 600;
    case 12: return 1200;
    case 24: return 2400;
    case 48: return 4800;
    case 96: return 9600;
    case 19: return 19200;
    default: return baud;
    }
}

bool ParseParity(const std::string& text, BYTE* parity)
{
    // The position in this table is the value stored, so the order must follow the Win32 parity
    // constants: n is 0, o is 1, e is 2, m is 3 and s is 4.
    static const char letters[] = {'n', 'o', 'e', 'm', 's'};
    std::string p = Lower(text);
    if (p.size() != 1)
        return false;
    for (BYTE i = 0; i < 5; ++i) {
        if (p[0] == letters[i]) {
            *parity = i;
            return true;
        }
    }
    return false;
}

bool ParseData(const std::string& text, BYTE* size)
{
    DWORD value;
    // The order of the tests matters: value is unset when ParseNumber fails, and the short circuit
    // keeps it from being read.
    if (!ParseNumber(text, &value) || value < 5 || value > 8)
        return false;
    *size = static_cast<BYTE>(value);
    return true;
}

bool ParseStop(const std::string& text, BYTE* stop)
{
    // Compared as text because "1.5" is not a whole number; forms such as "2.0" are refused.
    if (text == "1")
        *stop = ONESTOPBIT;
    else if (text == "1.5")
        *stop = ONE5STOPBITS;
    else if (text == "2")
        *stop = TWOSTOPBITS;
    else
        return false;
    return true;
}

bool ParseOnOff(const std::string& text, bool* on)
{
    // Leaves *on untouched when the word is neither, so callers must not read it after a false
    // result.
    std::string v = Lower(text);
    if (v == "on")
        *on = true;
    else if (v == "off")
        *on = false;
    else
        return false;
    return true;
}

// "9600,N,8,1[,x|p]"
bool ParseModeForm(const std::string& text, DCB* dcb)
{
    // Empty fields are kept while splitting: "9600,,8" gives "9600", "" and "8", and the empty
    // parity leaves the DCB's value alone. At least one field is pushed even for empty text, so
    // fields[0] exists.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        fields.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() > 5)
        return false;
    DWORD baud;
    if (!ParseNumber(fields[0], &baud) || baud == 0)
        return false;
    // Changes go into a copy, so a bad later field leaves the caller's DCB as it was.
    DCB result = *dcb;
    result.BaudRate = ExpandBaud(baud);
    if (fields.size() > 1 && !fields[1].empty() && !ParseParity(fields[1], &result.Parity))
        return false;
    if (fields.size() > 2 && !fields[2].empty() && !ParseData(fields[2], &result.ByteSize))
        return false;
    if (fields.size() > 3 && !fields[3].empty() && !ParseStop(fields[3], &result.StopBits))
        return false;
    // Flow control is reset before the fifth field is looked at. A text without that field
    // therefore switches handshaking off and both control lines on, unlike ParseKeyForm, which
    // leaves unnamed settings alone.
    result.fOutX = 0;
    result.fInX = 0;
    result.fOutxCtsFlow = 0;
    result.fOutxDsrFlow = 0;
    result.fDtrControl = DTR_CONTROL_ENABLE;
    result.fRtsControl = RTS_CONTROL_ENABLE;
    if (fields.size() > 4 && !fields[4].empty()) {
        std::string flow = Lower(fields[4]);
        if (flow == "x") {
            result.fOutX = 1;
            result.fInX = 1;
        } else if (flow == "p") {
            // Hardware handshake works both ways: CTS and DSR hold back output, while DTR and RTS
            // are driven to hold back the other side.
            result.fOutxCtsFlow = 1;
            result.fOutxDsrFlow = 1;
            result.fDtrControl = DTR_CONTROL_HANDSHAKE;
            result.fRtsControl = RTS_CONTROL_HANDSHAKE;
        } else {
            return false;
        }
    }
    *dcb = result;
    return true;
}

// "baud=9600 parity=N data=8 stop=1 [xon=on] [octs=on] [dtr=on|off|hs] [rts=on|off|hs|tg]"
bool ParseKeyForm(const std::string& text, DCB* dcb)
{
    // Keys may come in any order, and a repeated key overrides the earlier one. The copy is
    // written back only after every token has parsed.
    DCB result = *dcb;
    size_t pos = 0;
    bool any = false;
    while (pos < text.size()) {
        size_t begin = text.find_first_not_of(" \t", pos);
        if (begin == std::string::npos)
            break;
        size_t end = text.find_first_of(" \t", begin);
        std::string token = text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        pos = end == std::string::npos ? text.size() : end;
        size_t eq = token.find('=');
        // Tokens are split at blanks, so no blank may surround the equals sign: "baud = 9600"
        // fails here on the bare token "baud".
        if (eq == std::string::npos)
            return false;
        std::string key = Lower(token.substr(0, eq));
        std::string value = token.substr(eq + 1);
        bool on;
        DWORD number;
        if (key == "baud") {
            if (!ParseNumber(value, &number) || number == 0)
                return false;
            result.BaudRate = ExpandBaud(number);
        } else if (key == "parity") {
            if (!ParseParity(value, &result.Parity))
                return false;
        } else if (key == "data") {
            if (!ParseData(value, &result.ByteSize))
                return false;
        } else if (key == "stop") {
            if (!ParseStop(value, &result.StopBits))
                return false;
        } else if (key == "xon") {
            if (!ParseOnOff(value, &on))
                return false;
            // One key switches both directions, so XON/XOFF cannot be set for input and output
            // separately in this form.
            result.fOutX = result.fInX = on ? 1 : 0;
        } else if (key == "octs") {
            if (!ParseOnOff(value, &on))
                return false;
            result.fOutxCtsFlow = on ? 1 : 0;
        } else if (key == "odsr") {
            if (!ParseOnOff(value, &on))
                return false;
            result.fOutxDsrFlow = on ? 1 : 0;
        } else if (key == "dtr") {
            // The words special to this line are tried before on and off, since ParseOnOff would
            // refuse "hs". The rts branch does the same and also knows "tg".
            std::string v = Lower(value);
            if (v == "hs")
                result.fDtrControl = DTR_CONTROL_HANDSHAKE;
            else if (ParseOnOff(v, &on))
                result.fDtrControl = on ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
            else
                return false;
        } else if (key == "rts") {
            std::string v = Lower(value);
            if (v == "hs")
                result.fRtsControl = RTS_CONTROL_HANDSHAKE;
            else if (v == "tg")
                result.fRtsControl = RTS_CONTROL_TOGGLE;
            else if (ParseOnOff(v, &on))
                result.fRtsControl = on ? RTS_CONTROL_ENABLE : RTS_CONTROL_DISABLE;
            else
                return false;
        } else {
            // An unknown key rejects the whole text instead of being skipped.
            return false;
        }
        any = true;
    }
    if (!any)
        return false;
    *dcb = result;
    return true;
}

} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE)
{
    // Only opening an existing device is supported, and read or write access must be asked for.
    // The share mode, security attributes and template handle are unnamed parameters and have no
    // effect.
    if (fileName == nullptr || creationDisposition != OPEN_EXISTING
        || (desiredAccess & (GENERIC_READ | GENERIC_WRITE)) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = SerialPortObject::ResolveName(Narrow(fileName));
    // Of all the flags, only the overlapped one is passed on, as a bool.
    auto port = SerialPortObject::Open(path, (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0);
    if (!port)
        return INVALID_HANDLE_VALUE;
    return Win32Object::Register(port);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped)
{
    auto port = PortOf(file);
    // The count is cleared before forwarding, even for a bad handle, so a failed call does not
    // leave an old count behind. WriteFile does the same.
    if (bytesRead != nullptr)
        *bytesRead = 0;
    return port && port->Read(buffer, bytesToRead, bytesRead, overlapped) ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped)
{
    auto port = PortOf(file);
    if (bytesWritten != nullptr)
        *bytesWritten = 0;
    return port && port->Write(buffer, bytesToWrite, bytesWritten, overlapped) ? TRUE : FALSE;
}

BOOL GetOverlappedResult(HANDLE, LPOVERLAPPED overlapped, LPDWORD bytesTransferred, BOOL wait)
{
    if (overlapped == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Acquire order keeps the later read of InternalHigh from moving ahead of this status read.
    ULONG_PTR status = __atomic_load_n(&overlapped->Internal, __ATOMIC_ACQUIRE);
    while (status == STATUS_PENDING) {
        // Without waiting, a pending operation fails with ERROR_IO_INCOMPLETE, which tells the
        // caller to ask again.
        if (!wait) {
            SetLastError(ERROR_IO_INCOMPLETE);
            return FALSE;
        }
        // With an event the thread sleeps until it is signalled; without one it polls about once a
        // millisecond. The status is read again after either, because it alone ends the loop.
        if (overlapped->hEvent != nullptr)
            WaitForSingleObject(overlapped->hEvent, INFINITE);
        else
            Sleep(1);
        status = __atomic_load_n(&overlapped->Internal, __ATOMIC_ACQUIRE);
    }
    // The count is handed over before the status is judged, so a failed operation still reports
    // what InternalHigh holds.
    if (bytesTransferred != nullptr)
        *bytesTransferred = static_cast<DWORD>(overlapped->InternalHigh);
    // A finished operation's Internal field is treated as a Win32 error code, so it goes to
    // SetLastError without translation.
    if (status != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(status));
        return FALSE;
    }
    return TRUE;
}

BOOL CancelIo(HANDLE file)
{
    auto port = PortOf(file);
    return port && port->Cancel() ? TRUE : FALSE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    auto port = PortOf(file);
    return port && port->Drain() ? TRUE : FALSE;
}

BOOL GetCommState(HANDLE file, LPDCB dcb)
{
    auto port = PortOf(file);
    // The port is tested first so that a bad handle keeps the error set by PortOf instead of being
    // reported as a bad parameter. The other calls that check an out pointer follow the same
    // pattern.
    if (port && dcb == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port && port->GetState(dcb) ? TRUE : FALSE;
}

BOOL SetCommState(HANDLE file, LPDCB dcb)
{
    auto port = PortOf(file);
    if (port && dcb == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port && port->SetState(dcb) ? TRUE : FALSE;
}

BOOL BuildCommDCBW(LPCWSTR definition, LPDCB dcb)
{
    if (definition == nullptr || dcb == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string text = Trim(Narrow(definition));
    // Starts from the caller's DCB, so settings the text does not name keep their values; the
    // caller should therefore pass an initialised structure. It is overwritten only on success.
    DCB result = *dcb;
    result.DCBlength = sizeof(DCB);
    result.fBinary = 1;
    // An equals sign anywhere selects the key form. "96,e" goes to ParseModeForm and "baud=96
    // parity=e" to ParseKeyForm; both give 9600 baud and even parity.
    bool ok = text.find('=') != std::string::npos ? ParseKeyForm(text, &result) : ParseModeForm(text, &result);
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *dcb = result;
    return TRUE;
}

BOOL GetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts)
{
    auto port = PortOf(file);
    if (port && timeouts == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port && port->GetTimeouts(timeouts) ? TRUE : FALSE;
}

BOOL SetCommTimeouts(HANDLE file, LPCOMMTIMEOUTS timeouts)
{
    auto port = PortOf(file);
    if (port && timeouts == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port && port->SetTimeouts(timeouts) ? TRUE : FALSE;
}

BOOL SetupComm(HANDLE file, DWORD inQueue, DWORD outQueue)
{
    auto port = PortOf(file);
    return port && port->Setup(inQueue, outQueue) ? TRUE : FALSE;
}

BOOL PurgeComm(HANDLE file, DWORD flags)
{
    auto port = PortOf(file);
    return port && port->Purge(flags) ? TRUE : FALSE;
}

BOOL ClearCommError(HANDLE file, LPDWORD errors, LPCOMSTAT stat)
{
    auto port = PortOf(file);
    // Null out pointers are not rejected here, unlike in GetCommMask; the port object receives
    // them as they are.
    return port && port->ClearError(errors, stat) ? TRUE : FALSE;
}

BOOL SetCommMask(HANDLE file, DWORD eventMask)
{
    auto port = PortOf(file);
    return port && port->SetMask(eventMask) ? TRUE : FALSE;
}

BOOL GetCommMask(HANDLE file, LPDWORD eventMask)
{
    auto port = PortOf(file);
    if (port && eventMask == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port && port->GetMask(eventMask) ? TRUE : FALSE;
}

BOOL WaitCommEvent(HANDLE file, LPDWORD eventMask, LPOVERLAPPED overlapped)
{
    auto port = PortOf(file);
    return port && port->WaitEvent(eventMask, overlapped) ? TRUE : FALSE;
}

BOOL GetCommModemStatus(HANDLE file, LPDWORD modemStatus)
{
    auto port = PortOf(file);
    if (port && modemStatus == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port && port->ModemStatus(modemStatus) ? TRUE : FALSE;
}

BOOL EscapeCommFunction(HANDLE file, DWORD function)
{
    auto port = PortOf(file);
    return port && port->Escape(function) ? TRUE : FALSE;
}

BOOL SetCommBreak(HANDLE file)
{
    // Break is just another escape function, so handle lookup and errors are those of
    // EscapeCommFunction.
    return EscapeCommFunction(file, SETBREAK);
}

BOOL ClearCommBreak(HANDLE file)
{
    return EscapeCommFunction(file, CLRBREAK);
}

BOOL TransmitCommChar(HANDLE file, char character)
{
    auto port = PortOf(file);
    return port && port->TransmitChar(character) ? TRUE : FALSE;
}

BOOL GetCommProperties(HANDLE file, LPCOMMPROP properties)
{
    auto port = PortOf(file);
    if (port && properties == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return port && port->Properties(properties) ? TRUE : FALSE;
}
