/*
 * Drives a serial port through the Win32 communication calls and moves bytes directly or through
 * two block buffers served by worker threads. An opening binds the name, creates the handle,
 * applies the line state, sets queues and time-outs and starts the threads last; closing ends the
 * threads before the handle goes. While the port is open the option word copied at its opening
 * decides how transfers and threads behave. The running flag tells the worker loops to stop. What
 * the loops find, queued bytes or line events, leaves through Notify on the worker's own thread.
 */
#include "ComComm.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwchar>

// GetProperties allocates PROPERTIES_SIZE bytes and uses them as a COMMPROP, so the structure has
// to fit.
static_assert(sizeof(COMMPROP) <= ComComm::PROPERTIES_SIZE, "properties packet too small");

namespace {

const wchar_t kAssertText[] = L"CN_ASSERT";
// The device prefix is needed for numbers above 9, which Windows does not open under the plain
// name; port 12 gives \\.\COM12.
const wchar_t kPortNameFormat[] = L"\\\\.\\COM%d";
// ReadString hands these two out through a const_cast when it cannot use the caller's buffer, so
// its result must not be written to in that case.
const char kEmptyText[] = "";
const wchar_t kEmptyWideText[] = L"";

constexpr DWORD ALL_PURGE = PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR;
// OpenSteps calls BeginThread only when one of these bits is set; a port without them opens with
// no worker at all.
constexpr DWORD THREAD_OPTIONS =
    ComComm::OPTION_WATCH_THREAD | ComComm::OPTION_READ_THREAD | ComComm::OPTION_WRITE_THREAD;

// A precondition: true when it holds, else the engine's quiet failure.
bool Check(bool condition)
{
    return condition || ComComm::Assert(kAssertText);
}

} // namespace

// ---------------------------------------------------------------- lifecycle

ComComm::ComComm() : ComComm(DEFAULT_OPTION)
{
}

ComComm::ComComm(DWORD option)
{
    // Init stores the default option word, so the caller's word has to be assigned after it.
    Init();
    m_option = option;
}

ComComm::ComComm(bool watchThread, bool overlapped)
{
    Init();
    m_option = (watchThread ? OPTION_WATCH_THREAD : 0) | (overlapped ? OPTION_OVERLAPPED : 0);
}

ComComm::~ComComm()
{
    // The threads wait on events that Destroy closes, so they must have ended first. The qualified
    // names say what holds in a destructor anyway: overrides of a derived class are no longer
    // reached.
    ComComm::Close(CLOSE_THREAD_TIMEOUT);
    ComComm::Destroy();
}

void ComComm::Init()
{
    InitializeCriticalSection(&m_lock);
    std::memset(m_portName, 0, sizeof(m_portName));
    std::memset(&m_dcb, 0, sizeof(m_dcb));
    m_dcb.DCBlength = sizeof(DCB);
    std::memset(&m_timeouts, 0, sizeof(m_timeouts));
    m_notifyFunction = nullptr;
    m_notifyUser = nullptr;
    m_notifyCallable = nullptr;
    m_option = DEFAULT_OPTION;
    m_portOption = DEFAULT_OPTION;
    m_handle = INVALID_HANDLE_VALUE;
    // No port bound yet; the value lies outside MIN_PORT to MAX_PORT.
    m_port = MAXDWORD;
    m_properties = nullptr;
    m_rxCount = 0;
    m_txCount = 0;
    m_running = false;
    m_eventMask = DEFAULT_EVENT_MASK;
    m_watchThread = m_readThread = m_writeThread = nullptr;
    m_watchThreadId = m_readThreadId = m_writeThreadId = 0;
    m_notifyNum = 0;
    std::memset(&m_readOverlapped, 0, sizeof(m_readOverlapped));
    std::memset(&m_writeOverlapped, 0, sizeof(m_writeOverlapped));
    std::memset(&m_waitOverlapped, 0, sizeof(m_waitOverlapped));
    // All six events are manual-reset and start unset. GetOverlappedResult relies on that kind for
    // the overlapped structures, and a wake event stays set until a loop or EndThread resets it.
    m_readOverlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_writeOverlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_waitOverlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_watchEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_readEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_writeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_readTimeout = DEFAULT_READ_TIMEOUT;
}

void ComComm::Destroy()
{
    for (HANDLE* event : {&m_readOverlapped.hEvent, &m_writeOverlapped.hEvent, &m_waitOverlapped.hEvent,
                          &m_watchEvent, &m_readEvent, &m_writeEvent}) {
        if (*event != nullptr)
            CloseHandle(*event);
        *event = nullptr;
    }
    for (HANDLE* thread : {&m_watchThread, &m_readThread, &m_writeThread}) {
        if (*thread != nullptr)
            CloseHandle(*thread);
        *thread = nullptr;
    }
    std::free(m_properties);
    m_properties = nullptr;
    DeleteCriticalSection(&m_lock);
}

bool ComComm::Assert(LPCWSTR)
{
    return false;
}

// ------------------------------------------------------------ configuration

void ComComm::SetWorkMode(int overlapped, DWORD readTimeout)
{
    m_readTimeout = readTimeout;
    // Replaces the whole word, so buffer, extra thread and priority bits set earlier through
    // SetOption are dropped.
    m_option = overlapped != 0 ? (OPTION_WATCH_THREAD | OPTION_OVERLAPPED) : OPTION_WATCH_THREAD;
}

