// The engine in the model every device uses: non-overlapped, watch thread, no
// buffers; reads and writes on the caller's thread bounded by the time-outs.
#include "ComComm.h"
#include "PtyPeer.h"
#include "SerialPeerDir.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 115200 baud, no parity, eight data bits and one stop bit, which the tests use unless the
// settings are what they check.
const wchar_t kSettings[] = L"115200,N,8,1";

// Gives a test a peer on port 1 and a helper that opens an engine the way the devices do. The
// engines are locals of the test bodies, so they are destroyed before the peer.
class ComCommTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(peer.IsValid()); }

    // The devices' mode: non-overlapped with a watch thread.
    bool OpenDeviceMode(ComComm& comm, DWORD readTimeout = 100)
    {
        // The mode must be set before Open, because an open port keeps the mode it was opened in.
        // On an engine that is already open, the Open that follows closes the port and opens it
        // again.
        comm.SetWorkMode(0, readTimeout);
        return comm.Open(1, kSettings);
    }

    PtyPeer peer{1};
};

} // namespace

TEST_F(ComCommTest, PortRange)
{
    // A peer on the highest port makes the accepted end of the range a real opening, not just a
    // passed check.
    PtyPeer highest(1024);
    ASSERT_TRUE(highest.IsValid());
    // A device behind COM1025 exists too, so only the range check can refuse it.
    PtyPeer beyond(1025);
    ASSERT_TRUE(beyond.IsValid());
    // Both ends are tried from both sides: 0 and 1025 are refused, 1 and 1024 open.
    struct Case
    {
        DWORD port;
        bool opens;
    } cases[] = {{0, false}, {1025, false}, {1024, true}, {1, true}};
    for (const Case& c : cases) {
        ComComm comm;
        comm.SetWorkMode(0, 100);
        EXPECT_EQ(comm.Open(c.port, kSettings), c.opens) << "port " << c.port;
        EXPECT_EQ(comm.IsOpen(), c.opens) << "port " << c.port;
        if (c.opens) {
            EXPECT_EQ(comm.GetPort(), c.port);
            EXPECT_EQ(std::wstring(comm.GetPortName()), L"\\\\.\\COM" + std::to_wstring(c.port));
        }
    }
}

TEST_F(ComCommTest, MissingDeviceFailsAndStaysClosed)
{
    ComComm comm;
    comm.SetWorkMode(0, 100);
    // Port 7 is within the range but has no peer, so here it is the device itself that fails to
    // open.
    EXPECT_FALSE(comm.Open(7, kSettings));
    EXPECT_FALSE(comm.IsOpen());
    // A failed opening must not leave a thread behind that works on a port which is not open.
    EXPECT_FALSE(comm.IsThreadRunning());
}

TEST_F(ComCommTest, PortIsExclusiveButTheOwnerMayReopen)
{
    ComComm first;
    ComComm second;
    ASSERT_TRUE(OpenDeviceMode(first));
    // The same port through a second engine is refused for as long as the first one holds it.
    EXPECT_FALSE(OpenDeviceMode(second));
    EXPECT_FALSE(second.IsOpen());
    // Reopening closes the old handle and its threads first.
    EXPECT_TRUE(OpenDeviceMode(first));
    EXPECT_TRUE(first.IsThreadRunning());
    // Closing gives up the exclusive hold, which the second engine's opening then proves.
    first.Close();
    EXPECT_TRUE(OpenDeviceMode(second));
}

