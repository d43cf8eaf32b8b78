/*
 * Runs a serial port with Win32 semantics on a non-blocking terminal descriptor. Open turns a path
 * into a locked, raw port; each later call enters through a guard that counts it, so that closing
 * can wait for calls in progress. Reads, writes and event waits are loops that try the operation,
 * check their deadline and sleep in short slices. They run in the caller or, for overlapped
 * requests that cannot finish at once, in a worker thread that reports through the OVERLAPPED.
 * Abort counters and a closing flag end these loops from outside, and the descriptor is closed
 * after the calls and workers have ended.
 */
#include "SerialPortObject.h"

#include "win32_sync.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The clock is monotonic, so setting the system time cannot stretch or cut a deadline.
typedef std::chrono::steady_clock Clock;

// Longest a blocked call sleeps before it looks again at abort and close
// requests; data arriving wakes it at once.
constexpr int ABORT_CHECK_MS = 10;

// Win32's queue sizes are only advisory; these are what a fresh port reports.
constexpr DWORD DEFAULT_QUEUE = 4096;

// Device majors of pseudo-terminal slaves (/dev/pts/N).
constexpr unsigned UNIX98_PTY_SLAVE_FIRST_MAJOR = 136;
constexpr unsigned UNIX98_PTY_SLAVE_LAST_MAJOR = 143;

struct BaudEntry
{
    DWORD baud;
    speed_t speed;
};

const BaudEntry kBauds[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

// Accepts exact table entries and leaves *speed untouched on failure; SetState turns that failure
// into ERROR_INVALID_PARAMETER.
bool SpeedOf(DWORD baud, speed_t* speed)
{
    for (const BaudEntry& entry : kBauds) {
        if (entry.baud == baud) {
            *speed = entry.speed;
            return true;
        }
    }
    return false;
}

// A speed missing from the table is reported as 9600 instead of as an error.
DWORD BaudOf(speed_t speed)
{
    for (const BaudEntry& entry : kBauds) {
        if (entry.speed == speed)
            return entry.baud;
    }
    return CBR_9600;
}

int PollMs(Clock::duration wait)
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    if (Clock::duration(std::chrono::milliseconds(ms)) < wait)
        ++ms;
    return static_cast<int>(std::min<long long>(std::max<long long>(ms, 0), ABORT_CHECK_MS));
}

// Waits until fd is ready for events or the wait has passed. A hung-up device
// (peer gone) reports ready all the time, so then the wait is slept instead.
void WaitReady(int fd, short events, Clock::duration wait)
{
    int ms = PollMs(wait);
    pollfd entry{fd, events, 0};
    int rc = ::poll(&entry, 1, ms);
    if (rc > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 && (entry.revents & events) == 0)
        ::usleep(static_cast<useconds_t>(ms) * 1000);
}

// Translates terminal settings into a DCB, the reverse of what SetState does. Fields with no
// termios source, such as fDtrControl and the Xon/Xoff limits, get fixed values.
void DcbFromTermios(const termios& tio, DCB* dcb)
{
    std::memset(dcb, 0, sizeof(*dcb));
    dcb->DCBlength = sizeof(DCB);
    dcb->BaudRate = BaudOf(cfgetospeed(&tio));
    dcb->fBinary = 1;
    switch (tio.c_cflag & CSIZE) {
    case CS5: dcb->ByteSize = 5; break;
    case CS6: dcb->ByteSize = 6; break;
    case CS7: dcb->ByteSize = 7; break;
    default: dcb->ByteSize = 8; break;
    }
    // CMSPAR makes the parity bit constant, and PARODD then picks its value: set means mark, clear
    // means space. It has to be tested before the ordinary odd/even reading of PARODD.
    if ((tio.c_cflag & PARENB) == 0)
        dcb->Parity = NOPARITY;
    else if ((tio.c_cflag & CMSPAR) != 0)
        dcb->Parity = (tio.c_cflag & PARODD) ? MARKPARITY : SPACEPARITY;
    else
        dcb->Parity = (tio.c_cflag & PARODD) ? ODDPARITY : EVENPARITY;
    dcb->fParity = (tio.c_iflag & INPCK) ? 1 : 0;
    dcb->StopBits = (tio.c_cflag & CSTOPB) ? TWOSTOPBITS : ONESTOPBIT;
    dcb->fOutxCtsFlow = (tio.c_cflag & CRTSCTS) ? 1 : 0;
    dcb->fRtsControl = (tio.c_cflag & CRTSCTS) ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb->fDtrControl = DTR_CONTROL_ENABLE;
    dcb->fOutX = (tio.c_iflag & IXON) ? 1 : 0;
    dcb->fInX = (tio.c_iflag & IXOFF) ? 1 : 0;
    dcb->XonChar = static_cast<char>(tio.c_cc[VSTART]);
    dcb->XoffChar = static_cast<char>(tio.c_cc[VSTOP]);
    dcb->XonLim = 2048;
    dcb->XoffLim = 512;
}

} // namespace

