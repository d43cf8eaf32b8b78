// The small serial interface of the device libraries: choose the work mode,
// open a port with a settings text ("115200,N,8,1"), register a callable that
// hears when received bytes are waiting, write bytes or a text, read bytes or a
// text, close. Every user selects SetWorkMode(0, timeout) before opening, so
// reads and writes run on the caller's thread bounded by the port's time-outs.
//
// Transfer results are DWORD: all bits set (0xFFFFFFFF, -1 from Read) means the
// port is closed.
#pragma once

#include "ComComm.h"

#include <functional>
#include <string>

class CCommMgr
{
public:
    static constexpr DWORD READ_STR_AREA = 500;
    static constexpr DWORD CLOSE_TIMEOUT = 500;

    CCommMgr();
    ~CCommMgr();
    CCommMgr(const CCommMgr&) = delete;
    CCommMgr& operator=(const CCommMgr&) = delete;

    // 0: non-overlapped model with a watch thread, readTimeout the total time-out
    // of every read. Must precede the opening.
    void SetWorkMode(int overlapped, DWORD readTimeout);

    // Always reopens: on an open port the engine closes and opens anew, so both
    // driver queues start empty.
    bool Open(DWORD port, const char* settings);
    // True at once, touching nothing, when the port is already open.
    bool Open(DWORD port, DWORD baudRate);
    void Close();
    bool IsOpen() const;

    // Called on the watch thread every 50 ms while received bytes wait unread.
    void SetNotify(const std::function<void()>& notify);

    // Bytes up to the terminating zero; count when all went out within the write
    // time-out, 0 when not (or for an empty text), all bits set when closed.
    DWORD Write(const char* text);
    DWORD WriteBuf(const void* bytes, DWORD count);

    // Up to count bytes: returned when count bytes have come, 50 ms after the last
    // byte, or when the read time-out has passed; not zero-terminated.
    DWORD ReadBuf(char* buffer, DWORD count);
    int Read(void* buffer, DWORD count);
    // At most 499 bytes, cut at the first zero byte; empty when nothing came or
    // the port is closed.
    std::string ReadStr();

    void SetWnd(HWND window);
    void SetBufferSize(DWORD inputSize, DWORD outputSize);
    int GetInputSize();

private:
    ComComm m_comm;
};