TEST_F(ComCommTest, SettingsTextsAndRejectedValues)
{
    // Both notations are accepted, the short list and the name=value form. The refused rows have a
    // device that opens, so it is the settings that fail, and a refusal must leave the port closed
    // again.
    struct Case
    {
        const wchar_t* settings;
        bool opens;
    } cases[] = {
        {L"9600,N,8,1", true},      {L"115200,N,8,1", true},   {L"19200,E,7,2", true},
        {L"baud=9600 parity=N data=8 stop=1", true},           {L"12345,N,8,1", false},
        {L"9600,Q,8,1", false},     {L"9600,N,9,1", false},    {L"fast", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        ComComm comm;
        comm.SetWorkMode(0, 100);
        EXPECT_EQ(comm.Open(1, c.settings), c.opens);
        EXPECT_EQ(comm.IsOpen(), c.opens);
    }
    ComComm comm;
    comm.SetWorkMode(0, 100);
    ASSERT_TRUE(comm.Open(1, L"9600,N,8,1"));
    // Reads the state back from the port, to show that the text reached the driver and was not
    // merely accepted.
    DCB* dcb = comm.GetState();
    ASSERT_NE(dcb, nullptr);
    EXPECT_EQ(dcb->BaudRate, 9600u);
    EXPECT_EQ(dcb->ByteSize, 8);
    EXPECT_EQ(dcb->Parity, NOPARITY);
    EXPECT_EQ(dcb->StopBits, ONESTOPBIT);
    // Parity checking is off for N; the even parity opening in the next test turns the same flag
    // on.
    EXPECT_EQ(dcb->fParity, 0u);
}

TEST_F(ComCommTest, NumericAndDeviceNameOpenings)
{
    {
        // The block destroys this engine at its end, which frees port 1 for the opening by name
        // below.
        ComComm comm;
        comm.SetWorkMode(0, 100);
        ASSERT_TRUE(comm.Open(1, CBR_19200, EVENPARITY, 7, TWOSTOPBITS));
        DCB* dcb = comm.GetState();
        ASSERT_NE(dcb, nullptr);
        EXPECT_EQ(dcb->BaudRate, 19200u);
        EXPECT_EQ(dcb->Parity, EVENPARITY);
        EXPECT_EQ(dcb->fParity, 1u);
    }
    std::string link = peer.LinkPath();
    // Widens byte by byte, which is right only for a path of plain ASCII characters.
    std::wstring wideLink(link.begin(), link.end());
    // Checked first, so that a failure of the opening below cannot come from the length limit.
    ASSERT_LE(wideLink.size(), 62u);
    {
        ComComm comm;
        comm.SetWorkMode(0, 100);
        // 5000 is far outside the range of port numbers, yet an opening by device name accepts it:
        // the name selects the device, and the number is only kept for GetPort.
        ASSERT_TRUE(comm.Open(5000, wideLink.c_str(), CBR_9600, NOPARITY, 8, ONESTOPBIT));
        EXPECT_EQ(comm.GetPort(), 5000u);
        EXPECT_EQ(comm.Write("x", 1), 1u);
        EXPECT_EQ(peer.ReadExactly(1, 1000), "x");
    }
    // Names of 62 and 63 characters that both lead to the peer: only the length
    // may refuse the second.
    const std::string dir = SerialPeerDir::Path();
    // A name needs the directory, a slash and at least one more character. Without this check the
    // unsigned subtraction below could wrap round and ask for an enormous string.
    if (dir.size() + 2 > ComComm::MAX_DEVICE_NAME_LENGTH)
        GTEST_SKIP() << "serial directory path too long for the name-length case: " << dir;
    for (size_t length : {size_t(62), size_t(63)}) {
        // Pads the name to the exact length: with a directory of 20 characters, 41 letters make 62
        // and 42 make 63.
        std::string name = dir + "/" + std::string(length - dir.size() - 1, 'L');
        ASSERT_EQ(::symlink(peer.SlavePath().c_str(), name.c_str()), 0) << name;
        std::wstring wideName(name.begin(), name.end());
        ComComm comm;
        comm.SetWorkMode(0, 100);
        EXPECT_EQ(comm.Open(1, wideName.c_str(), CBR_9600, NOPARITY, 8, ONESTOPBIT), length <= 62)
            << length;
        comm.Close();
        ::unlink(name.c_str());
    }
}

TEST_F(ComCommTest, SetupAppliesTheDeviceTimeouts)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm, 100));
    COMMTIMEOUTS timeouts;
    ASSERT_NE(comm.GetTimeouts(&timeouts), nullptr);
    EXPECT_EQ(timeouts.ReadIntervalTimeout, 50u);
    EXPECT_EQ(timeouts.ReadTotalTimeoutMultiplier, 0u);
    // A read may take multiplier times count plus constant. With a multiplier of 0 the limit stays
    // at 100 ms however many bytes are asked for.
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 100u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 0u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 250u);
    EXPECT_EQ(comm.GetOption(), ComComm::OPTION_WATCH_THREAD);

    // The port is exclusive, so the first engine has to let go before the second can open it.
    comm.Close();
    ComComm overlapped;  // default option word 3
    ASSERT_TRUE(overlapped.Open(1, kSettings));
    ASSERT_NE(overlapped.GetTimeouts(&timeouts), nullptr);
    EXPECT_EQ(timeouts.ReadTotalTimeoutConstant, 500u);
    // Overlapped writes get 1 ms a byte on top of the constant, so 3000 bytes may take 13000 ms.
    EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 1u);
    EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 10000u);
}

