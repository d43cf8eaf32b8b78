// Serial port engine: one object owns one serial port, opens it with a device
// control block and time-outs, runs up to three worker threads on it (watch,
// read, write), moves bytes directly or through two lockable block buffers, and
// reports port events through one notification entry point.
//
// Every device of the machine uses it through CCommMgr in the non-overlapped
// model with a watch thread and no buffers: reads and writes run on the caller's
// thread, bounded by the port's time-outs, and the watch thread only reports, every
// 50 ms, that received bytes are waiting.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>

class ComComm
{
public:
    // Option bits.
    static constexpr DWORD OPTION_WATCH_THREAD = 0x0001;
    static constexpr DWORD OPTION_OVERLAPPED = 0x0002;
    static constexpr DWORD OPTION_RX_BUFFER = 0x0004;
    static constexpr DWORD OPTION_TX_BUFFER = 0x0008;
    static constexpr DWORD OPTION_READ_THREAD = 0x0010;
    static constexpr DWORD OPTION_WRITE_THREAD = 0x0020;
    static constexpr DWORD OPTION_SUSPENDED = 0x0040;
    static constexpr DWORD OPTION_PRIORITY = 0x0080;
    static constexpr DWORD OPTION_FLUSH_ON_CLOSE = 0x0100;
    static constexpr DWORD OPTION_WAIT_TX_EMPTY = 0x0200;
    static constexpr DWORD DEFAULT_OPTION = OPTION_WATCH_THREAD | OPTION_OVERLAPPED;

    // Notification codes.
    static constexpr int ON_COM_RECEIVE = 1642;
    static constexpr int ON_COM_CTS = 1643;
    static constexpr int ON_COM_DSR = 1644;
    static constexpr int ON_COM_RING = 1645;
    static constexpr int ON_COM_RLSD = 1646;
    static constexpr int ON_COM_BREAK = 1647;
    static constexpr int ON_COM_TXEMPTY = 1648;
    static constexpr int ON_COM_ERROR = 1649;
    static constexpr int ON_COM_RXFLAG = 1650;
    static constexpr int ON_COM_POWER = 1651;
    static constexpr int ON_COM_EVENT1 = 1652;
    static constexpr int ON_COM_EVENT2 = 1653;
    static constexpr int ON_COM_RX80FULL = 1654;
    static constexpr int ON_COM_PRINTERR = 1655;

    // Thread kinds for SuspendThread, ResumeThread and GetThread.
    static constexpr int THREAD_WATCH = 1;
    static constexpr int THREAD_READ = 16;
    static constexpr int THREAD_WRITE = 32;

    // Received character, transmit queue empty, CTS, DSR, RLSD, break, line
    // error and ring; not the event character.
    static constexpr DWORD DEFAULT_EVENT_MASK = 509;
    static constexpr DWORD DEFAULT_READ_TIMEOUT = 250;
    static constexpr DWORD MIN_PORT = 1;
    static constexpr DWORD MAX_PORT = 1024;
    static constexpr DWORD PORT_NAME_LENGTH = 64;
    static constexpr DWORD MAX_DEVICE_NAME_LENGTH = 62;
    static constexpr DWORD QUEUE_SIZE = 4096;
    static constexpr DWORD CHUNK_SIZE = 1024;
    static constexpr DWORD PROPERTIES_SIZE = 144;
    static constexpr DWORD PROVIDER_SUBTYPE = 6;
    static constexpr DWORD INTERVAL_TIMEOUT = 50;
    static constexpr DWORD WRITE_TIMEOUT = 250;
    static constexpr DWORD OVERLAPPED_READ_TIMEOUT = 500;
    static constexpr DWORD OVERLAPPED_WRITE_MULTIPLIER = 1;
    static constexpr DWORD OVERLAPPED_WRITE_TIMEOUT = 10000;
    static constexpr DWORD WATCH_PERIOD = 50;
    static constexpr DWORD OVERLAPPED_POLL_PERIOD = 10;
    static constexpr DWORD READ_THREAD_PERIOD = 50;
    static constexpr DWORD WRITE_THREAD_PERIOD = 200;
    static constexpr DWORD FLUSH_STEP = 50;
    static constexpr DWORD CLOSE_THREAD_TIMEOUT = 500;
    static constexpr DWORD SHORTEST_OVERLAPPED_WAIT = 5;

    typedef void (*NotifyFunction)(int code, void* user);
    typedef std::function<void()> NotifyCallable;

    // Byte queue of linked blocks; appended at the last block, taken from the
    // first. Each buffer has its own lock around every change and every copy.
    class BlockBuffer
    {
    public:
        struct Block
        {
            DWORD begin;     // offset of the first unread byte
            DWORD end;       // offset behind the last written byte
            DWORD capacity;  // data bytes that follow this header
            Block* next;
            BYTE* Data() { return reinterpret_cast<BYTE*>(this + 1); }
        };