void ComComm::SetOption(DWORD option)
{
    // The result is not used: the word is stored on an open port too, where PortHas goes on
    // reading m_portOption until the next opening.
    Check(!IsOpen());
    m_option = option;
}

void ComComm::ModifyOption(DWORD clearBits, DWORD setBits)
{
    Check(!IsOpen());
    m_option = (m_option & ~clearBits) | setBits;
}

void ComComm::SetWaitEvent(DWORD mask)
{
    Check(!IsOpen());
    // The overlapped watch loop hands the mask to the driver when it starts, and a buffered Write
    // may hand it over again to wake that loop.
    m_eventMask = mask;
}

DWORD ComComm::GetMask()
{
    DWORD mask = 0;
    if (!Check(IsOpen()) || !GetCommMask(m_handle, &mask))
        return 0;
    return mask;
}

void ComComm::SetNotifyNum(DWORD threshold)
{
    // ReceiveQueued compares against this. With 0 any waiting byte is reported; with 10, nine
    // bytes stay unreported until the tenth has come.
    m_notifyNum = threshold;
}

void ComComm::SetDataCallBack(NotifyFunction function, void* user)
{
    std::lock_guard<std::mutex> guard(m_notifyLock);
    // A function set here takes precedence over the callable, which stays stored. Setting null
    // gives the notifications back to the callable.
    m_notifyFunction = function;
    m_notifyUser = user;
}

// Notify calls its own copy, so the old target may still run once after this returns; what it
// captured must live long enough for that.
void ComComm::SetDataCallBack(const NotifyCallable& callable)
{
    NotifyCallable replaced;
    {
        std::lock_guard<std::mutex> guard(m_notifyLock);
        replaced.swap(m_notifyCallable);
        m_notifyCallable = callable;
    }
    // The old target is destroyed outside the lock: its captures may be anything.
}

// ------------------------------------------------------------------ opening

void ComComm::BindPort(DWORD port)
{
    m_port = port;
    std::swprintf(m_portName, PORT_NAME_LENGTH, kPortNameFormat, static_cast<int>(port));
}

bool ComComm::OpenSteps(const std::function<bool()>& setState)
{
    if (!OpenPort())
        return false;
    // The order matters: the state needs the handle, SetupPort purges what came in before the
    // state was right, and the threads start last because their loops use the prepared port. An
    // empty setState leaves the line settings as the driver has them.
    if ((setState && !setState()) || !SetupPort() || (PortHas(THREAD_OPTIONS) && !BeginThread())) {
        Close(CLOSE_THREAD_TIMEOUT);
        return false;
    }
    return true;
}

bool ComComm::Open(DWORD port)
{
    // A refused number, such as 0 or 1025, leaves everything as it was, including a port that is
    // already open.
    if (!Check(port >= MIN_PORT && port <= MAX_PORT))
        return false;
    // Changes only the number and the name; a port still open under the old name is closed by
    // OpenPort.
    BindPort(port);
    return OpenSteps(nullptr);
}

bool ComComm::Open(DWORD port, DWORD baudRate, BYTE parity, BYTE byteSize, BYTE stopBits)
{
    if (!Check(port >= MIN_PORT && port <= MAX_PORT))
        return false;
    BindPort(port);
    // Capturing by reference is enough, since OpenSteps calls the function before it returns.
    return OpenSteps([&] { return SetState(baudRate, parity, byteSize, stopBits); });
}

bool ComComm::Open(DWORD port, LPCWSTR settings)
{
    if (!Check(port >= MIN_PORT && port <= MAX_PORT))
        return false;
    BindPort(port);
    return OpenSteps([&] { return SetState(settings); });
}

bool ComComm::Open(DWORD port, LPCWSTR deviceName, DWORD baudRate, BYTE parity, BYTE byteSize,
                   BYTE stopBits)
{
    if (!Check(deviceName != nullptr && std::wcslen(deviceName) <= MAX_DEVICE_NAME_LENGTH))
        return false;
    std::memset(m_portName, 0, sizeof(m_portName));
    // The length check allows 62 characters, and the cleared array has 64, so the name stays
    // zero-terminated. The port number is only remembered here and not checked for range.
    std::wcsncpy(m_portName, deviceName, MAX_DEVICE_NAME_LENGTH);
    m_port = port;
    return OpenSteps([&] { return SetState(baudRate, parity, byteSize, stopBits); });
}

bool ComComm::OpenPort()
{
    // Closing comes before the new option word is taken: the old threads must be woken in the mode
    // they were started in.
    if (!Check(!IsOpen()))
        Close(CLOSE_THREAD_TIMEOUT);
    m_portOption = m_option.load();
    DWORD flags = FILE_ATTRIBUTE_NORMAL | (PortHas(OPTION_OVERLAPPED) ? FILE_FLAG_OVERLAPPED : 0);
    // Windows requires share mode 0 and OPEN_EXISTING for a communications device, so the opening
    // fails while another handle holds the port.
    m_handle = CreateFileW(m_portName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, flags, nullptr);
    return IsOpen();
}