// On a closed port the transfers return MAXDWORD, the calls that fill a structure return null, and
// the mask, error and modem calls return 0. A caller can thus tell a closed port from a read that
// timed out, which returns 0.
TEST_F(ComCommTest, ClosedPortResults)
{
    ComComm comm;
    char buffer[16];
    // A known filling shows below whether a failed call wrote into the buffer.
    std::memset(buffer, 'z', sizeof(buffer));
    EXPECT_EQ(comm.Read(buffer, 8), MAXDWORD);
    EXPECT_EQ(comm.ReadPort(buffer, 8), MAXDWORD);
    EXPECT_EQ(comm.Write("abc", 3), MAXDWORD);
    EXPECT_EQ(comm.WritePort("abc", 3), MAXDWORD);
    EXPECT_EQ(comm.GetQueueCount(true), MAXDWORD);
    // The empty text comes back through the result and not through the buffer, so a caller must
    // use the returned pointer.
    const char* text = comm.ReadString(buffer, sizeof(buffer));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(buffer[0], 'z');  // the caller's buffer is left as it was
    EXPECT_FALSE(comm.EndThread());
    EXPECT_EQ(comm.GetState(), nullptr);
    EXPECT_EQ(comm.GetTimeouts(), nullptr);
    EXPECT_EQ(comm.GetProperties(), nullptr);
    EXPECT_EQ(comm.GetMask(), 0u);
    EXPECT_EQ(comm.ClearError(), 0u);
    EXPECT_EQ(comm.GetModemStatus(), 0u);
    EXPECT_FALSE(comm.Purge());
    EXPECT_FALSE(comm.TransmitChar('a'));
    EXPECT_FALSE(static_cast<bool>(comm));
    EXPECT_EQ(comm.GetPort(), MAXDWORD);
    comm.Close();  // nothing to do
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(ComComm::Assert(L"CN_ASSERT"));
}

TEST_F(ComCommTest, NullBufferWithCountFails)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm));
    // A null buffer on an open port gives 0 and not MAXDWORD, which is the closed port's result.
    EXPECT_EQ(comm.Write(static_cast<const void*>(nullptr), 5), 0u);
    EXPECT_EQ(comm.Read(nullptr, 5), 0u);
    EXPECT_EQ(comm.Write(static_cast<const void*>(nullptr), 0), 0u);
    EXPECT_EQ(peer.Read(16, 100), "");
}

TEST_F(ComCommTest, ReadWithNothingSentEndsAtTheReadTimeout)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm, 100));
    char buffer[128];
    Stopwatch watch;
    // No byte arrives, so the 50 ms interval, which runs between bytes, never starts and the 100
    // ms total ends the read.
    EXPECT_EQ(comm.Read(buffer, sizeof(buffer)), 0u);
    EXPECT_GE(watch.Ms(), 100 - EARLY_MARGIN_MS);
    EXPECT_LT(watch.Ms(), 100 + LATE_MARGIN_MS);
}

