// The other end of a serial port, for tests and simulators.
//
// A PtyPeer opens a pseudo-terminal pair, links its slave as COMn in the serial
// directory (SerialPeerDir), and talks over the master side: whatever the product
// writes to "\\.\COMn" arrives here, whatever is written here arrives at the
// product. Several peers (COM1, COM2, ...) live side by side in one directory.
//
// Typical use in a test:
//
//     PtyPeer peer(1);                         // "\\.\COM1" now reaches this peer
//     ASSERT_TRUE(peer.IsValid());
//     CCommMgr comm;
//     comm.SetWorkMode(0, 100);
//     comm.Open(1, "115200,N,8,1");
//     comm.Write("$1G3\r\n");
//     EXPECT_EQ(peer.ReadUntil("\r\n", 1000), "$1G3\r\n");
//     peer.Write("OK\r\n");
//
// A simulator answers from a background reader instead:
//
//     peer.StartLineReader([&](const std::string& line) { peer.Write(Answer(line)); });
//     // or StartByteReader / StartChunkReader for binary protocols
//
// Every byte received from the product, whichever way it was read, is kept in a
// journal with its arrival time. Reading is done either by the blocking Read
// calls or by one background reader, not both at once.
//
// The fixture keeps its own descriptor of the slave open for its whole life, so
// the product may open and close the port as often as it likes without the
// master seeing a hang-up or losing bytes. The slave is put into raw mode at once
// (no echo, no CR/LF translation) so nothing is echoed before the product opens it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <atomic>

class PtyPeer
{
public:
    typedef std::chrono::steady_clock Clock;

    struct JournalEntry
    {
        Clock::time_point at;
        uint8_t byte;
    };

    typedef std::function<void(uint8_t byte)> ByteHandler;
    typedef std::function<void(const std::string& chunk)> ChunkHandler;
    // The line includes its terminator.
    typedef std::function<void(const std::string& line)> LineHandler;

    // Links the slave as COM<port> in SerialPeerDir::Path() (an existing link of
    // that name is replaced).
    explicit PtyPeer(unsigned port);
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool IsValid() const { return m_master >= 0; }
    unsigned Port() const { return m_port; }
    std::string LinkPath() const { return m_linkPath; }
    std::string SlavePath() const { return m_slavePath; }
    int MasterFd() const { return m_master; }

    // Sends bytes to the product; thread-safe, may be called from a handler.
    // Returns the bytes written (all of them unless the pty buffer stays full
    // for 2 s).
    size_t Write(const void* data, size_t length);
    size_t Write(const std::string& bytes);
    // Sends one byte after another with a pause between them.
    size_t WriteTrickle(const std::string& bytes, int gapMs);

    // Blocking reads from the product (not while a background reader runs).
    // Read: whatever arrives first, up to maxBytes, waiting at most timeoutMs for
    // the first byte; empty on time-out.
    std::string Read(size_t maxBytes, int timeoutMs);
    // Exactly count bytes, or what came before the time-out.
    std::string ReadExactly(size_t count, int timeoutMs);
    // Up to and including the terminator, or what came before the time-out.
    std::string ReadUntil(const std::string& terminator, int timeoutMs);
    // Everything that arrives until quietMs pass without a byte (at most timeoutMs).
    std::string ReadQuiet(int quietMs, int timeoutMs);
    // Reads and drops whatever is waiting now.
    void Drain();

    // Background reader: one at a time; handlers run on the reader thread.
    void StartByteReader(const ByteHandler& handler);
    void StartChunkReader(const ChunkHandler& handler);
    void StartLineReader(const LineHandler& handler, const std::string& terminator = "\r\n");
    void StopReader();

    // Journal of every byte received from the product.
    std::vector<JournalEntry> Journal() const;
    std::string Received() const;
    size_t ReceivedCount() const;
    void ClearJournal();
    // Waits until the journal holds at least count bytes / contains needle.
    bool WaitForReceived(size_t count, int timeoutMs) const;
    bool WaitForReceived(const std::string& needle, int timeoutMs) const;

    // Bytes written by the peer that the product has not read yet (the slave's
    // input queue).
    size_t PendingToProduct() const;

private:
    enum class ReaderKind { Byte, Chunk, Line };

    // One read of the master, waiting at most timeoutMs; records what came.
    std::string ReadSome(size_t maxBytes, int timeoutMs);
    void Record(const char* data, size_t length);
    void StartReader(ReaderKind kind);
    void ReaderLoop();

    unsigned m_port;
    int m_master;
    int m_slave;
    std::string m_slavePath;
    std::string m_linkPath;

    std::mutex m_writeLock;

    mutable std::mutex m_journalLock;
    mutable std::condition_variable m_journalChanged;
    std::vector<JournalEntry> m_journal;

    std::thread m_reader;
    std::atomic<bool> m_readerRunning;
    int m_stopPipe[2];
    ReaderKind m_readerKind;
    ByteHandler m_byteHandler;
    ChunkHandler m_chunkHandler;
    LineHandler m_lineHandler;
    std::string m_lineTerminator;
};
