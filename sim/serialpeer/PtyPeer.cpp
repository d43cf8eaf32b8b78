/*
 * Plays the far end of a serial port through a pseudo-terminal. The constructor opens master and
 * slave and links the slave's path under the port's name; the peer then reads and writes on the
 * master. Input is taken either by the blocking Read calls or by one background reader that feeds
 * a handler, and both ways pass through Record(), which keeps the bytes in the journal. Writes are
 * serialized by m_writeLock, the journal is guarded by m_journalLock, and starting a reader first
 * stops the one before.
 */
#include "PtyPeer.h"

#include "SerialPeerDir.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr int WRITE_GIVE_UP_MS = 2000;
constexpr size_t CHUNK = 4096;

// Clamped because poll() takes an int and treats a negative timeout as no limit: a deadline passed
// 30 ms ago gives 0, not -30.
int RemainingMs(PtyPeer::Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - PtyPeer::Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, std::min<long long>(left, INT_MAX)));
}

} // namespace

// Works on local descriptors and fills the members at the end, so a failure on the way leaves
// m_master and m_slave at -1 and the paths empty.
PtyPeer::PtyPeer(unsigned port)
    : m_port(port), m_master(-1), m_slave(-1), m_readerRunning(false), m_stopPipe{-1, -1},
      m_readerKind(ReaderKind::Chunk)
{
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return;
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof(name)) != 0) {
        ::close(master);
        return;
    }
    // The slave is kept open for the peer's lifetime: when the product closes its end, the master
    // then sees no hangup.
    int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        return;
    }
    // Raw at once: with the default line discipline the slave would echo the
    // peer's bytes back before the product has opened and configured the port.
    termios tio;
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::string link = SerialPeerDir::LinkPath(port);
    if (link.empty()) {
        ::close(slave);
        ::close(master);
        return;
    }
    ::unlink(link.c_str());
    // symlink() does not replace an existing name, hence the unlink before it. The pipe is
    // non-blocking so that StartReader() can empty it without getting stuck.
    if (::symlink(name, link.c_str()) != 0 || ::pipe2(m_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        ::close(slave);
        ::close(master);
        return;
    }
    m_master = master;
    m_slave = slave;
    m_slavePath = name;
    m_linkPath = link;
}

PtyPeer::~PtyPeer()
{
    StopReader();
    if (!m_linkPath.empty()) {
        char target[128];
        ssize_t n = ::readlink(m_linkPath.c_str(), target, sizeof(target) - 1);
        // readlink() adds no closing zero, so the length is used. The link is removed only while
        // it still points to this slave, as a newer peer on the same port may have replaced it.
        if (n > 0 && std::string(target, static_cast<size_t>(n)) == m_slavePath)
            ::unlink(m_linkPath.c_str());
    }
    for (int fd : {m_stopPipe[0], m_stopPipe[1], m_slave, m_master}) {
        if (fd >= 0)
            ::close(fd);
    }
}

// Returns the number of bytes the master took, fewer than length when a write fails for good or no
// room appears by the deadline. The lock is held throughout, so concurrent writes do not mix.
size_t PtyPeer::Write(const void* data, size_t length)
{
    if (!IsValid())
        return 0;
    std::lock_guard<std::mutex> guard(m_writeLock);
    const char* bytes = static_cast<const char*>(data);
    size_t done = 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(WRITE_GIVE_UP_MS);
    while (done < length) {
        ssize_t n = ::write(m_master, bytes + done, length - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            break;
        int left = RemainingMs(deadline);
        if (left == 0)
            break;
        pollfd entry{m_master, POLLOUT, 0};
        ::poll(&entry, 1, std::min(left, 50));
    }
    return done;
}

size_t PtyPeer::Write(const std::string& bytes)
{
    return Write(bytes.data(), bytes.size());
}

// Locks per byte, so other writes may fall between. No gap precedes the first byte: 5 bytes with
// 10 ms take at least 40 ms.
size_t PtyPeer::WriteTrickle(const std::string& bytes, int gapMs)
{
    size_t done = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
        done += Write(&bytes[i], 1);
    }
    return done;
}