TEST_F(ComCommTest, QuickBurstIsReturnedWhole)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm, 100));
    std::string burst(64, 'b');
    peer.Write(burst);
    char buffer[64];
    Stopwatch watch;
    // The count equals the burst, so the read is complete with its last byte and needs no time-out
    // to end it.
    ASSERT_EQ(comm.Read(buffer, sizeof(buffer)), 64u);
    EXPECT_EQ(std::string(buffer, 64), burst);
    EXPECT_EQ(comm.GetCounter(true), 64u);
}

TEST_F(ComCommTest, ShortReplyEndsFiftyMillisecondsAfterItsLastByte)
{
    ComComm comm;
    // A total of 1000 ms, far above the 50 ms interval, makes it plain from the elapsed time which
    // of the two ended the read.
    ASSERT_TRUE(OpenDeviceMode(comm, 1000));
    peer.Write("0123456789");
    char buffer[128];
    Stopwatch watch;
    EXPECT_EQ(comm.Read(buffer, sizeof(buffer)), 10u);
    EXPECT_LT(watch.Ms(), 1000 - 100);  // the interval, not the 1 s total, ended it
}

TEST_F(ComCommTest, TrickleIsCutByTheTotalDeadline)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm, 200));
    // One byte every 10 ms: the 50 ms interval never fires, even when a loaded
    // machine stretches a gap; the 200 ms total does.
    std::thread sender([this] { peer.WriteTrickle(std::string(30, 't'), 10); });
    char buffer[128];
    Stopwatch watch;
    DWORD n = comm.Read(buffer, sizeof(buffer));
    // Taken before the join, which waits for the rest of the trickle: 30 bytes at 10 ms need about
    // 300 ms and would spoil the measurement.
    long elapsed = watch.Ms();
    sender.join();
    EXPECT_GE(n, 1u);
    // The 200 ms total leaves time for about 20 of the 30 bytes.
    EXPECT_LT(n, 30u);
    EXPECT_GE(elapsed, 200 - EARLY_MARGIN_MS);
    EXPECT_LT(elapsed, 200 + LATE_MARGIN_MS);
}

TEST_F(ComCommTest, EveryByteValueAndCrLfPassUnchangedBothWays)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm, 500));
    // A terminal may translate line ends or act on control characters, so the text holds each byte
    // value and then CR and LF in both orders.
    std::string bytes = AllByteValues() + "\r\n\n\r";
    EXPECT_EQ(comm.Write(bytes.data(), static_cast<DWORD>(bytes.size())), bytes.size());
    EXPECT_EQ(peer.ReadExactly(bytes.size(), 2000), bytes);
    peer.Write(bytes);
    std::vector<char> buffer(bytes.size());
    DWORD got = 0;
    Stopwatch watch;
    // One read can end early at a gap of 50 ms, so the pieces are collected until all have come or
    // 3 seconds have passed.
    while (got < bytes.size() && watch.Ms() < 3000) {
        DWORD n = comm.Read(buffer.data() + got, static_cast<DWORD>(bytes.size()) - got);
        // Added to got, MAXDWORD would wrap round and spoil both the offset and the remaining
        // count.
        ASSERT_NE(n, MAXDWORD);
        got += n;
    }
    EXPECT_EQ(std::string(buffer.data(), got), bytes);
}

TEST_F(ComCommTest, WriteNotTakenWithinTheWriteTimeoutReturnsZero)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm));
    // Far more than a pseudo-terminal holds while its peer does not read.
    std::vector<char> bytes(1 << 20, 'w');
    Stopwatch watch;
    // A result of 0 does not mean that nothing went out: part of the data has left by the time the
    // 250 ms are over.
    EXPECT_EQ(comm.Write(bytes.data(), static_cast<DWORD>(bytes.size())), 0u);
    EXPECT_GE(watch.Ms(), 250 - EARLY_MARGIN_MS);
    EXPECT_LT(watch.Ms(), 250 + LATE_MARGIN_MS);
    // The counter tells how much was really sent, which the result of Write does not.
    DWORD sent = comm.GetCounter(false);
    EXPECT_GT(sent, 0u);
    EXPECT_LT(sent, bytes.size());
}

