// The serial API stand-in against pseudo-terminals.
#include <windows.h>

#include "PtyPeer.h"
#include "SerialPeerDir.h"
#include "SerialPortObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Uses the steady clock, so a change of the system time during a test cannot distort the result.
long MsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// Margins in milliseconds around a nominal wait. A wait of 100 ms passes if it took from 85 to 500
// ms: timers may round a little short, and a busy machine may resume the test late.
constexpr long EARLY = 15;
constexpr long LATE = 400;

// Share mode 0 and OPEN_EXISTING are what a serial port requires. Overlapped use has to be chosen
// here, as it is a property of the open handle. Failure gives INVALID_HANDLE_VALUE, which is not
// null, so callers must compare with that value.
HANDLE OpenCom(const wchar_t* name, bool overlapped = false)
{
    return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | (overlapped ? FILE_FLAG_OVERLAPPED : 0), nullptr);
}

// The arguments follow the field order of COMMTIMEOUTS. The total time allowed is the multiplier
// times the byte count plus the constant; if both are 0 there is no total limit. Writes are
// therefore unlimited unless the last two arguments are given.
bool SetTimeouts(HANDLE port, DWORD interval, DWORD multiplier, DWORD constant, DWORD writeMultiplier = 0,
                 DWORD writeConstant = 0)
{
    COMMTIMEOUTS timeouts{interval, multiplier, constant, writeMultiplier, writeConstant};
    return SetCommTimeouts(port, &timeouts) != FALSE;
}

class Win32Serial : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.IsValid());
        port = OpenCom(L"\\\\.\\COM1");
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
    }
    // Runs even when SetUp or the test body stopped early. A test that closes the port itself must
    // store a new handle or INVALID_HANDLE_VALUE in `port`, or it would be closed twice.
    void TearDown() override
    {
        if (port != INVALID_HANDLE_VALUE)
            CloseHandle(port);
    }

    // The far end of COM1. As a member it is constructed before SetUp runs, so it exists by the
    // time the port is opened.
    PtyPeer peer{1};
    HANDLE port = INVALID_HANDLE_VALUE;
};

} // namespace

