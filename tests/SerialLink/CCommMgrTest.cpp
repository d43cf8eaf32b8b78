#include "CCommMgr.h"
#include "PtyPeer.h"
#include "SerialTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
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