TEST_F(ComCommTest, ReopenPurgesStaleInput)
{
    ComComm comm;
    // Bytes that came while the port was closed...
    peer.Write("stale-before-open");
    // The bytes must have arrived before the port opens, or they could come in after the purge and
    // count as fresh.
    ASSERT_TRUE(WaitUntil([&] { return peer.PendingToProduct() > 0; }, 1000));
    ASSERT_TRUE(OpenDeviceMode(comm));
    EXPECT_EQ(comm.GetQueueCount(true), 0u);
    // ...and bytes left unread before a reopening are gone.
    peer.Write("stale-while-open");
    // Waits for all 16 bytes, so that none is still on its way when the reopening purges the
    // queue.
    ASSERT_TRUE(WaitUntil([&] { return comm.GetQueueCount(true) == 16; }, 1000));
    ASSERT_TRUE(OpenDeviceMode(comm));
    EXPECT_EQ(comm.GetQueueCount(true), 0u);
    char buffer[64];
    EXPECT_EQ(comm.Read(buffer, sizeof(buffer)), 0u);
    peer.Write("fresh");
    // Input sent after the opening is delivered as usual, so the purge happens once and does not
    // go on discarding.
    EXPECT_EQ(comm.Read(buffer, sizeof(buffer)), 5u);
}

TEST_F(ComCommTest, RepeatedOpenAndCloseKeepsThePeerUsable)
{
    // One engine goes through all 20 rounds, so a handle or thread left over from one round would
    // get in the way of the next opening.
    ComComm comm;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(OpenDeviceMode(comm));
        std::string text = "frame" + std::to_string(i);
        ASSERT_EQ(comm.Write(text.data(), static_cast<DWORD>(text.size())), text.size());
        ASSERT_EQ(peer.ReadExactly(text.size(), 1000), text);
        peer.Write("ok");
        char buffer[8];
        // Asks for exactly the two bytes sent, so the round does not have to wait for the interval
        // to run out.
        ASSERT_EQ(comm.Read(buffer, 2), 2u);
        comm.Close();
        ASSERT_FALSE(comm.IsOpen());
    }
}

TEST_F(ComCommTest, NotificationRepeatsWhileBytesWaitAndStopsAfterTheRead)
{
    ComComm comm;
    // Atomic, because the watch thread counts while the test thread reads.
    std::atomic<int> calls{0};
    comm.SetDataCallBack([&] { ++calls; });
    ASSERT_TRUE(OpenDeviceMode(comm));
    // Three ticks of 50 ms, enough for a notification sent without cause to show.
    SleepMs(150);
    EXPECT_EQ(calls.load(), 0);  // nothing waits: no notification
    peer.Write("12345");
    // Level, not edge: every 50 ms tick while the bytes wait unread.
    ASSERT_TRUE(WaitUntil([&] { return calls.load() >= 4; }, 2000));
    char buffer[16];
    EXPECT_EQ(comm.Read(buffer, sizeof(buffer)), 5u);
    SleepMs(150);  // a tick that was already past its check may still land
    int settled = calls.load();
    // Five more ticks pass with an empty queue, and the count must not move.
    SleepMs(250);
    EXPECT_EQ(calls.load(), settled);
}

TEST_F(ComCommTest, NotificationWaitsForTheThreshold)
{
    ComComm comm;
    std::atomic<int> calls{0};
    comm.SetDataCallBack([&] { ++calls; });
    // The threshold applies to all the bytes waiting, not to those of one arrival: 5 stay silent,
    // and 5 more make the 10.
    comm.SetNotifyNum(10);
    ASSERT_TRUE(OpenDeviceMode(comm));
    peer.Write("12345");
    SleepMs(250);
    EXPECT_EQ(calls.load(), 0);
    peer.Write("67890");
    EXPECT_TRUE(WaitUntil([&] { return calls.load() >= 1; }, 2000));
}

