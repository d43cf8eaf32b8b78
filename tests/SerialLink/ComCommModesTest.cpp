// The engine's other modes: buffers, read and write threads, the overlapped
// model, suspended start.
#include "ComComm.h"
#include "PtyPeer.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// 115200 baud, no parity, eight data bits and one stop bit. The engine takes this text in wide
// characters, while the CCommMgr tests pass the same settings as narrow text.
const wchar_t kSettings[] = L"115200,N,8,1";

// Gives a test a live peer on port 1. The engines are locals of the test bodies, so they are
// destroyed before the peer they talk to.
class ComCommModes : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(peer.IsValid()); }

    // Reads with a wait of 0 and returns what came, which may be fewer than count bytes. MAXDWORD
    // is the failure result, not a length: used as one, it would make the string run far past the
    // buffer. A failed read and an empty one both come back as an empty string.
    std::string TakeInput(ComComm& comm, DWORD count)
    {
        std::vector<char> buffer(count);
        DWORD n = comm.Read(buffer.data(), count, 0);
        return n == MAXDWORD ? std::string() : std::string(buffer.data(), n);
    }

    PtyPeer peer{1};
};

} // namespace

TEST_F(ComCommModes, ReceiveBufferFilledByTheWatchThread)
{
    ComComm comm(ComComm::OPTION_WATCH_THREAD | ComComm::OPTION_RX_BUFFER);
    std::atomic<int> calls{0};
    comm.SetDataCallBack([&] { ++calls; });
    // The first three bytes stay below this threshold; the next three bring the total to 6 and
    // reach it.
    comm.SetNotifyNum(6);
    ASSERT_TRUE(comm.Open(1, kSettings));
    peer.Write("abc");
    // The buffer is filled on another thread, so its size is polled until the bytes have moved.
    ASSERT_TRUE(WaitUntil([&] { return comm.Input().SafeSize() == 3; }, 2000));
    EXPECT_EQ(comm.GetQueueCount(true), 0u);  // moved out of the driver's queue
    SleepMs(120);
    EXPECT_EQ(calls.load(), 0);  // below the threshold
    peer.Write("def");
    ASSERT_TRUE(WaitUntil([&] { return calls.load() >= 1; }, 2000));
    Stopwatch watch;
    EXPECT_EQ(TakeInput(comm, 100), "abcdef");
    EXPECT_LT(watch.Ms(), 50);  // taken from the buffer, no waiting
    EXPECT_EQ(comm.GetCounter(true), 6u);
}

TEST_F(ComCommModes, ReadThreadFillsTheReceiveBuffer)
{
    // There is no watch thread in this mode: the read thread moves the bytes from the port into
    // the buffer by itself.
    ComComm comm(ComComm::OPTION_READ_THREAD | ComComm::OPTION_RX_BUFFER);
    ASSERT_TRUE(comm.Open(1, kSettings));
    EXPECT_NE(comm.GetThread(ComComm::THREAD_READ), nullptr);
    EXPECT_EQ(comm.GetThread(ComComm::THREAD_WATCH), nullptr);
    peer.Write("from the read thread");
    ASSERT_TRUE(WaitUntil([&] { return comm.Input().SafeSize() == 20; }, 2000));
    EXPECT_EQ(TakeInput(comm, 100), "from the read thread");
}

TEST_F(ComCommModes, TransmitBufferSentByTheWatchThread)
{
    ComComm comm(ComComm::OPTION_WATCH_THREAD | ComComm::OPTION_TX_BUFFER);
    ASSERT_TRUE(comm.Open(1, kSettings));
    std::string big(3000, 'q');
    EXPECT_EQ(comm.Write("queued", 6), 0u);  // appended, not written
    // This append may come while the first one is already being sent. The peer must still get 6 +
    // 3000 = 3006 bytes in the order they were written.
    EXPECT_EQ(comm.Write(big.data(), static_cast<DWORD>(big.size())), 0u);
    EXPECT_EQ(peer.ReadExactly(6 + big.size(), 2000), "queued" + big);
    EXPECT_EQ(comm.Output().SafeSize(), 0u);
}

TEST_F(ComCommModes, TransmitBufferSentByTheWriteThread)
{
    ComComm comm(ComComm::OPTION_WRITE_THREAD | ComComm::OPTION_TX_BUFFER);
    ASSERT_TRUE(comm.Open(1, kSettings));
    EXPECT_NE(comm.GetThread(ComComm::THREAD_WRITE), nullptr);
    // With a transmit buffer a result of 0 means accepted, not failed; the 19 bytes go out later
    // on the write thread.
    EXPECT_EQ(comm.Write("by the write thread", 19), 0u);
    EXPECT_EQ(peer.ReadExactly(19, 2000), "by the write thread");
}