// Counts the current call in for its whole scope. Leave runs only if Enter succeeded, so a call
// refused on a closing port does not upset the count.
struct SerialPortObject::OpGuard
{
    explicit OpGuard(SerialPortObject* port) : m_port(port), m_entered(port->Enter()) {}
    ~OpGuard()
    {
        if (m_entered)
            m_port->Leave();
    }
    bool Ok() const { return m_entered; }
    SerialPortObject* m_port;
    bool m_entered;
};

// Goes first in a method: it declares the guard in the method's own scope and returns false from
// the method when the port is closing. Locks taken after it are released before the guard's Leave.
#define SERIAL_GUARD()                          \
    OpGuard guard(this);                        \
    if (!guard.Ok()) {                          \
        SetLastError(ERROR_INVALID_HANDLE);     \
        return false;                           \
    }

// Maps a port name to a path. For example "\\.\com03" loses its prefix, parses as 3 and gives
// "/dev/ttyS2", or "COM3" inside the directory from the environment. A name such as "COM3x" fails
// the digit test and comes back unchanged, prefix included.
std::string SerialPortObject::ResolveName(const std::string& name)
{
    std::string bare = name;
    const std::string devicePrefix = "\\\\.\\";
    if (bare.compare(0, devicePrefix.size(), devicePrefix) == 0)
        bare = bare.substr(devicePrefix.size());
    bool isCom = bare.size() > 3 && std::toupper(static_cast<unsigned char>(bare[0])) == 'C'
                 && std::toupper(static_cast<unsigned char>(bare[1])) == 'O'
                 && std::toupper(static_cast<unsigned char>(bare[2])) == 'M'
                 && std::all_of(bare.begin() + 3, bare.end(),
                                [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (!isCom)
        return name;
    unsigned long number = std::strtoul(bare.c_str() + 3, nullptr, 10);
    // Ports count from 1; for "COM0" the subtraction below would wrap round to a huge device
    // number.
    if (number == 0)
        return name;
    const char* dir = std::getenv("ZAZOZAREV_SERIAL_DIR");
    if (dir != nullptr && dir[0] != '\0')
        return std::string(dir) + "/COM" + std::to_string(number);
    return "/dev/ttyS" + std::to_string(number - 1);
}

// Returns null with the last error set on failure, after closing whatever was opened. On success
// the returned object owns the descriptor and its lock.
std::shared_ptr<SerialPortObject> SerialPortObject::Open(const std::string& path, bool overlapped)
{
    // O_NONBLOCK keeps the open from waiting for a carrier and lets the read and write loops apply
    // their own deadlines. O_NOCTTY stops the port from becoming the controlling terminal.
    // O_CLOEXEC keeps it out of executed programs, where an inherited descriptor would also hold
    // the flock.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_FILE_NOT_FOUND
                     : errno == EACCES || errno == EBUSY ? ERROR_ACCESS_DENIED
                                                          : ERROR_GEN_FAILURE);
        return nullptr;
    }
    termios tio;
    if (!::isatty(fd) || ::tcgetattr(fd, &tio) != 0) {
        ::close(fd);
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    // Exclusive as a Windows COM port is; flock because root ignores TIOCEXCL.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the modem control lines, so a missing carrier does not hang up the port;
    // CREAD enables the receiver.
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at zero a read returns what is queued, even nothing, without waiting. All waiting
    // is done in DoRead.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
        SetLastError(ERROR_GEN_FAILURE);
        return nullptr;
    }
    std::shared_ptr<SerialPortObject> port(new SerialPortObject(fd, overlapped));
    // GetState answers from this copy and not from the device, so it must start out matching the
    // settings just applied.
    DcbFromTermios(tio, &port->m_dcb);
    struct stat info;
    // Purge needs this to decide whether output may be flushed. If fstat fails the port counts as
    // a real device.
    port->m_isPty = ::fstat(fd, &info) == 0 && major(info.st_rdev) >= UNIX98_PTY_SLAVE_FIRST_MAJOR
                    && major(info.st_rdev) <= UNIX98_PTY_SLAVE_LAST_MAJOR;
    return port;
}