bool ComComm::SetupPort()
{
    if (!Check(IsOpen()))
        return false;
    if (!SetupComm(m_handle, QUEUE_SIZE, QUEUE_SIZE) || !GetCommTimeouts(m_handle, &m_timeouts))
        return false;
    const bool overlapped = PortHas(OPTION_OVERLAPPED);
    m_timeouts.ReadIntervalTimeout = INTERVAL_TIMEOUT;
    m_timeouts.ReadTotalTimeoutMultiplier = 0;
    // Windows starts the interval clock at the first byte, so on a silent line only this total
    // ends a read. A readTimeout of 0 switches the total off, and a read would then wait for its
    // first byte without limit.
    m_timeouts.ReadTotalTimeoutConstant = overlapped ? OVERLAPPED_READ_TIMEOUT : m_readTimeout.load();
    m_timeouts.WriteTotalTimeoutMultiplier = overlapped ? OVERLAPPED_WRITE_MULTIPLIER : 0;
    // A direct write gets 250 ms whatever its length. An overlapped one gets 10000 ms plus 1 ms
    // per byte, so 1000 bytes may take 11 seconds.
    m_timeouts.WriteTotalTimeoutConstant = overlapped ? OVERLAPPED_WRITE_TIMEOUT : WRITE_TIMEOUT;
    if (!SetCommTimeouts(m_handle, &m_timeouts))
        return false;
    return PurgeComm(m_handle, ALL_PURGE) != FALSE;
}

bool ComComm::SetState(DWORD baudRate, BYTE parity, BYTE byteSize, BYTE stopBits)
{
    // The present state is read first so that fields not set below, such as flow control, keep
    // their values.
    if (!Check(IsOpen()) || !GetCommState(m_handle, &m_dcb))
        return false;
    m_dcb.BaudRate = baudRate;
    m_dcb.Parity = parity;
    m_dcb.ByteSize = byteSize;
    m_dcb.StopBits = stopBits;
    m_dcb.fParity = parity != NOPARITY ? 1 : 0;
    return SetCommState(m_handle, &m_dcb) != FALSE;
}

bool ComComm::SetState(LPCWSTR settings)
{
    if (!Check(IsOpen() && settings != nullptr) || !GetCommState(m_handle, &m_dcb))
        return false;
    if (!BuildCommDCBW(settings, &m_dcb))
        return false;
    // Parity checking follows the parsed text: "N" switches it off, "E" or "O" on.
    m_dcb.fParity = m_dcb.Parity != NOPARITY ? 1 : 0;
    return SetCommState(m_handle, &m_dcb) != FALSE;
}

bool ComComm::SetState(DCB* dcb)
{
    if (!Check(IsOpen()))
        return false;
    if (!SetCommState(m_handle, dcb != nullptr ? dcb : &m_dcb))
        return false;
    // The caller's block is kept only after the driver has accepted it; a null argument applies
    // the kept one again.
    if (dcb != nullptr)
        m_dcb = *dcb;
    return true;
}