TEST_F(ComCommModes, ClosingWaitsForTheTransmitBufferWhenAsked)
{
    ComComm comm(ComComm::OPTION_WRITE_THREAD | ComComm::OPTION_TX_BUFFER | ComComm::OPTION_WAIT_TX_EMPTY);
    ASSERT_TRUE(comm.Open(1, kSettings));
    std::string data(5000, 'z');
    comm.Write(data.data(), static_cast<DWORD>(data.size()));
    // Up to 5000 bytes may still be buffered here. OPTION_WAIT_TX_EMPTY makes Close hold until
    // they are gone.
    comm.Close();
    EXPECT_EQ(comm.Output().SafeSize(), 0u);
    // An empty buffer alone could also mean that the data was dropped; the peer's copy proves that
    // it was sent.
    EXPECT_EQ(peer.ReadExactly(data.size(), 2000), data);
}

TEST_F(ComCommModes, SuspendedThreadsStartOnResume)
{
    ComComm comm(ComComm::OPTION_WATCH_THREAD | ComComm::OPTION_SUSPENDED);
    comm.SetWorkMode(0, 100);
    // The second argument names the bits to add. Setting the flag after SetWorkMode makes sure it
    // is in the option word when the port opens.
    comm.ModifyOption(0, ComComm::OPTION_SUSPENDED);
    EXPECT_EQ(comm.GetOption(), ComComm::OPTION_WATCH_THREAD | ComComm::OPTION_SUSPENDED);
    std::atomic<int> calls{0};
    comm.SetDataCallBack([&] { ++calls; });
    ASSERT_TRUE(comm.Open(1, kSettings));
    peer.Write("wake");
    SleepMs(200);
    // The four bytes wait in the port, but the thread that would report them has not been started.
    EXPECT_EQ(calls.load(), 0);
    // Nothing more is written after this: the bytes already waiting must cause the notification
    // once the thread runs.
    EXPECT_TRUE(comm.ResumeThread(ComComm::THREAD_WATCH));
    EXPECT_TRUE(WaitUntil([&] { return calls.load() >= 1; }, 2000));
    // A running thread is not stopped at an arbitrary point.
    EXPECT_FALSE(comm.SuspendThread(ComComm::THREAD_WATCH));
}

TEST_F(ComCommModes, SuspendedThreadsThatNeverRanStillEndOnClose)
{
    ComComm comm(ComComm::OPTION_WATCH_THREAD | ComComm::OPTION_SUSPENDED);
    ASSERT_TRUE(comm.Open(1, kSettings));
    Stopwatch watch;
    // Close has to end a thread that has not run a single step. Just waiting for such a thread to
    // finish would never return.
    comm.Close();
    EXPECT_LT(watch.Ms(), 500);
    EXPECT_EQ(comm.GetThread(ComComm::THREAD_WATCH), nullptr);
}

TEST_F(ComCommModes, OverlappedModelNotifiesAndTransfers)
{
    ComComm comm;  // option word 3: watch thread, overlapped
    std::atomic<int> receives{0};
    comm.SetDataCallBack([&] { ++receives; });
    ASSERT_TRUE(comm.Open(1, kSettings));
    // The watch thread sets the mask when it starts.
    EXPECT_TRUE(WaitUntil([&] { return comm.GetMask() == ComComm::DEFAULT_EVENT_MASK; }, 1000));
    // Without a transmit buffer the result is the number of bytes written, here 3, where the
    // buffered modes return 0.
    EXPECT_EQ(comm.Write("out", 3), 3u);
    EXPECT_EQ(peer.ReadExactly(3, 1000), "out");
    peer.Write("in-bytes");
    ASSERT_TRUE(WaitUntil([&] { return receives.load() >= 1; }, 2000));
    char buffer[32];
    // An unbounded wait: one overlapped read, ended by the 50 ms interval.
    EXPECT_EQ(comm.Read(buffer, sizeof(buffer)), 8u);
    EXPECT_EQ(std::string(buffer, 8), "in-bytes");
}

TEST_F(ComCommModes, OverlappedReadWithABoundedWait)
{
    ComComm comm;
    ASSERT_TRUE(comm.Open(1, kSettings));
    char buffer[32];
    {
        Stopwatch watch;
        // The wait passed in the call sets the limit, 120 ms, in place of the 500 ms read total
        // that an overlapped port is set up with.
        EXPECT_EQ(comm.Read(buffer, sizeof(buffer), 120), 0u);
        EXPECT_GE(watch.Ms(), 120 - EARLY_MARGIN_MS);
        EXPECT_LT(watch.Ms(), 120 + LATE_MARGIN_MS);
    }
    {
        // A wait of 5 ms or less takes what is queued and ends.
        peer.Write("abc");
        // All three bytes must be queued before the read starts, because a wait of 5 ms leaves
        // late ones no chance.
        ASSERT_TRUE(WaitUntil([&] { return comm.GetQueueCount(true) == 3; }, 1000));
        Stopwatch watch;
        EXPECT_EQ(comm.Read(buffer, sizeof(buffer), 5), 3u);
        EXPECT_LT(watch.Ms(), 100);
    }
    {
        // Bytes arriving within the wait are collected one by one.
        std::thread sender([this] { peer.WriteTrickle("xyz", 20); });
        // Asking for exactly 3 lets the read end with the third byte instead of at 1000 ms. This
        // has to stay an EXPECT: an ASSERT would return before the join, and destroying a joinable
        // thread terminates the program.
        EXPECT_EQ(comm.Read(buffer, 3, 1000), 3u);
        sender.join();
        EXPECT_EQ(std::string(buffer, 3), "xyz");
    }
}

