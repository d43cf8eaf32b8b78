/*
 * Checks the vision client's one query, GetXizanData, against a simulated vision system on the
 * local machine. The fixture starts the simulator and gives the client its address; a test then
 * sets how the simulator answers, sends a query, and compares the returned text with the reply and
 * the recorded requests with the expected bytes. Failures show up as an empty text, so tests that
 * expect one also check the elapsed time or the connection count to tell how the client failed.
 */
#include "SimVision.h"
#include "XizanManage.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>
#include <vector>

namespace {

// Below the three-second reply wait, so a call that ends within this limit has not waited that
// time out.
constexpr qint64 kFastMs = 2000;
constexpr int kCloseWaitMs = 5000;

class XizanManageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start());
        QString host = SimVision::host();
        client.SetIpAndPort(host, sim.port());
    }

    // Members are destroyed in reverse order, so the client goes before the simulator it talks to.
    SimVision sim;
    XizanManage client;
};

TEST_F(XizanManageTest, RequestIsThePrefixAndTheIdWithoutTerminator)
{
    struct Case {
        QString id;
        QByteArray bytes;
    };
    // An empty id still sends the prefix with its trailing space, five bytes in all.
    const std::vector<Case> cases{
        {QStringLiteral("12"), "VTFP 12"},  // seven bytes
        {QString(), "VTFP "},
        {QStringLiteral("wafer8 A"), "VTFP wafer8 A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.constData());
        // Clearing first means that each case is compared with a list holding just its own
        // request.
        sim.clearRecords();
        EXPECT_FALSE(client.GetXizanData(c.id).isEmpty());
        ASSERT_TRUE(sim.waitForClosedConnections(1, kCloseWaitMs));
        EXPECT_EQ(sim.requests(), QList<QByteArray>{c.bytes});
    }
}

TEST_F(XizanManageTest, ReplyIsReturnedUnchanged)
{
    sim.setFoundPosition(12.5, -3.25);
    EXPECT_EQ(client.GetXizanData(QStringLiteral("1")), QStringLiteral("OK 1 12.5 -3.25"));

    // The line end, the doubled spaces and the extra fields must all survive, which shows that the
    // client neither trims nor parses the reply.
    const QByteArray replies[] = {
        "OK 1 0.125 7\r\n",
        "  OK  1 2 3 4 5",
        "\xe6\xa8\xa1\xe6\x9d\xbf 1 2.5 3.5",  // UTF-8 text decodes as sent
    };
    for (const QByteArray& reply : replies) {
        SCOPED_TRACE(reply.constData());
        sim.setReply(reply);
        EXPECT_EQ(client.GetXizanData(QStringLiteral("1")), QString::fromUtf8(reply));
    }
}

// The 17-byte reply is split, and the client returns the first 8 bytes, "OK 1 100", without the
// rest that follows a second later. The x of 100.5 thus reads as 100.
TEST_F(XizanManageTest, ReplyInTwoPacketsIsReturnedCutAtTheFirst)
{
    sim.setReply("OK 1 100.5 200.25");
    sim.setMode(SimNetServer::Mode::Split);
    sim.setSplitDelay(1000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(client.GetXizanData(QStringLiteral("3")), QStringLiteral("OK 1 100"));
    EXPECT_LT(timer.elapsed(), kFastMs);
}

TEST_F(XizanManageTest, RefusalAndClosedConnectionsComeBackAsTheyAre)
{
    sim.setMode(SimNetServer::Mode::Refuse);
    EXPECT_EQ(client.GetXizanData(QStringLiteral("1")), QStringLiteral("NAK"));

    // One timer spans both calls below: the connection closed without a reply, and the attempt
    // after the simulator has stopped. Their sum must stay under the limit.
    QElapsedTimer timer;
    timer.start();
    sim.setMode(SimNetServer::Mode::CloseEarly);
    EXPECT_EQ(client.GetXizanData(QStringLiteral("1")), QString());
    sim.stop();
    EXPECT_EQ(client.GetXizanData(QStringLiteral("1")), QString());
    EXPECT_LT(timer.elapsed(), kFastMs);
}

// Covers a client that was never given an address and one given an empty address with a valid
// port.
TEST_F(XizanManageTest, WithoutAnAddressNothingIsSent)
{
    XizanManage fresh;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(fresh.GetXizanData(QStringLiteral("1")), QString());
    QString empty;
    fresh.SetIpAndPort(empty, sim.port());
    EXPECT_EQ(fresh.GetXizanData(QStringLiteral("1")), QString());
    EXPECT_LT(timer.elapsed(), kFastMs);
    EXPECT_EQ(sim.connectionCount(), 0);
}

TEST_F(XizanManageTest, PortOutsideSixteenBitsIsRefusedUnsent)
{
    // Wrapped to 16 bits, the first two would reach the simulator's port.
    const int port = sim.port();
    QString host = SimVision::host();
    // With a simulator port of 40000, the first two values are 105536 and -25536, and both wrap to
    // 40000. The value 65536 is the first above the range and would wrap to 0.
    for (int bad : {port + 65536, port - 65536, 0, -1, 65536}) {
        SCOPED_TRACE(bad);
        client.SetIpAndPort(host, bad);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(client.GetXizanData(QStringLiteral("1")), QString());
        EXPECT_LT(timer.elapsed(), kFastMs);
    }
    EXPECT_EQ(sim.connectionCount(), 0);
    // A refused port must not leave the client unusable: with the right port set again, the same
    // object gets its answer.
    client.SetIpAndPort(host, port);
    EXPECT_EQ(client.GetXizanData(QStringLiteral("1")), QStringLiteral("OK 1 0 0"));
}

TEST_F(XizanManageTest, CopiesQueryTheSameVisionSystem)
{
    // Both copies are made after SetUp has set the address, and neither is given one of its own.
    XizanManage copy(client);
    XizanManage assigned;
    assigned = client;
    EXPECT_EQ(copy.GetXizanData(QStringLiteral("a")), QStringLiteral("OK 1 0 0"));
    EXPECT_EQ(assigned.GetXizanData(QStringLiteral("b")), QStringLiteral("OK 1 0 0"));
    ASSERT_TRUE(sim.waitForClosedConnections(2, kCloseWaitMs));
    EXPECT_EQ(sim.requests(), (QList<QByteArray>{"VTFP a", "VTFP b"}));
}

TEST_F(XizanManageTest, QueriesFromTwoThreadsRunOneAtATime)
{
    // A slow answer makes overlapping queries certain if they are not kept apart.
    sim.setMode(SimNetServer::Mode::Late);
    sim.setReplyDelay(100);
    constexpr int kQueriesPerThread = 3;
    std::vector<QString> replies(2 * kQueriesPerThread);
    // Thread A fills elements 0 to 2 and thread B elements 3 to 5, so the writes need no lock. The
    // results are read after both joins.
    auto work = [&](int first, QString id) {
        for (int i = 0; i < kQueriesPerThread; ++i)
            replies[first + i] = client.GetXizanData(id);
    };
    std::thread a(work, 0, QStringLiteral("A"));
    std::thread b(work, kQueriesPerThread, QStringLiteral("B"));
    a.join();
    b.join();
    for (const QString& reply : replies)
        EXPECT_EQ(reply, QStringLiteral("OK 1 0 0"));
    ASSERT_TRUE(sim.waitForClosedConnections(2 * kQueriesPerThread, kCloseWaitMs));
    const QList<QByteArray> requests = sim.requests();
    EXPECT_EQ(requests.count("VTFP A"), kQueriesPerThread);
    EXPECT_EQ(requests.count("VTFP B"), kQueriesPerThread);
    // This is the actual proof of one at a time; the replies and request counts alone would also
    // fit overlapping queries.
    EXPECT_EQ(sim.maxConcurrentConnections(), 1);
}

}  // namespace
