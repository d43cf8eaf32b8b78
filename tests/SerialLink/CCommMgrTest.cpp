#include "CCommMgr.h"
#include "PtyPeer.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>

namespace {

class CCommMgrTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(peer.IsValid()); }

    bool OpenLikeTheDevices(CCommMgr& comm, DWORD readTimeout = 100)
    {
        comm.SetWorkMode(0, readTimeout);
        return comm.Open(1, "115200,N,8,1");
    }

    PtyPeer peer{1};
};

} // namespace

TEST_F(CCommMgrTest, TextOpeningAlwaysReopensWithEmptyQueues)
{
    CCommMgr comm;
    ASSERT_TRUE(OpenLikeTheDevices(comm));
    peer.Write("left over");
    ASSERT_TRUE(WaitUntil([&] { return peer.PendingToProduct() == 9; }, 1000));
    ASSERT_TRUE(OpenLikeTheDevices(comm));
    EXPECT_TRUE(comm.IsOpen());
    EXPECT_EQ(comm.ReadStr(), "");
}

TEST_F(CCommMgrTest, BaudOpeningOnAnOpenPortTouchesNothing)
{
    CCommMgr comm;
    ASSERT_TRUE(OpenLikeTheDevices(comm));
    peer.Write("kept");
    SleepMs(100);
    EXPECT_TRUE(comm.Open(1, 9600u));
    EXPECT_EQ(comm.ReadStr(), "kept");
    comm.Close();
    EXPECT_FALSE(comm.IsOpen());
    EXPECT_TRUE(comm.Open(1, 9600u));
    EXPECT_TRUE(comm.IsOpen());
}

TEST_F(CCommMgrTest, FailedOpeningLeavesThePortClosed)
{
    CCommMgr comm;
    comm.SetWorkMode(0, 100);
    EXPECT_FALSE(comm.Open(2, "115200,N,8,1"));  // no such device
    EXPECT_FALSE(comm.Open(1, "not a setting"));
    EXPECT_FALSE(comm.Open(1, static_cast<const char*>(nullptr)));
    EXPECT_FALSE(comm.IsOpen());
}

TEST_F(CCommMgrTest, ClosedPortResults)
{
    CCommMgr comm;
    char buffer[8] = {};
    EXPECT_EQ(comm.ReadStr(), "");
    EXPECT_EQ(comm.ReadBuf(buffer, sizeof(buffer)), 0xFFFFFFFFu);
    EXPECT_EQ(comm.Read(buffer, sizeof(buffer)), -1);
    EXPECT_EQ(comm.Write("abc"), 0xFFFFFFFFu);
    EXPECT_EQ(comm.WriteBuf("abc", 3), 0xFFFFFFFFu);
    EXPECT_EQ(comm.GetInputSize(), 0);
}

TEST_F(CCommMgrTest, WriteSendsTheTextWithoutItsZero)
{
    CCommMgr comm;
    ASSERT_TRUE(OpenLikeTheDevices(comm));
    EXPECT_EQ(comm.Write("$1G3\r\n"), 6u);
    EXPECT_EQ(peer.ReadExactly(7, 300), "$1G3\r\n");
    EXPECT_EQ(comm.Write(""), 0u);
    EXPECT_EQ(comm.Write(nullptr), 0u);
    EXPECT_EQ(peer.Read(16, 150), "");  // nothing went out
    const unsigned char frame[] = {0x01, 0x06, 0x00, 0x00, 0x0D, 0x0A};
    EXPECT_EQ(comm.WriteBuf(frame, sizeof(frame)), sizeof(frame));
    EXPECT_EQ(peer.ReadExactly(sizeof(frame), 1000), std::string(reinterpret_cast<const char*>(frame), sizeof(frame)));
}

TEST_F(CCommMgrTest, ReadStrCases)
{
    CCommMgr comm;
    ASSERT_TRUE(OpenLikeTheDevices(comm, 100));
    {
        Stopwatch watch;
        EXPECT_EQ(comm.ReadStr(), "");
        EXPECT_GE(watch.Ms(), 100 - EARLY_MARGIN_MS);
        EXPECT_LT(watch.Ms(), 100 + LATE_MARGIN_MS);
    }
    {
        peer.Write(std::string("OK\0junk\r\n", 9));
        EXPECT_EQ(comm.ReadStr(), "OK");
    }
    {
        std::string reply;
        for (int i = 0; i < 600; ++i)
            reply.push_back(static_cast<char>('A' + i % 26));
        peer.Write(reply);
        // The whole reply waits in the driver's queue before the read starts.
        ASSERT_TRUE(WaitUntil([&] { return peer.PendingToProduct() == reply.size(); }, 1000));
        EXPECT_EQ(comm.ReadStr(), reply.substr(0, 499));
        char rest[200];
        EXPECT_EQ(comm.ReadBuf(rest, sizeof(rest)), 101u);  // the rest stayed in the queue
        EXPECT_EQ(std::string(rest, 101), reply.substr(499));
    }
}

TEST_F(CCommMgrTest, ReadBufReturnsUpToCountWithoutTerminating)
{
    CCommMgr comm;
    ASSERT_TRUE(OpenLikeTheDevices(comm));
    peer.Write("0123456789");
    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    EXPECT_EQ(comm.ReadBuf(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 8), "0123####");
    EXPECT_EQ(comm.Read(buffer, 8), 6);
}