void PtyPeer::Record(const char* data, size_t length)
{
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> guard(m_journalLock);
        for (size_t i = 0; i < length; ++i)
            m_journal.push_back(JournalEntry{now, static_cast<uint8_t>(data[i])});
    }
    m_journalChanged.notify_all();
}

// Returns what the first successful read gives, at most CHUNK bytes; when the time runs out the
// result is empty. The read comes before the deadline check, so a timeout of 0 still fetches
// waiting bytes, which Drain() relies on.
std::string PtyPeer::ReadSome(size_t maxBytes, int timeoutMs)
{
    if (!IsValid() || maxBytes == 0)
        return std::string();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::string out;
    for (;;) {
        char buffer[CHUNK];
        ssize_t n = ::read(m_master, buffer, std::min(maxBytes, sizeof(buffer)));
        if (n > 0) {
            Record(buffer, static_cast<size_t>(n));
            out.assign(buffer, static_cast<size_t>(n));
            return out;
        }
        if (n < 0 && errno == EINTR)
            continue;
        int left = RemainingMs(deadline);
        if (left == 0)
            return out;
        pollfd entry{m_master, POLLIN, 0};
        // poll() returns at once on a hangup or error without input; the short sleep keeps the
        // loop from spinning until the deadline.
        if (::poll(&entry, 1, left) > 0 && (entry.revents & POLLIN) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 5)));
    }
}

std::string PtyPeer::Read(size_t maxBytes, int timeoutMs)
{
    return ReadSome(maxBytes, timeoutMs);
}

// One deadline covers the whole call, and a read asks only for what is missing: of 10 bytes with 4
// in hand, 6. On a timeout the shorter text is returned.
std::string PtyPeer::ReadExactly(size_t count, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::string out;
    while (out.size() < count) {
        std::string more = ReadSome(count - out.size(), RemainingMs(deadline));
        if (more.empty())
            break;
        out += more;
    }
    return out;
}

// The result includes the terminator. With an empty one it returns after a single byte.
std::string PtyPeer::ReadUntil(const std::string& terminator, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::string out;
    // One byte at a time, so nothing behind the terminator is taken.
    while (terminator.empty() || out.size() < terminator.size()
           || out.compare(out.size() - terminator.size(), terminator.size(), terminator) != 0) {
        std::string more = ReadSome(1, RemainingMs(deadline));
        if (more.empty())
            break;
        out += more;
        if (terminator.empty())
            break;
    }
    return out;
}

// A wait lasts the smaller of quietMs and the time left: with a quietMs of 50 and 30 ms remaining
// it is 30. Silence at the very start ends the call too.
std::string PtyPeer::ReadQuiet(int quietMs, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::string out;
    for (;;) {
        int wait = std::min(quietMs, RemainingMs(deadline));
        std::string more = ReadSome(CHUNK, wait);
        if (more.empty())
            break;
        out += more;
    }
    return out;
}

void PtyPeer::Drain()
{
    while (!ReadSome(CHUNK, 0).empty()) {
    }
}

void PtyPeer::StartByteReader(const ByteHandler& handler)
{
    StopReader();
    m_byteHandler = handler;
    StartReader(ReaderKind::Byte);
}

void PtyPeer::StartChunkReader(const ChunkHandler& handler)
{
    StopReader();
    m_chunkHandler = handler;
    StartReader(ReaderKind::Chunk);
}

void PtyPeer::StartLineReader(const LineHandler& handler, const std::string& terminator)
{
    StopReader();
    m_lineHandler = handler;
    m_lineTerminator = terminator.empty() ? std::string("\n") : terminator;
    StartReader(ReaderKind::Line);
}