// COM and a number from 1 up, with or without the device prefix and in either case, becomes an
// entry in the serial directory if one is set, otherwise a ttyS device counted from 0: COM12
// becomes /dev/ttyS11. Other names, COM0 and a bare COM among them, pass through unchanged.
TEST(Win32SerialNames, PortNameRule)
{
    std::string dir = SerialPeerDir::Path();
    ASSERT_FALSE(dir.empty());
    struct Case
    {
        const char* name;
        std::string withDir;
        std::string withoutDir;
    } cases[] = {
        {"\\\\.\\COM1", dir + "/COM1", "/dev/ttyS0"},
        {"\\\\.\\COM12", dir + "/COM12", "/dev/ttyS11"},
        {"COM3", dir + "/COM3", "/dev/ttyS2"},
        {"\\\\.\\com4", dir + "/COM4", "/dev/ttyS3"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"COM", "COM", "COM"},
        {"\\\\.\\COM0", "\\\\.\\COM0", "\\\\.\\COM0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialPortObject::ResolveName(c.name), c.withDir) << c.name;
    ::unsetenv("ZAZOZAREV_SERIAL_DIR");
    // Repeats the table with the directory variable removed. EXPECT lets the loop run on after a
    // mismatch, so the variable is still put back for the tests that find their ports through it.
    for (const Case& c : cases)
        EXPECT_EQ(SerialPortObject::ResolveName(c.name), c.withoutDir) << c.name;
    ::setenv("ZAZOZAREV_SERIAL_DIR", dir.c_str(), 1);
}

TEST(Win32SerialNames, MissingAndNonSerialDevices)
{
    std::string dir = SerialPeerDir::Path();
    EXPECT_EQ(OpenCom(L"\\\\.\\COM9"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The temporary stream is closed at the end of this statement, so an ordinary file stands
    // under the port's name when the open is tried. It exists but is no terminal, and the open
    // must fail.
    std::ofstream(dir + "/COM8") << "not a tty";
    EXPECT_EQ(OpenCom(L"\\\\.\\COM8"), INVALID_HANDLE_VALUE);
    // A port can be opened but not created, so any disposition other than OPEN_EXISTING has to be
    // refused as a bad parameter.
    EXPECT_EQ(CreateFileW(L"\\\\.\\COM8", GENERIC_READ, 0, nullptr, 2 /* CREATE_ALWAYS */, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

// The second open must fail while the first handle lives, and closing that handle must free the
// port at once. The new handle goes into `port` so that TearDown closes it.
TEST_F(Win32Serial, OpenIsExclusive)
{
    HANDLE second = OpenCom(L"\\\\.\\COM1");
    EXPECT_EQ(second, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(port));
    port = OpenCom(L"\\\\.\\COM1");
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
}

// Sends 260 bytes each way: every byte value once, then "\r\n\n\r". A terminal that is not raw
// would act on some of them, such as 0x03 as an interrupt or 0x13 as a stop of the output, or
// would translate the line ends.
TEST_F(Win32Serial, RawModeBothWays)
{
    ASSERT_TRUE(SetTimeouts(port, 50, 0, 1000));
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    bytes += "\r\n\n\r";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_EQ(written, bytes.size());
    EXPECT_EQ(peer.ReadExactly(bytes.size(), 2000), bytes);
    EXPECT_EQ(peer.Read(16, 100), "");  // nothing echoed or added
    peer.Write(bytes);
    std::vector<char> in(bytes.size());
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(port, in.data(), static_cast<DWORD>(in.size()), &got, nullptr));
    EXPECT_EQ(std::string(in.data(), got), bytes);
}

// One row of the read time-out table: the port's time-outs, what the peer sends and how, and the
// ranges in which the byte count and the duration must fall.
struct ReadCase
{
    const char* name;
    COMMTIMEOUTS timeouts;
    std::string send;  // sent before the read starts
    int trickleGapMs;  // > 0: "send" goes one byte at a time while reading
    // Number of bytes the read asks for. The time limit with a multiplier is computed from this,
    // not from the bytes that arrive.
    DWORD count;
    // A range, because the number of bytes read before a deadline depends on timing; equal bounds
    // demand an exact count.
    DWORD minBytes, maxBytes;
    long minMs, maxMs;
};

// Shown in place of the raw bytes when a case is listed or fails.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class Win32SerialRead : public Win32Serial, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(Win32SerialRead, TimeoutRules)
{
    const ReadCase& c = GetParam();
    COMMTIMEOUTS timeouts = c.timeouts;
    ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
    // Runs only for a trickle, where bytes must keep arriving while this thread is blocked in
    // ReadFile.
    std::thread sender;
    if (c.trickleGapMs > 0)
        sender = std::thread([&] { peer.WriteTrickle(c.send, c.trickleGapMs); });
    else if (!c.send.empty()) {
        peer.Write(c.send);
        // Waits up to a second until all bytes are queued on the port's side. Without this, a case
        // that returns at once could read before its bytes had arrived.
        for (int i = 0; i < 200 && peer.PendingToProduct() < c.send.size(); ++i)
            Sleep(5);
    }
    std::vector<char> buffer(c.count);
    // A value outside the expected range of every case, so a read that leaves the count untouched
    // fails the checks below.
    DWORD got = 12345;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(ReadFile(port, buffer.data(), c.count, &got, nullptr));
    long elapsed = MsSince(start);
    if (sender.joinable())
        sender.join();
    EXPECT_GE(got, c.minBytes) << c.name;
    EXPECT_LE(got, c.maxBytes) << c.name;
    EXPECT_GE(elapsed, c.minMs) << c.name;
    EXPECT_LE(elapsed, c.maxMs) << c.name;
}

// The multiplier case asks for 8 bytes: 10 * 8 + 20 gives 100 ms. The trickle needs about 300 ms
// for 30 bytes, and its 10 ms gaps never reach the 50 ms interval, so the 200 ms total ends it
// with 1 to 29 bytes. The short reply of 10 bytes ends after 50 ms of silence, long before its
// 2000 ms total. With MAXDWORD as interval and multiplier, the read returns what is there or waits
// up to the constant for a first byte.
INSTANTIATE_TEST_SUITE_P(
    Rules, Win32SerialRead,
    ::testing::Values(
        ReadCase{"MAXDWORD/0/0 returns at once", {MAXDWORD, 0, 0, 0, 0}, "", 0, 64, 0, 0, 0, 50},
        ReadCase{"MAXDWORD/0/0 takes what is queued", {MAXDWORD, 0, 0, 0, 0}, "abc", 0, 64, 3, 3, 0, 50},
        ReadCase{"total constant with nothing sent", {0, 0, 100, 0, 0}, "", 0, 64, 0, 0, 100 - EARLY, 100 + LATE},
        ReadCase{"multiplier counts per byte", {0, 10, 20, 0, 0}, "", 0, 8, 0, 0, 100 - EARLY, 100 + LATE},
        ReadCase{"quick burst returned whole", {50, 0, 1000, 0, 0}, std::string(64, 'q'), 0, 64, 64, 64, 0, 300},
        ReadCase{"interval ends a short reply", {50, 0, 2000, 0, 0}, "0123456789", 0, 128, 10, 10, 50 - EARLY, 600},
        ReadCase{"total deadline cuts a trickle", {50, 0, 200, 0, 0}, std::string(30, 't'), 10, 128, 1, 29,
                 200 - EARLY, 200 + LATE},
        ReadCase{"first bytes form waits then returns", {MAXDWORD, MAXDWORD, 150, 0, 0}, "", 0, 8, 0, 0,
                 150 - EARLY, 150 + LATE},
        ReadCase{"first bytes form returns what is there", {MAXDWORD, MAXDWORD, 1000, 0, 0}, "xy", 0, 8, 2, 2, 0,
                 300},
        ReadCase{"no time-outs waits for every byte", {0, 0, 0, 0, 0}, "12345", 20, 5, 5, 5, 60, 2000}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(Win32Serial, WriteTimeoutReportsThePartWritten)
{
    // The write limit is 0 per byte plus 250 ms.
    ASSERT_TRUE(SetTimeouts(port, 0, 0, 0, 0, 250));
    // One mebibyte is more than the pseudo-terminal takes in while the peer reads nothing, so the
    // write must stall. Running out of time is not an error: WriteFile returns true, and the count
    // tells how much went out.
    std::vector<char> bytes(1 << 20, 'w');
    DWORD written = 0;
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    EXPECT_GE(MsSince(start), 250 - EARLY);
    EXPECT_LE(MsSince(start), 250 + LATE);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, bytes.size());
}

TEST_F(Win32Serial, QueuesAndPurge)
{
    peer.Write("0123456789");
    // Waits until all ten bytes have crossed over, since the queue count checked below must be
    // exact.
    for (int i = 0; i < 200 && peer.PendingToProduct() < 10; ++i)
        Sleep(5);
    // Starts at a nonzero value to prove that the call really stores 0.
    DWORD errors = 99;
    COMSTAT stat;
    ASSERT_TRUE(ClearCommError(port, &errors, &stat));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(stat.cbInQue, 10u);
    ASSERT_TRUE(PurgeComm(port, PURGE_RXCLEAR | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_TXABORT));
    ASSERT_TRUE(ClearCommError(port, &errors, &stat));
    EXPECT_EQ(stat.cbInQue, 0u);
    // The four purge flags are the bits 1, 2, 4 and 8, so 0x100 is none of them and must be
    // refused.
    EXPECT_FALSE(PurgeComm(port, 0x100));
    // Bytes already handed to the peer survive a purge of the output.
    DWORD written = 0;
    ASSERT_TRUE(SetTimeouts(port, 0, 0, 0, 0, 250));
    ASSERT_TRUE(WriteFile(port, "keep", 4, &written, nullptr));
    ASSERT_TRUE(PurgeComm(port, PURGE_TXCLEAR));
    EXPECT_EQ(peer.ReadExactly(4, 1000), "keep");
}

// First checks the parsing of setting texts into a DCB without touching the port, then applies
// settings to the open port and reads them back.
TEST_F(Win32Serial, StateTextsAndValues)
{
    struct Case
    {
        // Covers the short comma form and the name=value form, blanks around fields, small
        // letters, and the abbreviation 96 for 9600 baud. The refused texts include an unknown
        // parity letter, 9 data bits, 3 stop bits, a speed that is no number and an unknown name.
        const wchar_t* text;
        bool built;
        DWORD baud;
        BYTE parity, size, stop;
    } cases[] = {
        {L"9600,N,8,1", true, 9600, NOPARITY, 8, ONESTOPBIT},
        {L"115200,n,8,1", true, 115200, NOPARITY, 8, ONESTOPBIT},
        {L"19200,E,7,2", true, 19200, EVENPARITY, 7, TWOSTOPBITS},
        {L"96,O,8,1", true, 9600, ODDPARITY, 8, ONESTOPBIT},
        {L"baud=57600 parity=M data=8 stop=1", true, 57600, MARKPARITY, 8, ONESTOPBIT},
        {L" 4800 , S , 6 , 1.5 ", true, 4800, SPACEPARITY, 6, ONE5STOPBITS},
        {L"9600,X,8,1", false, 0, 0, 0, 0},
        {L"9600,N,9,1", false, 0, 0, 0, 0},
        {L"9600,N,8,3", false, 0, 0, 0, 0},
        {L"fast,N,8,1", false, 0, 0, 0, 0},
        {L"baud=9600 speed=2", false, 0, 0, 0, 0},
        {L"", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DCB dcb;
        std::memset(&dcb, 0, sizeof(dcb));
        EXPECT_EQ(BuildCommDCBW(c.text, &dcb) != FALSE, c.built);
        if (!c.built)
            continue;
        EXPECT_EQ(dcb.BaudRate, c.baud);
        EXPECT_EQ(dcb.Parity, c.parity);
        EXPECT_EQ(dcb.ByteSize, c.size);
        EXPECT_EQ(dcb.StopBits, c.stop);
        EXPECT_EQ(dcb.fBinary, 1u);
    }

    DCB dcb;
    // BuildCommDCBW changes only the fields its text speaks of, so the block is first filled from
    // the port to give the others usable values.
    ASSERT_TRUE(GetCommState(port, &dcb));
    ASSERT_TRUE(BuildCommDCBW(L"115200,N,8,1", &dcb));
    EXPECT_TRUE(SetCommState(port, &dcb));
    DCB readBack;
    ASSERT_TRUE(GetCommState(port, &readBack));
    EXPECT_EQ(readBack.BaudRate, 115200u);
    // Each row has one fault: a speed that is not offered, 4 data bits, a parity code that does
    // not exist, and 1.5 stop bits with 8 data bits.
    struct Bad
    {
        DWORD baud;
        BYTE size, parity, stop;
    } bad[] = {{12345, 8, NOPARITY, ONESTOPBIT}, {9600, 4, NOPARITY, ONESTOPBIT},
               {9600, 8, 7, ONESTOPBIT}, {9600, 8, NOPARITY, ONE5STOPBITS}};
    for (const Bad& b : bad) {
        // Starts from the accepted state, so the refusal can come only from the four values set
        // here.
        DCB wrong = readBack;
        wrong.BaudRate = b.baud;
        wrong.ByteSize = b.size;
        wrong.Parity = b.parity;
        wrong.StopBits = b.stop;
        EXPECT_FALSE(SetCommState(port, &wrong)) << b.baud;
    }
    ASSERT_TRUE(GetCommState(port, &readBack));
    EXPECT_EQ(readBack.BaudRate, 115200u);  // refused settings change nothing
}

// A pseudo-terminal has no modem lines. The status must read as 0, yet setting the lines or a
// break still succeeds, so code that sets them also runs against a simulated device.
TEST_F(Win32Serial, ModemLinesOfAPseudoTerminal)
{
    DWORD status = 99;
    EXPECT_TRUE(GetCommModemStatus(port, &status));
    EXPECT_EQ(status, 0u);
    for (DWORD function : {SETDTR, CLRDTR, SETRTS, CLRRTS})
        EXPECT_TRUE(EscapeCommFunction(port, function)) << function;
    // 77 is no valid function code; it shows that the successes above are not given for just any
    // number.
    EXPECT_FALSE(EscapeCommFunction(port, 77));
    EXPECT_TRUE(SetCommBreak(port));
    EXPECT_TRUE(ClearCommBreak(port));
}

TEST_F(Win32Serial, EventWaitWithoutOverlapped)
{
    DWORD events = 0;
    // Without a mask there is nothing that could end the wait, so the call must fail at once
    // instead of blocking.
    EXPECT_FALSE(WaitCommEvent(port, &events, nullptr));  // no mask set
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR | EV_TXEMPTY));
    DWORD mask = 0;
    ASSERT_TRUE(GetCommMask(port, &mask));
    EXPECT_EQ(mask, DWORD(EV_RXCHAR | EV_TXEMPTY));
    // The wait below blocks this thread, so the byte has to come from another one, some 50 ms
    // later.
    std::thread sender([this] {
        Sleep(50);
        peer.Write("e");
    });
    ASSERT_TRUE(WaitCommEvent(port, &events, nullptr));
    sender.join();
    // Only the receive bit is checked, because EV_TXEMPTY is in the mask too and may be reported
    // with it.
    EXPECT_EQ(events & EV_RXCHAR, EV_RXCHAR);
}

TEST_F(Win32Serial, ClearingTheMaskAlwaysEndsAWaitForEvents)
{
    // However the clearing falls against a wait that is just starting, the wait
    // ends: refused for want of a mask, or ended without events.
    for (int round = 0; round < 100; ++round) {
        ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
        // Lets the test wait for the end of the call with a time limit, which joining the thread
        // cannot do.
        std::promise<void> ended;
        std::future<void> endedFuture = ended.get_future();
        std::thread waiter([&] {
            DWORD events = 0;
            WaitCommEvent(port, &events, nullptr);
            ended.set_value();
        });
        // Spread the clearing over the moments the wait may be in.
        std::this_thread::sleep_for(std::chrono::microseconds((round % 20) * 25));
        // The delay before this runs from 0 to 475 microseconds in steps of 25, so each of the 20
        // delays is tried five times.
        SetCommMask(port, 0);
        bool finished = endedFuture.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
        if (!finished) {
            // Closing releases the stuck wait so the test can report it.
            CloseHandle(port);
            // Keeps TearDown from closing the same handle again.
            port = INVALID_HANDLE_VALUE;
        }
        // Must come before the assertion: leaving the function with a thread not yet joined would
        // end the whole program.
        waiter.join();
        ASSERT_TRUE(finished) << "round " << round;
    }
}

TEST(Win32SerialOverlapped, ReadWriteAndEvents)
{
    PtyPeer peer(1);
    ASSERT_TRUE(peer.IsValid());
    HANDLE port = OpenCom(L"\\\\.\\COM1", true);
    ASSERT_NE(port, INVALID_HANDLE_VALUE);
    // No read time-outs, so a read stays pending until all its bytes are in. Writes get 1 ms per
    // byte plus one second.
    ASSERT_TRUE(SetTimeouts(port, 0, 0, 0, 1, 1000));
    OVERLAPPED ov;
    std::memset(&ov, 0, sizeof(ov));
    // A manual-reset event stays signalled after a wait has seen it. The one OVERLAPPED serves
    // every operation here in turn, which is allowed only because each has ended before the next
    // begins.
    ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    // A read that cannot complete at once is pending until its bytes come.
    char buffer[8];
    DWORD got = 0;
    EXPECT_FALSE(ReadFile(port, buffer, 4, &got, &ov));
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    // FALSE asks for the state without waiting, so the unfinished read is reported as incomplete.
    EXPECT_FALSE(GetOverlappedResult(port, &ov, &got, FALSE));
    EXPECT_EQ(GetLastError(), ERROR_IO_INCOMPLETE);
    peer.Write("abcd");
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 2000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &got, TRUE));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");

    // Aborting a pending read ends it with what it had.
    EXPECT_FALSE(ReadFile(port, buffer, 4, &got, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    EXPECT_TRUE(PurgeComm(port, PURGE_RXABORT));
    // TRUE waits for the end of the operation. The aborted read counts as failed, and its byte
    // count is 0 because nothing was sent.
    EXPECT_FALSE(GetOverlappedResult(port, &ov, &got, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    EXPECT_EQ(got, 0u);

    // A write that fits completes at once.
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(port, "out", 3, &written, &ov));
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(peer.ReadExactly(3, 1000), "out");

    // A pending wait for events ends on a received byte, and with no events when
    // the mask is set again.
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    DWORD events = 0;
    EXPECT_FALSE(WaitCommEvent(port, &events, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    peer.Write("z");
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &got, TRUE));
    EXPECT_EQ(events, DWORD(EV_RXCHAR));
    // Waiting for an event does not read the byte, so the "z" is still queued. It is dropped so
    // that the next wait starts with no input.
    PurgeComm(port, PURGE_RXCLEAR);
    EXPECT_FALSE(WaitCommEvent(port, &events, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    // Setting even the same mask ends the pending wait. It counts as a success, but with an event
    // value of 0, so a caller must look at the events and not only at the result.
    ASSERT_TRUE(SetCommMask(port, EV_RXCHAR));
    EXPECT_TRUE(GetOverlappedResult(port, &ov, &got, TRUE));
    EXPECT_EQ(events, 0u);

    // Closing the port ends whatever is still pending.
    EXPECT_FALSE(WaitCommEvent(port, &events, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CloseHandle(port));
    // The close must not wait for an event that will never come.
    EXPECT_LT(MsSince(start), 500);
    // The OVERLAPPED belongs to the caller, so the outcome can still be asked for after the port
    // is closed.
    EXPECT_FALSE(GetOverlappedResult(port, &ov, &got, TRUE));
    EXPECT_EQ(GetLastError(), ERROR_OPERATION_ABORTED);
    // Closed last, because the operations above signal this event when they end.
    CloseHandle(ov.hEvent);
}

TEST_F(Win32Serial, ClosingEndsABlockedReadAndFreesThePort)
{
    ASSERT_TRUE(SetTimeouts(port, 0, 0, 0));  // no time-outs: waits for every byte
    // Starts as true so that the final check passes only if the reader stored a failure.
    std::atomic<bool> result{true};
    std::atomic<DWORD> error{0};
    std::thread reader([&] {
        char buffer[4];
        DWORD got = 0;
        result = ReadFile(port, buffer, sizeof(buffer), &got, nullptr) != FALSE;
        // The last error is kept per thread, so it must be fetched here, right after the call, and
        // handed over.
        error = GetLastError();
    });
    // Gives the reader time to block inside ReadFile before the port is closed.
    Sleep(50);
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(CloseHandle(port));
    reader.join();
    EXPECT_LT(MsSince(start), 500);
    EXPECT_FALSE(result.load());
    // Aborted, or refused if the reader was so late that the handle was gone.
    EXPECT_TRUE(error.load() == ERROR_OPERATION_ABORTED || error.load() == ERROR_INVALID_HANDLE) << error.load();
    // The open is exclusive, so it succeeds only if the aborted read has let go of the port. The
    // new handle is left for TearDown to close.
    port = OpenCom(L"\\\\.\\COM1");
    EXPECT_NE(port, INVALID_HANDLE_VALUE);
}