TEST_F(CCommMgrTest, NotifyHearsWaitingBytesAndSurvivesAReopening)
{
    CCommMgr comm;
    std::atomic<int> calls{0};
    comm.SetNotify([&] { ++calls; });
    ASSERT_TRUE(OpenLikeTheDevices(comm));
    peer.Write("$1G3\r\n");
    ASSERT_TRUE(WaitUntil([&] { return calls.load() >= 2; }, 2000));
    comm.Close();
    int before = calls.load();
    ASSERT_TRUE(OpenLikeTheDevices(comm));
    peer.Write("again");
    EXPECT_TRUE(WaitUntil([&] { return calls.load() > before; }, 2000));
}

TEST_F(CCommMgrTest, WithoutWorkModeTheOverlappedModelIsUsed)
{
    CCommMgr comm;
    ASSERT_TRUE(comm.Open(1, "115200,N,8,1"));
    EXPECT_EQ(comm.Write("hi"), 2u);
    EXPECT_EQ(peer.ReadExactly(2, 1000), "hi");
    // Its reads are bounded by the overlapped 500 ms, not by a device's 100 ms.
    char buffer[8];
    Stopwatch watch;
    EXPECT_EQ(comm.ReadBuf(buffer, sizeof(buffer)), 0u);
    EXPECT_GE(watch.Ms(), 500 - EARLY_MARGIN_MS);
    EXPECT_LT(watch.Ms(), 500 + LATE_MARGIN_MS);
}

TEST_F(CCommMgrTest, LaserStyleExchange)
{
    // Open, write, pause, read, close for every command.
    CCommMgr comm;
    peer.StartLineReader([this](const std::string& line) { peer.Write("ACK " + line); });
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(OpenLikeTheDevices(comm, 500));
        std::string command = "CMD" + std::to_string(i) + "\r\n";
        ASSERT_EQ(comm.Write(command.c_str()), command.size());
        SleepMs(100);
        EXPECT_EQ(comm.ReadStr(), "ACK " + command);
        comm.Close();
    }
    peer.StopReader();
    EXPECT_EQ(peer.Received(), "CMD0\r\nCMD1\r\nCMD2\r\n");
}

namespace {

// Runs step on its own thread; true when it ended within limitMs. A step
// that hangs on the silent line is freed by one byte from the peer, so the
// test reports the hang instead of waiting for the suite's time-out.
bool EndsWithin(PtyPeer& peer, int limitMs, const std::function<void()>& step)
{
    std::future<void> done = std::async(std::launch::async, step);
    if (done.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::ready)
        return true;
    peer.Write("x");
    done.wait();
    return false;
}

} // namespace

TEST_F(CCommMgrTest, WorkModeChangedOnAnOpenPortAppliesAtTheNextOpening)
{
    // Opened overlapped (the facade's own option word), then switched to the
    // devices' mode while open: the reopening must close the port the way it
    // was opened, on a line where the peer says nothing.
    auto comm = std::make_unique<CCommMgr>();
    ASSERT_TRUE(comm->Open(1, "115200,N,8,1"));
    SleepMs(200);  // the watch thread is waiting for a port event by now
    comm->SetWorkMode(0, 100);
    bool reopened = false;
    EXPECT_TRUE(EndsWithin(peer, 3000, [&] { reopened = comm->Open(1, "115200,N,8,1"); }))
        << "the reopening waited for a byte";
    ASSERT_TRUE(reopened);
    // Now the devices' mode: a read with nothing coming ends at 100 ms, not at
    // the overlapped 500 ms.
    char buffer[8];
    Stopwatch watch;
    EXPECT_EQ(comm->ReadBuf(buffer, sizeof(buffer)), 0u);
    EXPECT_GE(watch.Ms(), 100 - EARLY_MARGIN_MS);
    EXPECT_LT(watch.Ms(), 500 - EARLY_MARGIN_MS);

    // The destructor ends an overlapped port switched meanwhile just as well.
    comm = std::make_unique<CCommMgr>();
    ASSERT_TRUE(comm->Open(1, "115200,N,8,1"));
    SleepMs(200);
    comm->SetWorkMode(0, 100);
    EXPECT_TRUE(EndsWithin(peer, 3000, [&] { comm.reset(); })) << "the destructor waited for a byte";
}

TEST_F(CCommMgrTest, OpenPortKeepsTheModeItWasOpenedIn)
{
    // Opened in the devices' mode, then asked for overlapped I/O: the open
    // port goes on reading and writing synchronously with its 100 ms.
    CCommMgr comm;
    ASSERT_TRUE(OpenLikeTheDevices(comm, 100));
    comm.SetWorkMode(1, 100);
    EXPECT_EQ(comm.Write("$1G3\r\n"), 6u);
    EXPECT_EQ(peer.ReadExactly(6, 1000), "$1G3\r\n");
    peer.Write("OK\r\n");
    ASSERT_TRUE(WaitUntil([&] { return peer.PendingToProduct() == 4; }, 1000));
    char buffer[16];
    EXPECT_EQ(comm.ReadBuf(buffer, sizeof(buffer)), 4u);
    Stopwatch watch;
    EXPECT_EQ(comm.ReadBuf(buffer, sizeof(buffer)), 0u);
    EXPECT_LT(watch.Ms(), 500 - EARLY_MARGIN_MS);
    EXPECT_TRUE(EndsWithin(peer, 3000, [&] { comm.Close(); }));
    // The next opening is overlapped: its reads are bounded by 500 ms.
    ASSERT_TRUE(comm.Open(1, "115200,N,8,1"));
    Stopwatch overlapped;
    EXPECT_EQ(comm.ReadBuf(buffer, sizeof(buffer)), 0u);
    EXPECT_GE(overlapped.Ms(), 500 - EARLY_MARGIN_MS);
}