        static constexpr DWORD BLOCK_SIZE = 1024;
        // A drained block larger than this is freed even when it is the last one.
        static constexpr DWORD KEEP_LIMIT = 4 * BLOCK_SIZE;

        BlockBuffer();
        virtual ~BlockBuffer();
        BlockBuffer(const BlockBuffer&) = delete;
        BlockBuffer& operator=(const BlockBuffer&) = delete;

        // Appends length bytes; returns length, 0 for a null source or no memory.
        DWORD Append(const void* data, DWORD length);
        // Takes up to count bytes into destination, or discards them when it is
        // null; returns the bytes taken.
        DWORD Take(void* destination, DWORD count);
        // Space for count bytes at the end, to be filled and then committed.
        BYTE* Reserve(DWORD count);
        // Makes count reserved bytes part of the buffer; 0 when they do not fit
        // the last block.
        DWORD Commit(DWORD count);
        void Clear();

        DWORD Size() const { return m_size; }
        DWORD SafeSize();
        void Lock();
        void Unlock();

        // For inspection: the list of blocks and how many there are.
        const Block* FirstBlock() const { return m_first; }
        DWORD BlockCount();

    private:
        Block* NewBlock(DWORD capacity);

        Block* m_first;
        Block* m_last;
        DWORD m_size;
        DWORD m_blockSize;
        CRITICAL_SECTION m_lock;
    };

    ComComm();
    explicit ComComm(DWORD option);
    ComComm(bool watchThread, bool overlapped);
    virtual ~ComComm();
    ComComm(const ComComm&) = delete;
    ComComm& operator=(const ComComm&) = delete;

    // Configuration: takes effect at the next opening. An open port keeps the
    // option word it was opened with for its transfers, threads and closing.
    void SetWorkMode(int overlapped, DWORD readTimeout);
    void SetOption(DWORD option);
    void ModifyOption(DWORD clearBits, DWORD setBits);
    DWORD GetOption() const { return m_option; }
    bool IsOverlappedMode() const { return (m_option & OPTION_OVERLAPPED) != 0; }
    bool IsRxBufferMode() const { return (m_option & OPTION_RX_BUFFER) != 0; }
    bool IsTxBufferMode() const { return (m_option & OPTION_TX_BUFFER) != 0; }
    void SetWaitEvent(DWORD mask);
    DWORD GetMask();
    void SetNotifyNum(DWORD threshold);
    void SetDataCallBack(NotifyFunction function, void* user);
    void SetDataCallBack(const NotifyCallable& callable);
    DWORD GetReadTimeout() const { return m_readTimeout; }

    // Opening.
    bool Open(DWORD port);
    bool Open(DWORD port, DWORD baudRate, BYTE parity = NOPARITY, BYTE byteSize = 8,
              BYTE stopBits = ONESTOPBIT);
    bool Open(DWORD port, LPCWSTR settings);
    bool Open(DWORD port, LPCWSTR deviceName, DWORD baudRate, BYTE parity, BYTE byteSize,
              BYTE stopBits);
    bool SetState(DWORD baudRate, BYTE parity, BYTE byteSize, BYTE stopBits);
    bool SetState(LPCWSTR settings);
    bool SetState(DCB* dcb = nullptr);

    virtual void Close(DWORD waitTime = CLOSE_THREAD_TIMEOUT);

    // Transfers; all bits set on a closed port.
    DWORD Read(LPVOID buffer, DWORD count, DWORD waitTime = INFINITE);
    DWORD ReadPort(LPVOID buffer, DWORD count, DWORD waitTime = INFINITE);
    char* ReadString(char* buffer, DWORD size, DWORD waitTime = INFINITE);
    wchar_t* ReadString(wchar_t* buffer, DWORD size, DWORD waitTime = INFINITE);
    DWORD Write(LPCVOID buffer, DWORD count);
    DWORD Write(const char* text, DWORD length);
    DWORD WritePort(LPCVOID buffer, DWORD count);
    bool TransmitChar(char character);
    DWORD PortToBuffer(DWORD count);
    DWORD BufferToPort(DWORD count = CHUNK_SIZE);
    BlockBuffer& Input() { return m_rxBuffer; }
    BlockBuffer& Output() { return m_txBuffer; }

    // Threads.
    bool BeginThread(DWORD extraOption = 0);
    bool EndThread(DWORD waitTime = CLOSE_THREAD_TIMEOUT);
    bool SuspendThread(int kind);
    bool ResumeThread(int kind);
    HANDLE GetThread(int kind);
    bool IsThreadRunning() const { return m_running.load(); }