namespace {
struct PlainTarget
{
    std::atomic<int> calls{0};
    std::atomic<int> lastCode{0};
};
void PlainNotify(int code, void* user)
{
    auto* target = static_cast<PlainTarget*>(user);
    // The code is stored before the count goes up, so a test that has seen the count also finds a
    // code stored.
    target->lastCode = code;
    ++target->calls;
}
} // namespace

TEST_F(ComCommTest, PlainFunctionTakesPrecedenceOverTheCallable)
{
    ComComm comm;
    PlainTarget plain;
    std::atomic<int> callableCalls{0};
    comm.SetDataCallBack([&] { ++callableCalls; });
    // Both targets are set now, and the order of setting does not decide: only the plain function
    // is called.
    comm.SetDataCallBack(&PlainNotify, &plain);
    ASSERT_TRUE(OpenDeviceMode(comm));
    peer.Write("x");
    ASSERT_TRUE(WaitUntil([&] { return plain.calls.load() >= 2; }, 2000));
    EXPECT_EQ(plain.lastCode.load(), ComComm::ON_COM_RECEIVE);
    EXPECT_EQ(callableCalls.load(), 0);
    // Without the plain function the callable hears it.
    comm.SetDataCallBack(nullptr, nullptr);
    // The byte is still unread, so the ticks go on notifying and the next one reaches the
    // callable.
    EXPECT_TRUE(WaitUntil([&] { return callableCalls.load() >= 1; }, 2000));
}

TEST_F(ComCommTest, NotificationTargetMayBeReplacedWhileTheWatchThreadRuns)
{
    ComComm comm;
    std::atomic<int> calls{0};
    ASSERT_TRUE(OpenDeviceMode(comm));
    peer.Write("pending");  // keeps the watch thread notifying
    Stopwatch watch;
    int round = 0;
    while (watch.Ms() < 400) {
        // Each callable shares ownership of its own counter. Once it has been replaced, the
        // engine's copy is what keeps the counter alive, so a callable destroyed while the watch
        // thread is inside it would touch freed memory.
        auto counter = std::make_shared<std::atomic<int>>(0);
        comm.SetDataCallBack([counter, &calls] {
            ++*counter;
            ++calls;
        });
        // Every second round also removes the target, so the watch thread meets an empty callable
        // as well as a new one.
        if (++round % 2 == 0)
            comm.SetDataCallBack(ComComm::NotifyCallable());
    }
    comm.SetDataCallBack([&] { ++calls; });
    EXPECT_TRUE(WaitUntil([&] { return calls.load() >= 1; }, 2000));
    // Ends the watch thread while calls still exists; being declared after comm, it is destroyed
    // before it.
    comm.Close();
    // Guards the test itself: with only a few replacements in the 400 ms, the two threads would
    // hardly have met.
    EXPECT_GT(round, 10);
}

TEST_F(ComCommTest, CloseEndsTheWatchThread)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm));
    EXPECT_NE(comm.GetThread(ComComm::THREAD_WATCH), nullptr);
    EXPECT_EQ(comm.GetThread(ComComm::THREAD_READ), nullptr);
    Stopwatch watch;
    comm.Close();
    // The line is silent here, so Close has to wake the watch thread itself and may not wait for a
    // byte.
    EXPECT_LT(watch.Ms(), 500);
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_FALSE(comm.IsThreadRunning());
    EXPECT_EQ(comm.GetThread(ComComm::THREAD_WATCH), nullptr);
    // With no thread left to end, the call reports false, as it does on a port that was never
    // opened.
    EXPECT_FALSE(comm.EndThread());
}