void ComComm::Close(DWORD waitTime)
{
    if (!IsOpen())
        return;
    // The threads use the handle, so they end before it is closed. The handle is marked invalid
    // last because PortHas looks at the open port's word only while IsOpen holds.
    EndThread(waitTime);
    if (PortHas(OPTION_FLUSH_ON_CLOSE | OPTION_WAIT_TX_EMPTY))
        FlushFileBuffers(m_handle);
    // Whatever is still queued in either direction is discarded; only the two options above let
    // pending output go out first.
    PurgeComm(m_handle, ALL_PURGE);
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

// ---------------------------------------------------------------- transfers

DWORD ComComm::Read(LPVOID buffer, DWORD count, DWORD waitTime)
{
    if (!Check(IsOpen()))
        return MAXDWORD;
    if (!Check(buffer != nullptr || count == 0))
        return 0;
    if (PortHas(OPTION_RX_BUFFER))
        return m_rxBuffer.Take(buffer, count);
    return ReadPort(buffer, count, waitTime);
}

DWORD ComComm::ReadPort(LPVOID buffer, DWORD count, DWORD waitTime)
{
    if (!Check(IsOpen()))
        return MAXDWORD;
    if (!Check(buffer != nullptr || count == 0) || count == 0)
        return 0;
    DWORD errors = 0;
    COMSTAT stat;
    std::memset(&stat, 0, sizeof(stat));
    // ClearCommError also clears the error state that holds up further transfers. The purge aborts
    // outstanding reads but leaves received bytes in the queue.
    if (ClearCommError(m_handle, &errors, &stat) && errors != 0)
        PurgeComm(m_handle, PURGE_RXABORT);

    BYTE* bytes = static_cast<BYTE*>(buffer);
    DWORD total = 0;
    if (!PortHas(OPTION_OVERLAPPED)) {
        // Blocks until the port's time-outs end the read; waitTime is not used in this mode, and a
        // time-out gives fewer bytes or 0.
        if (!ReadFile(m_handle, bytes, count, &total, nullptr))
            total = 0;
        m_rxCount += total;
        return total;
    }

    // INFINITE still ends: the read completes under the driver's own time-outs, 500 ms in total as
    // SetupPort sets them.
    if (waitTime == INFINITE) {
        if (!ReadFile(m_handle, bytes, count, &total, &m_readOverlapped)) {
            if (GetLastError() != ERROR_IO_PENDING
                || !GetOverlappedResult(m_handle, &m_readOverlapped, &total, TRUE))
                total = 0;
        }
        m_rxCount += total;
        return total;
    }

    // A bounded wait: what is queued at once, then byte by byte until the wait
    // counted from the start of the call is used up.
    const DWORD start = GetTickCount();
    // With 4 bytes queued and a count of 10, four are read in one call and the loop below asks for
    // the other six one at a time.
    DWORD queued = std::min(stat.cbInQue, count);
    if (queued != 0) {
        DWORD got = 0;
        if (!ReadFile(m_handle, bytes, queued, &got, &m_readOverlapped)) {
            if (GetLastError() != ERROR_IO_PENDING
                || !GetOverlappedResult(m_handle, &m_readOverlapped, &got, TRUE))
                got = 0;
        }
        total += got;
    }
    while (total < count) {
        DWORD got = 0;
        if (ReadFile(m_handle, bytes + total, 1, &got, &m_readOverlapped)) {
            if (got == 0)
                break;
            total += got;
            continue;
        }
        if (GetLastError() != ERROR_IO_PENDING)
            break;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        DWORD elapsed = GetTickCount() - start;
        bool arrived = false;
        // With waitTime 100 and 30 ms used, 70 are left. A waitTime of 5 ms or less does not wait
        // at all, and the pending read is aborted at once.
        if (waitTime > SHORTEST_OVERLAPPED_WAIT && elapsed < waitTime)
            arrived = WaitForSingleObject(m_readOverlapped.hEvent, waitTime - elapsed) == WAIT_OBJECT_0;
        if (!arrived)
            PurgeComm(m_handle, PURGE_RXABORT);
        // Collected even after an abort: the byte may have come meanwhile.
        GetOverlappedResult(m_handle, &m_readOverlapped, &got, TRUE);
        total += got;
        // An arrived read with no byte was ended by the driver's time-out, so the line is silent.
        if (!arrived || got == 0)
            break;
    }
    m_rxCount += total;
    return total;
}

char* ComComm::ReadString(char* buffer, DWORD size, DWORD waitTime)
{
    if (!Check(IsOpen()) || !Check(buffer != nullptr && size != 0))
        return const_cast<char*>(kEmptyText);
    // One byte is kept for the terminator; a size of 1 reads nothing and gives an empty text.
    DWORD n = Read(buffer, size - 1, waitTime);
    // The port may have been closed since the check, and all bits set must not be used as an
    // index.
    if (n == MAXDWORD)
        n = 0;
    buffer[n] = '\0';
    return buffer;
}

wchar_t* ComComm::ReadString(wchar_t* buffer, DWORD size, DWORD waitTime)
{
    if (!Check(IsOpen()) || !Check(buffer != nullptr && size != 0))
        return const_cast<wchar_t*>(kEmptyWideText);
    const DWORD unit = sizeof(wchar_t);
    DWORD n = Read(buffer, unit * (size - 1), waitTime);
    if (n == MAXDWORD)
        n = 0;
    // A partly received last character is completed with zero bytes.
    DWORD chars = (n + unit - 1) / unit;
    // With a 4-byte unit, 5 bytes make 2 characters and 3 bytes are cleared. As n is at most unit
    // * (size - 1), the terminator below still fits.
    std::memset(reinterpret_cast<BYTE*>(buffer) + n, 0, chars * unit - n);
    buffer[chars] = L'\0';
    return buffer;
}

DWORD ComComm::Write(LPCVOID buffer, DWORD count)
{
    if (!Check(IsOpen()))
        return MAXDWORD;
    if (!Check(buffer != nullptr || count == 0))
        return 0;
    if (PortHas(OPTION_TX_BUFFER) && count != 0) {
        m_txBuffer.Append(buffer, count);
        // Wakes whichever thread does the sending. For the overlapped watch thread a new
        // SetCommMask ends the pending WaitCommEvent with no event, which that loop takes as a
        // request to send.
        if (m_writeThread != nullptr)
            SetEvent(m_writeEvent);
        else if (PortHas(OPTION_OVERLAPPED))
            SetCommMask(m_handle, m_eventMask);
        else
            SetEvent(m_watchEvent);
        // The bytes are only queued, so 0 is the normal result in this mode.
        return 0;
    }
    return WritePort(buffer, count);
}

DWORD ComComm::Write(const char* text, DWORD length)
{
    return Write(static_cast<LPCVOID>(text), length);
}

DWORD ComComm::WritePort(LPCVOID buffer, DWORD count)
{
    if (!Check(IsOpen()))
        return MAXDWORD;
    if (!Check(buffer != nullptr || count == 0) || count == 0)
        return 0;
    DWORD errors = 0;
    if (ClearCommError(m_handle, &errors, nullptr) && errors != 0)
        PurgeComm(m_handle, PURGE_TXABORT);

    DWORD written = 0;
    if (!PortHas(OPTION_OVERLAPPED)) {
        if (!WriteFile(m_handle, buffer, count, &written, nullptr))
            written = 0;
        m_txCount += written;
        // All or nothing for the caller: if 7 of 10 bytes go out in time the result is 0, while
        // the counter still grows by 7.
        return written == count ? count : 0;
    }
    if (WriteFile(m_handle, buffer, count, &written, &m_writeOverlapped)) {
        m_txCount += count;
        return written;
    }
    // Pending means the driver is still sending. The bytes are counted in full, the result is 0,
    // and the buffer must stay valid until the driver is done with it.
    if (GetLastError() == ERROR_IO_PENDING) {
        m_txCount += count;
        return 0;
    }
    return 0;
}

bool ComComm::TransmitChar(char character)
{
    // Windows sends this character ahead of whatever waits in the output queue.
    if (!Check(IsOpen()) || !TransmitCommChar(m_handle, character))
        return false;
    ++m_txCount;
    return true;
}

DWORD ComComm::PortToBuffer(DWORD count)
{
    if (!Check(IsOpen()) || count == 0)
        return 0;
    // The lock is held from Reserve to Commit, so nobody can change the last block while the port
    // reads straight into it. A Take on another thread waits for as long as the read lasts.
    m_rxBuffer.Lock();
    DWORD got = 0;
    BYTE* space = m_rxBuffer.Reserve(count);
    if (space != nullptr) {
        got = ReadPort(space, count, INFINITE);
        if (got == MAXDWORD)
            got = 0;
        m_rxBuffer.Commit(got);
    }
    m_rxBuffer.Unlock();
    return got;
}

DWORD ComComm::BufferToPort(DWORD count)
{
    if (!Check(IsOpen()) || count == 0)
        return 0;
    if (PortHas(OPTION_OVERLAPPED)) {
        m_txBuffer.Lock();
        DWORD taken = 0;
        const BlockBuffer::Block* first = m_txBuffer.FirstBlock();
        if (first != nullptr) {
            // Sends from the first block only: with begin 100, end 300 and a count of 1024, 200
            // bytes go out and the next call starts on what follows.
            DWORD n = std::min(first->end - first->begin, count);
            if (n != 0) {
                const BYTE* data = reinterpret_cast<const BYTE*>(first + 1) + first->begin;
                WritePort(data, n);
                taken = m_txBuffer.Take(nullptr, n);
            }
        }
        m_txBuffer.Unlock();
        return taken;
    }
    // The bytes are copied out so that the lock is free during the blocking write and callers can
    // go on appending.
    BYTE local[CHUNK_SIZE];
    m_txBuffer.Lock();
    DWORD taken = m_txBuffer.Take(local, std::min(count, CHUNK_SIZE));
    m_txBuffer.Unlock();
    DWORD sent = 0;
    while (sent < taken) {
        DWORD n = WritePort(local + sent, taken - sent);
        if (n == 0 || n == MAXDWORD)
            break;
        sent += n;
    }
    // The count taken from the buffer, not the count sent; SendTxBuffer uses it to see whether
    // there was anything left.
    return taken;
}

// ------------------------------------------------------------------ threads

bool ComComm::BeginThread(DWORD extraOption)
{
    if (!Check(m_watchThread == nullptr && m_readThread == nullptr && m_writeThread == nullptr))
        return false;
    // Set before any thread exists, because the loops leave as soon as they find it false.
    m_running = true;
    // Stored in both words: the open port uses the extra bits now, and the next opening gets them
    // again.
    m_option |= extraOption;
    m_portOption |= extraOption;
    const unsigned flags = PortHas(OPTION_SUSPENDED) ? CREATE_SUSPENDED : 0;
    struct Kind
    {
        DWORD bit;
        HANDLE* handle;
        unsigned* id;
        _beginthreadex_proc_type proc;
    };
    const Kind kinds[] = {
        {OPTION_WATCH_THREAD, &m_watchThread, &m_watchThreadId, &ComComm::WatchThreadProc},
        {OPTION_READ_THREAD, &m_readThread, &m_readThreadId, &ComComm::ReadThreadProc},
        {OPTION_WRITE_THREAD, &m_writeThread, &m_writeThreadId, &ComComm::WriteThreadProc},
    };
    for (const Kind& kind : kinds) {
        if (!PortHas(kind.bit))
            continue;
        *kind.handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, kind.proc, this, flags, kind.id));
        if (*kind.handle == nullptr) {
            // Ends the threads already started. If the very first one failed, EndThread returns
            // without touching the flag, so it is cleared here.
            EndThread(CLOSE_THREAD_TIMEOUT);
            m_running = false;
            return false;
        }
        if (PortHas(OPTION_PRIORITY))
            SetThreadPriority(*kind.handle, THREAD_PRIORITY_ABOVE_NORMAL);
    }
    return true;
}