SerialPortObject::SerialPortObject(int fd, bool overlapped)
    : m_fd(fd), m_overlapped(overlapped), m_inQueue(DEFAULT_QUEUE), m_outQueue(DEFAULT_QUEUE)
{
    std::memset(&m_dcb, 0, sizeof(m_dcb));
    // Zero timeouts mean no deadline, so until SetTimeouts is called a read waits for its full
    // count and a write until all is accepted.
    std::memset(&m_timeouts, 0, sizeof(m_timeouts));
}

SerialPortObject::~SerialPortObject()
{
    // After OnClose the descriptor is -1 and nothing is left to do. Otherwise m_closing has to be
    // set before the join, or a worker without a deadline would keep looping and the join would
    // not return.
    if (m_fd >= 0) {
        m_closing = true;
        ReapWorkers(true);
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

void SerialPortObject::OnClose()
{
    {
        // m_closing is set under the lock Enter takes, so a call is either counted already or
        // refused; once the count reaches zero it cannot rise again. The read, write and event
        // loops check the flag on each turn and leave with ERROR_OPERATION_ABORTED.
        std::unique_lock<std::mutex> lock(m_opLock);
        m_closing = true;
        m_opDone.wait(lock, [this] { return m_activeOps == 0; });
    }
    // Only now: a call that was already inside may still have started a worker.
    ReapWorkers(true);
    // The descriptor is closed last because calls and workers use m_fd without a lock; closed
    // earlier, its number could be reused for another file while they still read or write it.
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        m_fd = -1;
    }
}

bool SerialPortObject::Enter()
{
    std::lock_guard<std::mutex> lock(m_opLock);
    if (m_closing)
        return false;
    ++m_activeOps;
    return true;
}

void SerialPortObject::Leave()
{
    std::lock_guard<std::mutex> lock(m_opLock);
    if (--m_activeOps == 0)
        m_opDone.notify_all();
}

// Bytes received and not yet read. A failing ioctl counts as an empty queue, so callers need no
// error path.
DWORD SerialPortObject::InputCount() const
{
    int count = 0;
    if (::ioctl(m_fd, FIONREAD, &count) != 0 || count < 0)
        return 0;
    return static_cast<DWORD>(count);
}

DWORD SerialPortObject::OutputCount() const
{
    int count = 0;
    if (::ioctl(m_fd, TIOCOUTQ, &count) != 0 || count < 0)
        return 0;
    return static_cast<DWORD>(count);
}

// Reads until count bytes are in, a deadline passes or the read is aborted, and returns a Win32
// error code. *done holds the bytes already stored in each case, including after an abort.
// abortMark is the value m_rxAbort had when the request was made.
DWORD SerialPortObject::DoRead(BYTE* buffer, DWORD count, const COMMTIMEOUTS& timeouts,
                               uint32_t abortMark, DWORD* done)
{
    *done = 0;
    if (count == 0)
        return ERROR_SUCCESS;
    const DWORD interval = timeouts.ReadIntervalTimeout;
    const DWORD multiplier = timeouts.ReadTotalTimeoutMultiplier;
    const DWORD constant = timeouts.ReadTotalTimeoutConstant;
    // MAXDWORD/0/0: whatever is queued, at once.
    const bool immediate = interval == MAXDWORD && multiplier == 0 && constant == 0;
    // MAXDWORD/MAXDWORD/c: what is queued at once, else the first bytes within c.
    const bool firstBytes = interval == MAXDWORD && multiplier == MAXDWORD && constant != 0
                            && constant != MAXDWORD;
    // The interval value MAXDWORD selects one of the special modes or stands for no interval
    // limit, so it does not become a deadline itself.
    const bool hasTotal = firstBytes || (!immediate && (multiplier != 0 || constant != 0));
    const bool hasInterval = !immediate && !firstBytes && interval != 0 && interval != MAXDWORD;
    // For 8 bytes with multiplier 10 and constant 100 this is 180 ms. The product is taken in 64
    // bits because two DWORD factors can exceed 32.
    const uint64_t totalMs = firstBytes ? constant : uint64_t(multiplier) * count + constant;

    const Clock::time_point start = Clock::now();
    const Clock::time_point totalDeadline = start + std::chrono::milliseconds(totalMs);
    Clock::time_point lastByte = start;

    for (;;) {
        // Checked before each read, so an aborted request takes no more bytes out of the queue.
        if (m_closing || m_rxAbort.load() != abortMark)
            return ERROR_OPERATION_ABORTED;
        ssize_t n = ::read(m_fd, buffer + *done, count - *done);
        if (n > 0) {
            *done += static_cast<DWORD>(n);
            lastByte = Clock::now();
            if (*done == count || firstBytes)
                return ERROR_SUCCESS;
            // Reads again without polling, which empties the queue before the deadlines are looked
            // at.
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN means nothing is queued. EIO, which a terminal can give once its peer is gone, is
        // treated the same way: the read goes on until its deadline or an abort instead of
        // failing.
        if (n < 0 && errno != EAGAIN && errno != EIO)
            return ERROR_GEN_FAILURE;
        if (immediate)
            return ERROR_SUCCESS;
        Clock::time_point until = Clock::time_point::max();
        if (hasTotal)
            until = totalDeadline;
        // The earlier deadline wins. With a total of 180 ms, an interval of 50 and the last byte
        // at 120 ms, the read ends at 170 ms; each new byte moves the interval deadline on.
        if (hasInterval && *done > 0)
            until = std::min(until, lastByte + std::chrono::milliseconds(interval));
        Clock::time_point now = Clock::now();
        // A time-out is a success with fewer bytes, possibly none. The test comes after the read,
        // so bytes that arrived before a late wake-up are still delivered.
        if (now >= until)
            return ERROR_SUCCESS;
        // With no deadline there is nothing to subtract from, so one abort-check slice is used.
        // PollMs cuts longer waits to the same length.
        WaitReady(m_fd, POLLIN, until == Clock::time_point::max() ? std::chrono::milliseconds(ABORT_CHECK_MS)
                                                                   : until - now);
    }
}

// The writing counterpart of DoRead: same abort rule and status codes, but one total deadline and
// no interval. *done counts the bytes the driver accepted, which may not have left the line yet.
DWORD SerialPortObject::DoWrite(const BYTE* buffer, DWORD count, const COMMTIMEOUTS& timeouts,
                                uint32_t abortMark, DWORD* done)
{
    *done = 0;
    if (count == 0)
        return ERROR_SUCCESS;
    const DWORD multiplier = timeouts.WriteTotalTimeoutMultiplier;
    const DWORD constant = timeouts.WriteTotalTimeoutConstant;
    // Both values zero mean no time limit; the deadline computed below is then ignored.
    const bool hasTotal = multiplier != 0 || constant != 0;
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(uint64_t(multiplier) * count + constant);
    for (;;) {
        if (m_closing || m_txAbort.load() != abortMark)
            return ERROR_OPERATION_ABORTED;
        ssize_t n = ::write(m_fd, buffer + *done, count - *done);
        if (n > 0) {
            *done += static_cast<DWORD>(n);
            // Arms EV_TXEMPTY: PendingEvents reports it once the output queue has emptied after
            // this write.
            m_txWritten = true;
            if (*done == count)
                return ERROR_SUCCESS;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Unlike in DoRead, EIO is a failure here.
        if (n < 0 && errno != EAGAIN)
            return ERROR_GEN_FAILURE;
        Clock::time_point now = Clock::now();
        // A write time-out is a success with fewer bytes, as on Windows.
        if (hasTotal && now >= deadline)
            return ERROR_SUCCESS;
        WaitReady(m_fd, POLLOUT, hasTotal ? deadline - now : std::chrono::milliseconds(ABORT_CHECK_MS));
    }
}

// Looks for the two events that are detected, received data and emptied output; other mask bits
// are stored but yield nothing. EV_RXCHAR is reported for as long as bytes stay queued, not once
// per arrival.
DWORD SerialPortObject::PendingEvents()
{
    DWORD mask;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        mask = m_mask;
    }
    DWORD events = 0;
    if ((mask & EV_RXCHAR) != 0 && InputCount() > 0)
        events |= EV_RXCHAR;
    // The exchange comes last, so the flag stays up until the queue is really empty, and of two
    // threads asking at once just one gets the event.
    if ((mask & EV_TXEMPTY) != 0 && m_txWritten.load() && OutputCount() == 0 && m_txWritten.exchange(false))
        events |= EV_TXEMPTY;
    return events;
}

// Waits for an event of the mask without a deadline of its own. It ends on an event, an abort,
// closing or a new mask, recognised by comparing the two marks with their counters.
DWORD SerialPortObject::DoWaitEvent(uint32_t maskMark, uint32_t abortMark, DWORD* events)
{
    *events = 0;
    for (;;) {
        if (m_closing || m_waitAbort.load() != abortMark)
            return ERROR_OPERATION_ABORTED;
        // Setting the mask again ends a pending wait with no events.
        if (m_maskChange.load() != maskMark)
            return ERROR_SUCCESS;
        DWORD found = PendingEvents();
        if (found != 0) {
            *events = found;
            return ERROR_SUCCESS;
        }
        // Input wakes the poll at once. Emptied output does not, so EV_TXEMPTY is noticed on the
        // next turn, up to about 10 ms later.
        WaitReady(m_fd, POLLIN, std::chrono::milliseconds(ABORT_CHECK_MS));
    }
}

// The order matters: the byte count is written before the status is released, so a thread that
// sees the final status with an acquire load also sees the count. The event comes last, when both
// are in place.
void SerialPortObject::Complete(LPOVERLAPPED overlapped, DWORD status, DWORD bytes)
{
    overlapped->InternalHigh = bytes;
    __atomic_store_n(&overlapped->Internal, static_cast<ULONG_PTR>(status), __ATOMIC_RELEASE);
    if (overlapped->hEvent != nullptr)
        SetEvent(overlapped->hEvent);
}

// Ends a request that was completed in the calling thread. An OVERLAPPED is filled and its event
// signalled here too, so waiting on it works even if nothing was ever pending.
bool SerialPortObject::Finish(LPOVERLAPPED overlapped, DWORD status, DWORD bytes, LPDWORD done)
{
    if (done != nullptr)
        *done = bytes;
    if (overlapped != nullptr)
        Complete(overlapped, status, bytes);
    if (status != ERROR_SUCCESS) {
        // Set after Complete, because SetEvent changes the last error when the event handle is
        // bad.
        SetLastError(status);
        return false;
    }
    return true;
}

// Runs body in a worker thread and returns false with ERROR_IO_PENDING. The OVERLAPPED, and any
// caller memory the body uses, must stay valid until completion. The worker holds a plain pointer
// to the port, which is why closing joins the workers first.
bool SerialPortObject::StartPending(LPOVERLAPPED overlapped, std::function<DWORD(DWORD*)> body,
                                    std::shared_ptr<std::atomic<bool>>* finishedFlag)
{
    // Joins workers that have already finished, so the list does not grow with each request.
    ReapWorkers(false);
    overlapped->InternalHigh = 0;
    // The pending status and the event reset must precede the thread start; done later, they could
    // wipe out the result of a worker that finished quickly.
    __atomic_store_n(&overlapped->Internal, STATUS_PENDING, __ATOMIC_RELEASE);
    if (overlapped->hEvent != nullptr)
        ResetEvent(overlapped->hEvent);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    if (finishedFlag != nullptr)
        *finishedFlag = finished;
    std::lock_guard<std::mutex> lock(m_workerLock);
    m_workers.push_back(Worker{std::thread([this, overlapped, body, finished] {
                                   DWORD bytes = 0;
                                   DWORD status = body(&bytes);
                                   // The result is published before the finished flag goes up, so
                                   // a Write waiting on that flag starts after this request has
                                   // completed.
                                   Complete(overlapped, status, bytes);
                                   *finished = true;
                               }),
                               finished});
    // Set last, since ResetEvent may have changed the error.
    SetLastError(ERROR_IO_PENDING);
    return false;
}

// Joins the finished workers, or with all every worker, waiting for those still running. With all,
// m_closing must already be set so that their loops end.
void SerialPortObject::ReapWorkers(bool all)
{
    std::list<Worker> done;
    {
        std::lock_guard<std::mutex> lock(m_workerLock);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if (all || it->finished->load()) {
                // Taken before the splice, which moves the node into done; stepping on from it
                // afterwards would walk the wrong list.
                auto next = std::next(it);
                done.splice(done.end(), m_workers, it);
                it = next;
            } else {
                ++it;
            }
        }
    }
    // Joined outside m_workerLock, so a slow worker does not hold up threads that need the list.
    for (Worker& worker : done)
        worker.thread.join();
}

bool SerialPortObject::Read(LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped)
{
    SERIAL_GUARD();
    if (buffer == nullptr && count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // The timeouts are copied, so SetTimeouts affects later requests and not one already running.
    COMMTIMEOUTS timeouts;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        timeouts = m_timeouts;
    }
    // Taken before a worker starts; an abort arriving before the thread gets going then still
    // changes the counter and ends the request.
    const uint32_t mark = m_rxAbort.load();
    BYTE* bytes = static_cast<BYTE*>(buffer);
    const bool immediate = timeouts.ReadIntervalTimeout == MAXDWORD && timeouts.ReadTotalTimeoutConstant == 0
                           && timeouts.ReadTotalTimeoutMultiplier == 0;
    // A worker is needed only if the read might wait. If 20 bytes are queued and 16 wanted, the
    // read completes here. A port opened without the overlapped flag also reads in the calling
    // thread, even when given an OVERLAPPED.
    if (overlapped != nullptr && m_overlapped && !immediate && InputCount() < count) {
        return StartPending(overlapped, [this, bytes, count, timeouts, mark](DWORD* got) {
            return DoRead(bytes, count, timeouts, mark, got);
        });
    }
    DWORD got = 0;
    DWORD status = DoRead(bytes, count, timeouts, mark, &got);
    return Finish(overlapped, status, got, done);
}

bool SerialPortObject::Write(LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped)
{
    SERIAL_GUARD();
    if (buffer == nullptr && count != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    COMMTIMEOUTS timeouts;
    {
        std::lock_guard<std::mutex> lock(m_stateLock);
        timeouts = m_timeouts;
    }
    // Taken before the wait for an earlier write below, so an abort during that wait cancels this
    // write too.
    const uint32_t mark = m_txAbort.load();
    const BYTE* bytes = static_cast<const BYTE*>(buffer);
    if (overlapped != nullptr && m_overlapped) {
        {
            std::shared_ptr<std::atomic<bool>> previous;
            {
                std::lock_guard<std::mutex> lock(m_workerLock);
                previous = m_lastWrite;
            }
            // An earlier pending write has to end first, or its remaining bytes would mix with
            // these.
            while (previous && !previous->load() && !m_closing)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        DWORD now = 0;
        COMMTIMEOUTS noWait = timeouts;
        noWait.WriteTotalTimeoutMultiplier = 0;
        // Tries in the calling thread for about 1 ms, which often avoids a worker. The constant
        // cannot be 0, because zero for both values means no deadline at all.
        noWait.WriteTotalTimeoutConstant = 1;
        DWORD status = DoWrite(bytes, count, noWait, mark, &now);
        if (status != ERROR_SUCCESS || now == count)
            return Finish(overlapped, status, now, done);
        if (done != nullptr)
            *done = 0;
        // The caller may drop its buffer once the write is pending.
        auto rest = std::make_shared<std::vector<BYTE>>(bytes + now, bytes + count);
        std::shared_ptr<std::atomic<bool>> finished;
        bool started = StartPending(
            overlapped,
            [this, rest, now, timeouts, mark](DWORD* sent) {
                DWORD more = 0;
                // Sends what the first try left over. Of 100 bytes with 60 accepted there, rest
                // holds 40; if all go out, the request reports 60 + 40 = 100.
                DWORD status = DoWrite(rest->data(), static_cast<DWORD>(rest->size()), timeouts, mark, &more);
                *sent = now + more;
                return status;
            },
            &finished);
        std::lock_guard<std::mutex> lock(m_workerLock);
        // The next overlapped Write waits on this flag.
        m_lastWrite = finished;
        return started;
    }
    DWORD sent = 0;
    DWORD status = DoWrite(bytes, count, timeouts, mark, &sent);
    return Finish(overlapped, status, sent, done);
}

bool SerialPortObject::WaitEvent(LPDWORD events, LPOVERLAPPED overlapped)
{
    SERIAL_GUARD();
    if (events == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    uint32_t maskMark;
    {
        // The mask and its change mark are read together: a mask cleared between
        // the two would leave a wait with no events to see and no change to end it.
        std::lock_guard<std::mutex> lock(m_stateLock);
        // An empty mask is refused, as no event could ever satisfy the wait.
        if (m_mask == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        maskMark = m_maskChange.load();
    }
    const uint32_t abortMark = m_waitAbort.load();
    // An event already present completes the call without a worker, even on an overlapped port.
    DWORD found = PendingEvents();
    if (found == 0 && overlapped != nullptr && m_overlapped) {
        // The worker writes the result through events, so that variable must outlive the pending
        // request. The byte count of an event wait is 0.
        return StartPending(overlapped, [this, events, maskMark, abortMark](DWORD* bytes) {
            *bytes = 0;
            return DoWaitEvent(maskMark, abortMark, events);
        });
    }
    DWORD status = ERROR_SUCCESS;
    if (found != 0)
        *events = found;
    else
        status = DoWaitEvent(maskMark, abortMark, events);
    return Finish(overlapped, status, 0, nullptr);
}

bool SerialPortObject::GetState(DCB* dcb)
{
    SERIAL_GUARD();
    std::lock_guard<std::mutex> lock(m_stateLock);
    *dcb = m_dcb;
    return true;
}

// Checks the DCB, applies it to the device and then caches it. A rejected or failed change leaves
// the cached state as it was.
bool SerialPortObject::SetState(const DCB* dcb)
{
    SERIAL_GUARD();
    speed_t speed;
    // The byte size must be 5 to 8, which the table index below relies on. One and a half stop
    // bits are refused, as is any baud rate missing from the table.
    if (!SpeedOf(dcb->BaudRate, &speed) || dcb->ByteSize < 5 || dcb->ByteSize > 8
        || dcb->Parity > SPACEPARITY || (dcb->StopBits != ONESTOPBIT && dcb->StopBits != TWOSTOPBITS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    termios tio;
    if (::tcgetattr(m_fd, &tio) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The table starts at 5 bits, so a ByteSize of 8 picks index 3, CS8.
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | sizes[dcb->ByteSize - 5];
    // Cleared together first, so bits of the previous setting cannot combine with the new ones,
    // such as a leftover CMSPAR turning even parity into space.
    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    switch (dcb->Parity) {
    case ODDPARITY: tio.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: tio.c_cflag |= PARENB; break;
    case MARKPARITY: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SPACEPARITY: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (dcb->StopBits == TWOSTOPBITS)
        tio.c_cflag |= CSTOPB;
    // termios has one switch for RTS/CTS in both directions, so either DCB field turns on both.
    if (dcb->fOutxCtsFlow || dcb->fRtsControl == RTS_CONTROL_HANDSHAKE)
        tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(INPCK | IXON | IXOFF);
    if (dcb->fParity && dcb->Parity != NOPARITY)
        tio.c_iflag |= INPCK;
    if (dcb->fOutX)
        tio.c_iflag |= IXON;
    if (dcb->fInX)
        tio.c_iflag |= IXOFF;
    // A zero character keeps the one already set on the device.
    if (dcb->XonChar != 0)
        tio.c_cc[VSTART] = static_cast<cc_t>(dcb->XonChar);
    if (dcb->XoffChar != 0)
        tio.c_cc[VSTOP] = static_cast<cc_t>(dcb->XoffChar);
    if (::tcsetattr(m_fd, TCSANOW, &tio) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_stateLock);
    // The whole DCB is kept, including fields with no effect on termios, so GetState gives them
    // back as they were set.
    m_dcb = *dcb;
    m_dcb.DCBlength = sizeof(DCB);
    return true;
}

bool SerialPortObject::GetTimeouts(COMMTIMEOUTS* timeouts)
{
    SERIAL_GUARD();
    std::lock_guard<std::mutex> lock(m_stateLock);
    *timeouts = m_timeouts;
    return true;
}

bool SerialPortObject::SetTimeouts(const COMMTIMEOUTS* timeouts)
{
    SERIAL_GUARD();
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_timeouts = *timeouts;
    return true;
}

// The sizes are recorded for Properties and change nothing in the driver.
bool SerialPortObject::Setup(DWORD inQueue, DWORD outQueue)
{
    SERIAL_GUARD();
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_inQueue = inQueue;
    m_outQueue = outQueue;
    return true;
}

bool SerialPortObject::Purge(DWORD flags)
{
    SERIAL_GUARD();
    // Unknown flags are refused before anything is aborted or flushed.
    if ((flags & ~(PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A counter needs no resetting: a read begun with mark 4 ends when it sees 5, while one begun
    // afterwards takes 5 as its mark and runs normally. Aborting before the flush also tells
    // running reads to stop first.
    if (flags & PURGE_RXABORT)
        ++m_rxAbort;
    if (flags & PURGE_TXABORT)
        ++m_txAbort;
    if ((flags & PURGE_RXCLEAR) && ::tcflush(m_fd, TCIFLUSH) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    // A pseudo-terminal hands written bytes to its peer at once; flushing its
    // output would instead throw away what the peer has received and not read yet.
    if ((flags & PURGE_TXCLEAR) && !m_isPty && ::tcflush(m_fd, TCOFLUSH) != 0) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    return true;
}

// Ends reads, writes and event waits alike, whichever thread started them. It does not wait for
// them; each notices on its next turn and completes with ERROR_OPERATION_ABORTED.
bool SerialPortObject::Cancel()
{
    SERIAL_GUARD();
    ++m_rxAbort;
    ++m_txAbort;
    ++m_waitAbort;
    return true;
}

bool SerialPortObject::ClearError(LPDWORD errors, LPCOMSTAT stat)
{
    SERIAL_GUARD();
    // termios reports no line errors through this interface; framing and parity
    // errors would have to be marked in the data stream (PARMRK), which raw mode
    // turns off.
    if (errors != nullptr)
        *errors = 0;
    if (stat != nullptr) {
        std::memset(stat, 0, sizeof(*stat));
        stat->cbInQue = InputCount();
        stat->cbOutQue = OutputCount();
    }
    return true;
}

bool SerialPortObject::SetMask(DWORD mask)
{
    SERIAL_GUARD();
    std::lock_guard<std::mutex> lock(m_stateLock);
    m_mask = mask;
    // Raised even when the mask is unchanged, so each call ends the waits in progress. It happens
    // under the lock WaitEvent holds while reading both values.
    ++m_maskChange;
    return true;
}

bool SerialPortObject::GetMask(LPDWORD mask)
{
    SERIAL_GUARD();
    std::lock_guard<std::mutex> lock(m_stateLock);
    *mask = m_mask;
    return true;
}

bool SerialPortObject::ModemStatus(LPDWORD status)
{
    SERIAL_GUARD();
    int lines = 0;
    *status = 0;
    if (::ioctl(m_fd, TIOCMGET, &lines) != 0)
        return true;  // a pseudo-terminal has no modem lines
    if (lines & TIOCM_CTS)
        *status |= MS_CTS_ON;
    if (lines & TIOCM_DSR)
        *status |= MS_DSR_ON;
    if (lines & TIOCM_RI)
        *status |= MS_RING_ON;
    if (lines & TIOCM_CD)
        *status |= MS_RLSD_ON;
    return true;
}

bool SerialPortObject::Escape(DWORD function)
{
    SERIAL_GUARD();
    // TIOCMBIS and TIOCMBIC set or clear just the line named in bit and leave the others alone.
    int bit = 0;
    int rc = 0;
    switch (function) {
    case SETRTS: bit = TIOCM_RTS; rc = ::ioctl(m_fd, TIOCMBIS, &bit); break;
    case CLRRTS: bit = TIOCM_RTS; rc = ::ioctl(m_fd, TIOCMBIC, &bit); break;
    case SETDTR: bit = TIOCM_DTR; rc = ::ioctl(m_fd, TIOCMBIS, &bit); break;
    case CLRDTR: bit = TIOCM_DTR; rc = ::ioctl(m_fd, TIOCMBIC, &bit); break;
    case SETBREAK: rc = ::ioctl(m_fd, TIOCSBRK); break;
    case CLRBREAK: rc = ::ioctl(m_fd, TIOCCBRK); break;
    case SETXON: rc = ::tcflow(m_fd, TCOON); break;
    case SETXOFF: rc = ::tcflow(m_fd, TCOOFF); break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Lines a pseudo-terminal does not have are accepted without effect.
    if (rc != 0 && errno != ENOTTY && errno != EINVAL) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    return true;
}

bool SerialPortObject::TransmitChar(char character)
{
    SERIAL_GUARD();
    // A single attempt outside the timeout rules: if the output queue is full, the call fails at
    // once instead of waiting for room.
    if (::write(m_fd, &character, 1) != 1) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    m_txWritten = true;
    return true;
}

// Reports fixed capabilities; only the two current queue sizes vary, being those last given to
// Setup, or 4096 before that.
bool SerialPortObject::Properties(LPCOMMPROP properties)
{
    SERIAL_GUARD();
    std::lock_guard<std::mutex> lock(m_stateLock);
    properties->wPacketVersion = 2;
    properties->dwServiceMask = SP_SERIALCOMM;
    properties->dwReserved1 = 0;
    properties->dwMaxTxQueue = 0;
    properties->dwMaxRxQueue = 0;
    properties->dwMaxBaud = BAUD_USER;
    properties->dwProvSubType = PST_RS232;
    properties->dwProvCapabilities = 0x00FF;
    properties->dwSettableParams = 0x007F;
    properties->dwSettableBaud = BAUD_USER | 0x0003FFFFu;
    properties->wSettableData = 0x000F;
    properties->wSettableStopParity = 0x1F05;
    properties->dwCurrentTxQueue = m_outQueue;
    properties->dwCurrentRxQueue = m_inQueue;
    return true;
}

bool SerialPortObject::Drain()
{
    SERIAL_GUARD();
    // Blocks until the queued output has been sent; the write timeouts and abort counters have no
    // say in it.
    if (::tcdrain(m_fd) != 0 && errno != ENOTTY) {
        SetLastError(ERROR_GEN_FAILURE);
        return false;
    }
    return true;
}