TEST_F(ComCommTest, ReadStringForms)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm));
    peer.Write("abcdefgh");
    // Room for four bytes and the terminating zero; the other four of the eight stay queued.
    char narrow[5];
    EXPECT_STREQ(comm.ReadString(narrow, sizeof(narrow)), "abcd");  // size - 1 bytes
    EXPECT_EQ(comm.GetQueueCount(true), 4u);
    // Drops the remaining "efgh", which would otherwise come first in the wide text.
    comm.Purge();

    // Wide characters are 4 bytes here: two whole ones and a part of a third.
    std::wstring sent = L"AB";
    // Two characters of 4 bytes and one single byte make 9 bytes, so the last character arrives
    // incomplete.
    std::string bytes(reinterpret_cast<const char*>(sent.data()), sent.size() * sizeof(wchar_t));
    bytes += "C";
    peer.Write(bytes);
    wchar_t wide[8];
    // The filling is not zero, so the zero found at index 3 must have been written by the call.
    std::wmemset(wide, L'#', 8);
    const wchar_t* text = comm.ReadString(wide, 8);
    EXPECT_EQ(text, wide);
    EXPECT_EQ(wide[0], L'A');
    EXPECT_EQ(wide[1], L'B');
    EXPECT_EQ(wide[2], L'C');  // its missing bytes are zero on a little-endian machine
    EXPECT_EQ(wide[3], L'\0');
}

TEST_F(ComCommTest, PortServicesOnAPseudoTerminal)
{
    ComComm comm;
    ASSERT_TRUE(OpenDeviceMode(comm));
    // No modem lines on a pseudo-terminal: everything reads off.
    EXPECT_EQ(comm.GetModemStatus(), 0u);
    EXPECT_FALSE(comm.CheckCTS());
    EXPECT_FALSE(comm.CheckDSR());
    EXPECT_FALSE(comm.CheckRING());
    EXPECT_FALSE(comm.CheckRLSD());
    // Setting the output lines succeeds even where no such lines exist, so true does not prove
    // that a signal changed.
    EXPECT_TRUE(comm.SetDTR(true));
    EXPECT_TRUE(comm.SetRTS(false));
    EXPECT_EQ(comm.ClearError(), 0u);
    // The packet holds what the port reports, not what the engine put in it
    // before asking (its provider subtype 6 gives way to the port's RS-232),
    // and it is asked again at every call: the queues follow Setup.
    COMMPROP* properties = comm.GetProperties();
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->wPacketLength, ComComm::PROPERTIES_SIZE);
    EXPECT_EQ(properties->dwServiceMask, SP_SERIALCOMM);
    EXPECT_EQ(properties->dwProvSubType, PST_RS232);
    EXPECT_EQ(properties->dwCurrentRxQueue, ComComm::QUEUE_SIZE);
    EXPECT_EQ(properties->dwCurrentTxQueue, ComComm::QUEUE_SIZE);
    // Setup works on the open port: the first size is for receiving, the second for transmitting.
    ASSERT_TRUE(comm.Setup(1024, 2048));
    // The result points at a packet that belongs to the engine, and the next call overwrites it. A
    // caller who wants to keep the values passes a packet of its own, as below.
    ASSERT_EQ(comm.GetProperties(), properties) << "the same packet, filled again";
    EXPECT_EQ(properties->dwCurrentRxQueue, 1024u);
    EXPECT_EQ(properties->dwCurrentTxQueue, 2048u);
    COMMPROP own;
    // Cleared first, so the values checked below can only come from the call.
    std::memset(&own, 0, sizeof(own));
    ASSERT_EQ(comm.GetProperties(&own), &own);
    EXPECT_EQ(own.dwProvSubType, PST_RS232);
    EXPECT_EQ(own.dwCurrentTxQueue, 2048u);
    EXPECT_TRUE(comm.TransmitChar('!'));
    EXPECT_EQ(peer.ReadExactly(1, 1000), "!");
    // A single transmitted character counts as a sent byte, just like one passed to Write.
    EXPECT_EQ(comm.GetCounter(false), 1u);
    comm.ResetCounter();
    EXPECT_EQ(comm.GetCounter(false), 0u);
    comm.Lock();
    // With a lock that is not recursive the thread would wait for itself here for ever. Each Lock
    // needs an Unlock of its own.
    comm.Lock();  // the object lock is recursive
    comm.Unlock();
    comm.Unlock();
}