bool ComComm::EndThread(DWORD waitTime)
{
    // Must not be called from a notification: that runs on a worker thread, which would then wait
    // for its own end.
    if (m_watchThread == nullptr && m_readThread == nullptr && m_writeThread == nullptr)
        return false;
    // Done while the running flag is still set, since SendTxBuffer stops sending once it is
    // cleared.
    if (PortHas(OPTION_WAIT_TX_EMPTY) && PortHas(OPTION_TX_BUFFER)) {
        while (m_txBuffer.SafeSize() != 0 && IsOpen())
            Sleep(FLUSH_STEP);
    }
    m_running = false;
    // Ends a pending WaitCommEvent. The flag is cleared before this, so the woken loop leaves
    // instead of waiting again.
    if (PortHas(OPTION_OVERLAPPED) && IsOpen())
        SetCommMask(m_handle, 0);
    struct Kind
    {
        HANDLE* handle;
        unsigned* id;
        HANDLE wake;
    };
    const Kind kinds[] = {
        {&m_watchThread, &m_watchThreadId, m_watchEvent},
        {&m_readThread, &m_readThreadId, m_readEvent},
        {&m_writeThread, &m_writeThreadId, m_writeEvent},
    };
    for (const Kind& kind : kinds) {
        if (*kind.handle == nullptr)
            continue;
        SetEvent(kind.wake);
        // A thread created suspended must be let go to see the cleared flag.
        DWORD previous;
        // ResumeThread returns the count before the call: a thread suspended twice gives 2, 1 and
        // then 0, when it runs.
        do {
            previous = ::ResumeThread(*kind.handle);
        } while (previous != 0 && previous != static_cast<DWORD>(-1));
        // Never terminated: a thread stopped at an arbitrary point may hold a lock
        // or be inside a notification. Every model looks at the running flag after
        // a wait of at most 200 ms, so it ends; after the time-out it is awaited on.
        if (WaitForSingleObject(*kind.handle, waitTime) != WAIT_OBJECT_0)
            WaitForSingleObject(*kind.handle, INFINITE);
        CloseHandle(*kind.handle);
        *kind.handle = nullptr;
        *kind.id = 0;
        // Left set, the event would wake the next opening's thread at once.
        ResetEvent(kind.wake);
    }
    return true;
}