void PtyPeer::StartReader(ReaderKind kind)
{
    if (!IsValid())
        return;
    char drop[16];
    // A wake byte left by an earlier StopReader() would make poll() in the new loop return at
    // once, time after time.
    while (::read(m_stopPipe[0], drop, sizeof(drop)) > 0) {
    }
    m_readerKind = kind;
    m_readerRunning = true;
    m_reader = std::thread(&PtyPeer::ReaderLoop, this);
}

// The flag is cleared before the wake byte is written, so the woken loop finds it false. No
// handler runs after the join; a handler must not call this, as its thread would join itself.
void PtyPeer::StopReader()
{
    if (!m_reader.joinable())
        return;
    m_readerRunning = false;
    char wake = 1;
    (void)!::write(m_stopPipe[1], &wake, 1);
    m_reader.join();
}

void PtyPeer::ReaderLoop()
{
    std::string line;
    while (m_readerRunning) {
        pollfd entries[2] = {{m_master, POLLIN, 0}, {m_stopPipe[0], POLLIN, 0}};
        int rc = ::poll(entries, 2, 100);
        if (!m_readerRunning)
            break;
        if (rc <= 0)
            continue;
        if ((entries[0].revents & POLLIN) == 0) {
            if (entries[0].revents != 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        char buffer[CHUNK];
        ssize_t n = ::read(m_master, buffer, sizeof(buffer));
        if (n <= 0)
            continue;
        // Recorded first, so a handler already finds these bytes in the journal.
        Record(buffer, static_cast<size_t>(n));
        switch (m_readerKind) {
        case ReaderKind::Byte:
            for (ssize_t i = 0; i < n; ++i)
                m_byteHandler(static_cast<uint8_t>(buffer[i]));
            break;
        case ReaderKind::Chunk:
            m_chunkHandler(std::string(buffer, static_cast<size_t>(n)));
            break;
        case ReaderKind::Line:
            // line outlives the read: "$1G1" and then "6\r\n" give one call with the whole line,
            // terminator included.
            for (ssize_t i = 0; i < n; ++i) {
                line.push_back(buffer[i]);
                if (line.size() >= m_lineTerminator.size()
                    && line.compare(line.size() - m_lineTerminator.size(), m_lineTerminator.size(),
                                    m_lineTerminator) == 0) {
                    m_lineHandler(line);
                    line.clear();
                }
            }
            break;
        }
    }
}

std::vector<PtyPeer::JournalEntry> PtyPeer::Journal() const
{
    std::lock_guard<std::mutex> guard(m_journalLock);
    return m_journal;
}

std::string PtyPeer::Received() const
{
    std::lock_guard<std::mutex> guard(m_journalLock);
    std::string out;
    out.reserve(m_journal.size());
    for (const JournalEntry& entry : m_journal)
        out.push_back(static_cast<char>(entry.byte));
    return out;
}

size_t PtyPeer::ReceivedCount() const
{
    std::lock_guard<std::mutex> guard(m_journalLock);
    return m_journal.size();
}

void PtyPeer::ClearJournal()
{
    std::lock_guard<std::mutex> guard(m_journalLock);
    m_journal.clear();
}

bool PtyPeer::WaitForReceived(size_t count, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_journalLock);
    return m_journalChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                     [&] { return m_journal.size() >= count; });
}

// The whole journal is searched anew at each wake, so a needle spread over several reads is found.
bool PtyPeer::WaitForReceived(const std::string& needle, int timeoutMs) const
{
    std::unique_lock<std::mutex> guard(m_journalLock);
    return m_journalChanged.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        std::string text;
        text.reserve(m_journal.size());
        for (const JournalEntry& entry : m_journal)
            text.push_back(static_cast<char>(entry.byte));
        return text.find(needle) != std::string::npos;
    });
}

// Asks the slave how many bytes written by the peer are still unread on the product's side; 0 also
// stands for a failed query.
size_t PtyPeer::PendingToProduct() const
{
    int count = 0;
    if (m_slave < 0 || ::ioctl(m_slave, FIONREAD, &count) != 0 || count < 0)
        return 0;
    return static_cast<size_t>(count);
}