    // Port services.
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    explicit operator bool() const { return IsOpen(); }
    HANDLE GetHandle() const { return m_handle; }
    operator HANDLE() const { return m_handle; }
    DWORD GetPort() const { return m_port; }
    LPCWSTR GetPortName() const { return m_portName; }
    DCB* GetState(DCB* dcb = nullptr);
    bool SetTimeouts(COMMTIMEOUTS* timeouts = nullptr);
    COMMTIMEOUTS* GetTimeouts(COMMTIMEOUTS* timeouts = nullptr);
    bool Setup(DWORD inputSize = QUEUE_SIZE, DWORD outputSize = QUEUE_SIZE);
    bool Purge(DWORD flags = PURGE_TXABORT | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_RXCLEAR);
    void Flush();
    void FlushPort();
    DWORD ClearError();
    DWORD GetQueueCount(bool input = true);
    DWORD GetModemStatus();
    bool CheckCTS();
    bool CheckDSR();
    bool CheckRING();
    bool CheckRLSD();
    bool Escape(DWORD function);
    bool SetBreak(bool on);
    bool SetDTR(bool on);
    bool SetRTS(bool on);
    bool SetX(bool on);
    COMMPROP* GetProperties(COMMPROP* properties = nullptr);
    DWORD GetCounter(bool received) const { return received ? m_rxCount.load() : m_txCount.load(); }
    void ResetCounter();
    void Lock();
    void Unlock();

    // Every precondition goes through here; it does nothing and returns false,
    // so a failed precondition makes the operation fail quietly.
    static bool Assert(LPCWSTR text);

protected:
    virtual void Init();
    virtual void Destroy();
    virtual bool OpenPort();
    virtual bool SetupPort();
    virtual void Notify(int code, DWORD value, bool flag);
    virtual void OnReceive();
    virtual void OnDSR();
    virtual void OnCTS();
    virtual void OnBreak();
    virtual void OnTxEmpty();
    virtual void OnError();
    virtual void OnRing();
    virtual void OnRLSD();
    virtual void OnRxFlag();
    virtual void OnPower();
    virtual void OnRx80Full();
    virtual void OnEvent1();
    virtual void OnEvent2();
    virtual void OnPrintErr();
    virtual void HandleEvent(DWORD events);
    virtual DWORD OverlappedModel();
    virtual DWORD NonoverlappedModel();
    virtual DWORD ReadModel();
    virtual DWORD WriteModel();

    void BindPort(DWORD port);
    // Receive path shared by the models: with a receive buffer moves bytes in and
    // notifies at the threshold, else notifies when the queue holds the threshold.
    void ReceiveQueued(DWORD queued, DWORD moveCount);
    // Sends the transmit buffer chunk by chunk while the threads run.
    void SendTxBuffer();
    bool IsRunning() const { return m_running.load(); }
    // Option bits as the port runs: the open port's word (see m_portOption),
    // the configured one while closed.
    bool PortHas(DWORD bits) const { return ((IsOpen() ? m_portOption.load() : m_option.load()) & bits) != 0; }

    static unsigned __stdcall WatchThreadProc(void* self);
    static unsigned __stdcall ReadThreadProc(void* self);
    static unsigned __stdcall WriteThreadProc(void* self);

    // Written by SetWorkMode, which device drivers call before every reopen
    // while the previous watch thread may still be reading them.
    std::atomic<DWORD> m_readTimeout;
    NotifyFunction m_notifyFunction;
    void* m_notifyUser;
    NotifyCallable m_notifyCallable;
    std::atomic<DWORD> m_option;
    // The option word of the open port, taken when it was opened: a change of
    // the work mode meanwhile must not make the closing end an overlapped
    // watch thread the non-overlapped way, which never wakes it.
    std::atomic<DWORD> m_portOption;
    HANDLE m_handle;
    DWORD m_port;
    WCHAR m_portName[PORT_NAME_LENGTH];
    CRITICAL_SECTION m_lock;
    DCB m_dcb;
    COMMTIMEOUTS m_timeouts;
    COMMPROP* m_properties;
    BlockBuffer m_rxBuffer;
    BlockBuffer m_txBuffer;
    std::atomic<DWORD> m_rxCount;
    std::atomic<DWORD> m_txCount;
    std::atomic<bool> m_running;
    DWORD m_eventMask;
    HANDLE m_watchThread;
    unsigned m_watchThreadId;
    HANDLE m_watchEvent;
    HANDLE m_readThread;
    unsigned m_readThreadId;
    HANDLE m_readEvent;
    HANDLE m_writeThread;
    unsigned m_writeThreadId;
    HANDLE m_writeEvent;
    DWORD m_notifyNum;
    OVERLAPPED m_readOverlapped;
    OVERLAPPED m_writeOverlapped;
    OVERLAPPED m_waitOverlapped;

private:
    // Opens the bound name, applies the state, sets the port up and starts the
    // threads; a failed step after the opening closes the port again.
    bool OpenSteps(const std::function<bool()>& setState);

    // The notification target may be replaced while the watch thread runs: it is
    // copied under this lock and called outside it.
    std::mutex m_notifyLock;
};