HANDLE ComComm::GetThread(int kind)
{
    // Any kind other than watch or read gives the write thread.
    return kind == THREAD_WATCH ? m_watchThread : kind == THREAD_READ ? m_readThread : m_writeThread;
}

bool ComComm::SuspendThread(int kind)
{
    HANDLE thread = GetThread(kind);
    return Check(thread != nullptr) && ::SuspendThread(thread) != static_cast<DWORD>(-1);
}

bool ComComm::ResumeThread(int kind)
{
    HANDLE thread = GetThread(kind);
    return Check(thread != nullptr) && ::ResumeThread(thread) != static_cast<DWORD>(-1);
}

unsigned __stdcall ComComm::WatchThreadProc(void* self)
{
    ComComm* comm = static_cast<ComComm*>(self);
    // Uses the open port's word, the same one EndThread consults to choose how to wake this
    // thread.
    return comm->PortHas(OPTION_OVERLAPPED) ? comm->OverlappedModel() : comm->NonoverlappedModel();
}

unsigned __stdcall ComComm::ReadThreadProc(void* self)
{
    return static_cast<ComComm*>(self)->ReadModel();
}

unsigned __stdcall ComComm::WriteThreadProc(void* self)
{
    return static_cast<ComComm*>(self)->WriteModel();
}

// ------------------------------------------------------------------- models

void ComComm::ReceiveQueued(DWORD queued, DWORD moveCount)
{
    if (PortHas(OPTION_RX_BUFFER)) {
        PortToBuffer(moveCount);
        if (m_rxBuffer.SafeSize() >= m_notifyNum)
            OnReceive();
    } else if (queued >= m_notifyNum) {
        // Nothing is read here: the bytes stay in the driver's queue and are reported again at
        // each poll until a caller reads them.
        OnReceive();
    }
}

void ComComm::SendTxBuffer()
{
    while (IsRunning() && m_txBuffer.SafeSize() != 0) {
        // Nothing taken means the buffer was emptied meanwhile; without the break the loop could
        // spin.
        if (BufferToPort(CHUNK_SIZE) == 0)
            break;
    }
}

DWORD ComComm::NonoverlappedModel()
{
    if (!Check(IsOpen()))
        return 1;
    while (IsRunning() && IsOpen()) {
        // A set event means bytes to send or the end of the thread; the time-out is the 50 ms poll
        // for received bytes.
        DWORD woken = WaitForSingleObject(m_watchEvent, WATCH_PERIOD);
        if (!IsRunning())
            break;
        if (woken == WAIT_OBJECT_0) {
            if (PortHas(OPTION_TX_BUFFER) && m_writeThread == nullptr)
                SendTxBuffer();
            ResetEvent(m_watchEvent);
        } else if (woken == WAIT_TIMEOUT) {
            DWORD queued = GetQueueCount(true);
            if (queued != 0 && queued != MAXDWORD)
                ReceiveQueued(queued, queued);
            // A Write that sets the event between SendTxBuffer and ResetEvent loses its wake-up;
            // its bytes are found here at a later time-out.
            if (PortHas(OPTION_TX_BUFFER) && m_writeThread == nullptr && m_txBuffer.SafeSize() != 0)
                BufferToPort(CHUNK_SIZE);
        } else {
            // The wait itself failed, and the pause keeps the loop from spinning.
            Sleep(WATCH_PERIOD);
        }
    }
    return 0;
}

DWORD ComComm::OverlappedModel()
{
    if (!Check(IsOpen()) || !SetCommMask(m_handle, m_eventMask))
        return 1;
    while (IsRunning() && IsOpen()) {
        DWORD events = 0;
        DWORD queued = GetQueueCount(true);
        // Bytes already in the queue raise no new event, so waiting could leave them unreported.
        // They are treated as a receive event, with 10 ms between rounds.
        if (queued != 0 && queued != MAXDWORD) {
            Sleep(OVERLAPPED_POLL_PERIOD);
            events = EV_RXCHAR;
        } else if (!WaitCommEvent(m_handle, &events, &m_waitOverlapped)) {
            if (GetLastError() != ERROR_IO_PENDING) {
                Sleep(OVERLAPPED_POLL_PERIOD);
                continue;
            }
            DWORD unused = 0;
            // Waits until an event comes or SetCommMask ends the wait. The driver writes to the
            // local events variable, so this must finish before the round ends.
            if (!GetOverlappedResult(m_handle, &m_waitOverlapped, &unused, TRUE))
                events = 0;
        }
        if (!IsRunning())
            break;
        // No event is how a buffered Write or EndThread wakes this loop; the end was ruled out
        // just above.
        if (events != 0)
            HandleEvent(events);
        else if (PortHas(OPTION_TX_BUFFER) && m_writeThread == nullptr)
            BufferToPort(CHUNK_SIZE);
    }
    return 0;
}