TEST_F(ComCommModes, OverlappedTransmitBufferAndTxEmpty)
{
    ComComm comm(ComComm::OPTION_WATCH_THREAD | ComComm::OPTION_OVERLAPPED | ComComm::OPTION_TX_BUFFER);
    std::atomic<int> notifications{0};
    comm.SetDataCallBack([&] { ++notifications; });
    ASSERT_TRUE(comm.Open(1, kSettings));
    // Setting the mask again wakes a wait for events that is already pending.
    ASSERT_TRUE(WaitUntil([&] { return comm.GetMask() == ComComm::DEFAULT_EVENT_MASK; }, 1000));
    // The mask shows that the watch thread has started; the pause lets it go on into the wait that
    // the write must interrupt.
    SleepMs(50);
    EXPECT_EQ(comm.Write("through the mask wake-up", 24), 0u);
    EXPECT_EQ(peer.ReadExactly(24, 2000), "through the mask wake-up");
    // The transmit queue running empty reaches the owner as a notification.
    EXPECT_TRUE(WaitUntil([&] { return notifications.load() >= 1; }, 2000));
}

namespace {
// Runs the engine's event handlers directly, with no port and no thread. The pointers have
// ComComm's member type, so they compile only while the handlers are ComComm's own: an override
// added here would have the probe's type, which does not convert to it.
class HandlerProbe : public ComComm
{
public:
    typedef void (ComComm::*Handler)();
    void Call(Handler handler) { (this->*handler)(); }
    static constexpr Handler Receive = &HandlerProbe::OnReceive;
    static constexpr Handler Cts = &HandlerProbe::OnCTS;
    static constexpr Handler Dsr = &HandlerProbe::OnDSR;
    static constexpr Handler Ring = &HandlerProbe::OnRing;
    static constexpr Handler Rlsd = &HandlerProbe::OnRLSD;
    static constexpr Handler Break = &HandlerProbe::OnBreak;
    static constexpr Handler TxEmpty = &HandlerProbe::OnTxEmpty;
    static constexpr Handler Error = &HandlerProbe::OnError;
    static constexpr Handler RxFlag = &HandlerProbe::OnRxFlag;
    static constexpr Handler Power = &HandlerProbe::OnPower;
    static constexpr Handler Event1 = &HandlerProbe::OnEvent1;
    static constexpr Handler Event2 = &HandlerProbe::OnEvent2;
    static constexpr Handler Rx80Full = &HandlerProbe::OnRx80Full;
    static constexpr Handler PrintErr = &HandlerProbe::OnPrintErr;
};

// Appends to the vector passed as user. It needs no lock, because the probe calls the handlers on
// the test's own thread.
void RecordCode(int code, void* user)
{
    static_cast<std::vector<int>*>(user)->push_back(code);
}
} // namespace

TEST(ComCommHandlers, EachHandlerReportsItsCodeAndOnlyTheCode)
{
    // The codes run from 1642 to 1655 without a gap, and the handlers are called in table order,
    // so position i in codes belongs to row i.
    const std::pair<HandlerProbe::Handler, int> table[] = {
        {HandlerProbe::Receive, 1642}, {HandlerProbe::Cts, 1643},      {HandlerProbe::Dsr, 1644},
        {HandlerProbe::Ring, 1645},    {HandlerProbe::Rlsd, 1646},     {HandlerProbe::Break, 1647},
        {HandlerProbe::TxEmpty, 1648}, {HandlerProbe::Error, 1649},    {HandlerProbe::RxFlag, 1650},
        {HandlerProbe::Power, 1651},   {HandlerProbe::Event1, 1652},   {HandlerProbe::Event2, 1653},
        {HandlerProbe::Rx80Full, 1654}, {HandlerProbe::PrintErr, 1655},
    };
    HandlerProbe probe;
    std::vector<int> codes;
    probe.SetDataCallBack(&RecordCode, &codes);
    for (const auto& entry : table)
        probe.Call(entry.first);
    // The loop below indexes the table by codes.size(), so a surplus code would read past its 14
    // rows; the assertion stops the test first.
    ASSERT_EQ(codes.size(), 14u);
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(codes[i], table[i].second);

    // The callable hears that something happened, not what.
    int calls = 0;
    // The plain function takes precedence over the callable, so it must be removed before the
    // callable can hear anything.
    probe.SetDataCallBack(nullptr, nullptr);
    probe.SetDataCallBack([&] { ++calls; });
    probe.Call(HandlerProbe::Cts);
    probe.Call(HandlerProbe::Receive);
    EXPECT_EQ(calls, 2);
}
