// An open serial device behind CreateFileW: the descriptor, the settings the
// Win32 calls read back, and the bookkeeping that lets reads, writes and event
// waits be aborted, bounded by time-outs, or run as overlapped operations.
#pragma once

#include "Win32Object.h"
#include "win32_serial.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SerialPortObject : public Win32Object
{
public:
    // Opens path raw and exclusively; null with the last error set on failure.
    static std::shared_ptr<SerialPortObject> Open(const std::string& path, bool overlapped);
    // The device path of a Win32 port name.
    static std::string ResolveName(const std::string& name);

    ~SerialPortObject() override;
    void OnClose() override;

    bool Read(LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
    bool Write(LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
    bool WaitEvent(LPDWORD events, LPOVERLAPPED overlapped);
    bool GetState(DCB* dcb);
    bool SetState(const DCB* dcb);
    bool GetTimeouts(COMMTIMEOUTS* timeouts);
    bool SetTimeouts(const COMMTIMEOUTS* timeouts);
    bool Setup(DWORD inQueue, DWORD outQueue);
    bool Purge(DWORD flags);
    bool Cancel();
    bool ClearError(LPDWORD errors, LPCOMSTAT stat);
    bool SetMask(DWORD mask);
    bool GetMask(LPDWORD mask);
    bool ModemStatus(LPDWORD status);
    bool Escape(DWORD function);
    bool TransmitChar(char character);
    bool Properties(LPCOMMPROP properties);
    bool Drain();

private:
    SerialPortObject(int fd, bool overlapped);

    // Counts an operation in flight so that closing waits for it; false when the
    // port is being closed.
    bool Enter();
    void Leave();
    struct OpGuard;

    // The blocking bodies, shared by the plain and the overlapped calls. They
    // return the Win32 status (0 done) and the bytes moved.
    DWORD DoRead(BYTE* buffer, DWORD count, const COMMTIMEOUTS& timeouts, uint32_t abortMark,
                 DWORD* done);
    DWORD DoWrite(const BYTE* buffer, DWORD count, const COMMTIMEOUTS& timeouts, uint32_t abortMark,
                  DWORD* done);
    DWORD DoWaitEvent(uint32_t maskMark, uint32_t abortMark, DWORD* events);
    DWORD PendingEvents();
    DWORD InputCount() const;
    DWORD OutputCount() const;

    // Completes an overlapped record now, or hands the body to a worker thread.
    void Complete(LPOVERLAPPED overlapped, DWORD status, DWORD bytes);
    // Ends a call that completed at once: the count, the record, the result.
    bool Finish(LPOVERLAPPED overlapped, DWORD status, DWORD bytes, LPDWORD done);
    bool StartPending(LPOVERLAPPED overlapped, std::function<DWORD(DWORD*)> body,
                      std::shared_ptr<std::atomic<bool>>* finishedFlag = nullptr);
    void ReapWorkers(bool all);

    int m_fd;
    bool m_overlapped;
    bool m_isPty = false;

    std::mutex m_stateLock;
    DCB m_dcb;
    COMMTIMEOUTS m_timeouts;
    DWORD m_mask = 0;
    DWORD m_inQueue;
    DWORD m_outQueue;

    std::atomic<uint32_t> m_rxAbort{0};
    std::atomic<uint32_t> m_txAbort{0};
    std::atomic<uint32_t> m_waitAbort{0};
    std::atomic<uint32_t> m_maskChange{0};
    std::atomic<bool> m_txWritten{false};
    std::atomic<bool> m_closing{false};

    std::mutex m_opLock;
    std::condition_variable m_opDone;
    int m_activeOps = 0;

    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex m_workerLock;
    std::list<Worker> m_workers;
    // The last overlapped write still in flight: the next write waits for it, so
    // bytes never overtake each other.
    std::shared_ptr<std::atomic<bool>> m_lastWrite;
};