void ComComm::HandleEvent(DWORD events)
{
    // A read thread, when there is one, fetches the bytes itself. The bits are tested one by one
    // since a single wait may report several.
    if ((events & EV_RXCHAR) != 0 && m_readThread == nullptr) {
        DWORD queued = GetQueueCount(true);
        if (queued != 0 && queued != MAXDWORD)
            ReceiveQueued(queued, 2 * queued + 64);
    }
    if ((events & EV_TXEMPTY) != 0) {
        // Each empty transmit queue draws the next chunk, so a long buffer goes out in steps of at
        // most 1024 bytes.
        if (PortHas(OPTION_TX_BUFFER) && m_writeThread == nullptr)
            BufferToPort(CHUNK_SIZE);
        OnTxEmpty();
    }
    if (events & EV_RXFLAG)
        OnRxFlag();
    if (events & EV_CTS)
        OnCTS();
    if (events & EV_DSR)
        OnDSR();
    if (events & EV_RING)
        OnRing();
    if (events & EV_RLSD)
        OnRLSD();
    if (events & EV_BREAK)
        OnBreak();
    if (events & EV_ERR)
        OnError();
}

DWORD ComComm::ReadModel()
{
    while (IsRunning()) {
        // The wake event cuts the 50 ms pause short when the threads are ended.
        WaitForSingleObject(m_readEvent, READ_THREAD_PERIOD);
        if (!IsRunning())
            break;
        DWORD queued = GetQueueCount(true);
        // MAXDWORD is a failed query, not a count. Asking for exactly what is queued lets the read
        // finish without waiting.
        if (queued != 0 && queued != MAXDWORD)
            ReceiveQueued(queued, queued);
    }
    return 0;
}

DWORD ComComm::WriteModel()
{
    if (!Check(IsOpen()))
        return MAXDWORD;
    while (IsRunning()) {
        DWORD woken = WaitForSingleObject(m_writeEvent, WRITE_THREAD_PERIOD);
        if (!IsRunning())
            break;
        SendTxBuffer();
        // A Write arriving between the sending and this reset is served after the 200 ms time-out
        // at the latest.
        if (woken == WAIT_OBJECT_0)
            ResetEvent(m_writeEvent);
    }
    return 0;
}

// ------------------------------------------------------------- notification

void ComComm::Notify(int code, DWORD, bool)
{
    // The target is copied under the lock and called outside it, so it may itself call
    // SetDataCallBack without blocking on the mutex. The callable gets no code and cannot tell a
    // receive from another event; value and flag only reach an override.
    NotifyFunction function;
    void* user;
    NotifyCallable callable;
    {
        std::lock_guard<std::mutex> guard(m_notifyLock);
        function = m_notifyFunction;
        user = m_notifyUser;
        if (function == nullptr)
            callable = m_notifyCallable;
    }
    if (function != nullptr)
        function(code, user);
    else if (callable)
        callable();
}

void ComComm::OnReceive() { Notify(ON_COM_RECEIVE, 0, true); }
// The value is the line's level when the handler runs, not at the moment of the event; CTS, ring
// and RLSD work alike.
void ComComm::OnDSR() { Notify(ON_COM_DSR, CheckDSR() ? 1 : 0, true); }
void ComComm::OnCTS() { Notify(ON_COM_CTS, CheckCTS() ? 1 : 0, true); }
void ComComm::OnRing() { Notify(ON_COM_RING, CheckRING() ? 1 : 0, true); }
void ComComm::OnRLSD() { Notify(ON_COM_RLSD, CheckRLSD() ? 1 : 0, true); }

void ComComm::OnBreak()
{
    if (IsOpen())
        ClearCommBreak(m_handle);
    Notify(ON_COM_BREAK, 0, true);
}

void ComComm::OnTxEmpty() { Notify(ON_COM_TXEMPTY, 0, true); }
// Reading the error flags also clears them in the driver.
void ComComm::OnError() { Notify(ON_COM_ERROR, ClearError(), true); }
void ComComm::OnRxFlag() { Notify(ON_COM_RXFLAG, 0, true); }
void ComComm::OnPower() { Notify(ON_COM_POWER, 0, true); }
void ComComm::OnEvent1() { Notify(ON_COM_EVENT1, 0, true); }
void ComComm::OnEvent2() { Notify(ON_COM_EVENT2, 0, true); }
void ComComm::OnRx80Full() { Notify(ON_COM_RX80FULL, 0, true); }
void ComComm::OnPrintErr() { Notify(ON_COM_PRINTERR, 0, true); }

// ------------------------------------------------------------ port services

DCB* ComComm::GetState(DCB* dcb)
{
    // Without a caller's block the result points into this object, and later state calls overwrite
    // it.
    DCB* target = dcb != nullptr ? dcb : &m_dcb;
    if (!Check(IsOpen()) || !GetCommState(m_handle, target))
        return nullptr;
    return target;
}

bool ComComm::SetTimeouts(COMMTIMEOUTS* timeouts)
{
    if (!Check(IsOpen()) || !SetCommTimeouts(m_handle, timeouts != nullptr ? timeouts : &m_timeouts))
        return false;
    if (timeouts != nullptr)
        m_timeouts = *timeouts;
    return true;
}

COMMTIMEOUTS* ComComm::GetTimeouts(COMMTIMEOUTS* timeouts)
{
    COMMTIMEOUTS* target = timeouts != nullptr ? timeouts : &m_timeouts;
    if (!Check(IsOpen()) || !GetCommTimeouts(m_handle, target))
        return nullptr;
    return target;
}

bool ComComm::Setup(DWORD inputSize, DWORD outputSize)
{
    return Check(IsOpen()) && SetupComm(m_handle, inputSize, outputSize);
}

bool ComComm::Purge(DWORD flags)
{
    return Check(IsOpen()) && PurgeComm(m_handle, flags);
}

void ComComm::Flush()
{
    if (!Check(IsOpen()))
        return;
    // Only a running thread empties the transmit buffer; without one this would
    // wait for ever.
    if (PortHas(OPTION_TX_BUFFER)) {
        while (m_txBuffer.SafeSize() != 0 && IsRunning())
            Sleep(FLUSH_STEP);
    }
    // An empty transmit buffer only means that the driver was given the bytes; this waits until
    // they have left.
    FlushFileBuffers(m_handle);
}

void ComComm::FlushPort()
{
    if (Check(IsOpen()))
        FlushFileBuffers(m_handle);
}

DWORD ComComm::ClearError()
{
    DWORD errors = 0;
    if (!Check(IsOpen()) || !ClearCommError(m_handle, &errors, nullptr))
        return 0;
    // A second call shows only errors that came after the first. 0 also stands for a closed port
    // or a failed query.
    return errors;
}

DWORD ComComm::GetQueueCount(bool input)
{
    if (!Check(IsOpen()))
        return MAXDWORD;
    DWORD errors = 0;
    COMSTAT stat;
    std::memset(&stat, 0, sizeof(stat));
    if (!ClearCommError(m_handle, &errors, &stat))
        return MAXDWORD;
    // Counts the driver's queues only, not bytes held in the block buffers. The query clears
    // pending error flags as well.
    return input ? stat.cbInQue : stat.cbOutQue;
}

DWORD ComComm::GetModemStatus()
{
    DWORD status = 0;
    // A failure gives 0, so the line checks below report every line as off.
    if (!Check(IsOpen()) || !GetCommModemStatus(m_handle, &status))
        return 0;
    return status;
}

bool ComComm::CheckCTS() { return (GetModemStatus() & MS_CTS_ON) != 0; }
bool ComComm::CheckDSR() { return (GetModemStatus() & MS_DSR_ON) != 0; }
bool ComComm::CheckRING() { return (GetModemStatus() & MS_RING_ON) != 0; }
bool ComComm::CheckRLSD() { return (GetModemStatus() & MS_RLSD_ON) != 0; }

bool ComComm::Escape(DWORD function)
{
    return Check(IsOpen()) && EscapeCommFunction(m_handle, function);
}

bool ComComm::SetBreak(bool on) { return Escape(on ? SETBREAK : CLRBREAK); }
bool ComComm::SetDTR(bool on) { return Escape(on ? SETDTR : CLRDTR); }
bool ComComm::SetRTS(bool on) { return Escape(on ? SETRTS : CLRRTS); }
// Sends nothing: the driver's transmission acts as if an XON or XOFF character had been received.
bool ComComm::SetX(bool on) { return Escape(on ? SETXON : SETXOFF); }

COMMPROP* ComComm::GetProperties(COMMPROP* properties)
{
    if (!Check(IsOpen()))
        return nullptr;
    // The object keeps one packet for callers that bring none; the next such call overwrites it
    // and Destroy frees it.
    if (properties == nullptr) {
        if (m_properties == nullptr) {
            m_properties = static_cast<COMMPROP*>(std::calloc(1, PROPERTIES_SIZE));
            if (m_properties == nullptr)
                return nullptr;
        }
        std::memset(m_properties, 0, PROPERTIES_SIZE);
        m_properties->wPacketLength = PROPERTIES_SIZE;
        m_properties->dwProvSubType = PROVIDER_SUBTYPE;
        // Tells the driver that wPacketLength is valid. A caller's own packet is passed on as it
        // is, so the caller prepares it.
        m_properties->dwProvSpec1 = COMMPROP_INITIALIZED;
        properties = m_properties;
    }
    return GetCommProperties(m_handle, properties) ? properties : nullptr;
}

void ComComm::ResetCounter()
{
    m_rxCount = 0;
    m_txCount = 0;
}

void ComComm::Lock()
{
    // The transfers and threads here do not take this lock; it is there for callers that must keep
    // several calls together.
    EnterCriticalSection(&m_lock);
}

void ComComm::Unlock()
{
    LeaveCriticalSection(&m_lock);
}
