/*
 * Runs the client against a simulated aligner and checks the exact bytes it sends, the results it
 * returns and how fast it gives up. The fixture owns one simulator and one client; connectClient
 * does the three-command set-up and then clears the records, so a test sees only the traffic of
 * its own calls. Each command travels on its own connection, so the tests wait for the expected
 * number of closed connections before comparing requests. The table of faulty answers builds a
 * fresh simulator and client for each case.
 */
#include "GaZManageExport.h"
#include "SimAligner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <functional>
#include <thread>
#include <vector>

namespace {

// Long enough that the client has read the acknowledgement before the report
// arrives, even on a loaded machine.
constexpr int kInfDelayMs = 250;
// A failure the aligner makes plain (refusal, closed connection) must not sit
// through the 3 s or 30 s waits.
constexpr qint64 kFastFailMs = 2000;
constexpr int kCloseWaitMs = 5000;

class GaZManageExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, so no test runs against a
        // simulator that did not start.
        ASSERT_TRUE(sim.start());
        sim.setInfDelay(kInfDelayMs);
    }

    // Sets the client's address without an exchange on record.
    void connectClient()
    {
        ASSERT_TRUE(client.InitGaz(SimAligner::host(), sim.port()));
        // The set-up uses one connection per command. Clearing before all three have closed could
        // let a set-up request land in the test's own records.
        ASSERT_TRUE(sim.waitForClosedConnections(3, kCloseWaitMs));
        sim.clearRecords();
    }

    // Declared before the client so that it outlives it: members are destroyed in reverse order.
    SimAligner sim;
    GaZManageExport client;
};

TEST_F(GaZManageExportTest, InitGazSendsTheThreeSetupCommandsInOrder)
{
    EXPECT_TRUE(client.InitGaz(SimAligner::host(), sim.port()));
    ASSERT_TRUE(sim.waitForClosedConnections(3, kCloseWaitMs));
    const QList<QByteArray> expected{"#1W0\r", "#1WAS12\r", "#1WOP0\r"};
    EXPECT_EQ(sim.requests(), expected);
}

TEST_F(GaZManageExportTest, MotionCommandsSendTheirExactBytesOnAConnectionEach)
{
    connectClient();
    struct Case {
        const char* name;
        std::function<bool(GaZManageExport&)> call;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"MoveToPreparePos", [](GaZManageExport& c) { return c.MoveToPreparePos(); }, "#1G12\r"},
        {"DOAlign", [](GaZManageExport& c) { return c.DOAlign(); }, "#1G17\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.clearRecords();
        EXPECT_TRUE(c.call(client));
        ASSERT_TRUE(sim.waitForClosedConnections(1, kCloseWaitMs));
        EXPECT_EQ(sim.requests(), QList<QByteArray>{c.bytes});
    }
}

TEST_F(GaZManageExportTest, FailsFastWhenTheAlignerAnswersWrongOrCloses)
{
    connectClient();
    struct Case {
        const char* name;
        std::function<void(SimAligner&)> arrange;
    };
    const std::vector<Case> cases{
        {"refusal", [](SimAligner& s) { s.setMode(SimNetServer::Mode::Refuse); }},
        {"closed before any answer", [](SimAligner& s) { s.setMode(SimNetServer::Mode::CloseEarly); }},
        {"acknowledgement cut in two",
         [](SimAligner& s) { s.setMode(SimNetServer::Mode::Split); }},
        {"lower-case acknowledgement", [](SimAligner& s) { s.setAckText("ack\r"); }},
        {"no report, then closed",
         [](SimAligner& s) {
             s.setSendInf(false);
             s.setCloseAfterReply(true);
         }},
        {"lower-case report",
         [](SimAligner& s) {
             s.setInfText("inf\r");
             s.setCloseAfterReply(true);
         }},
        // Both arrive before the first read: the report is not new data after
        // the acknowledgement.
        {"acknowledgement and report in one write, then closed",
         [](SimAligner& s) {
             s.setAckAndInfInOneWrite(true);
             s.setCloseAfterReply(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimAligner peer;
        ASSERT_TRUE(peer.start());
        peer.setInfDelay(kInfDelayMs);
        c.arrange(peer);
        GaZManageExport other;
        // The arranged fault hits the set-up too, so it fails at #1W0, yet the address is kept and
        // DOAlign still reaches the peer. The no-report cases fail here as well: a set-up command
        // needs its report, not just the acknowledgement.
        ASSERT_FALSE(other.InitGaz(SimAligner::host(), peer.port()));
        // Started after the set-up, so the 2 s limit measures DOAlign alone.
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(other.DOAlign());
        EXPECT_LT(timer.elapsed(), kFastFailMs);
        ASSERT_TRUE(peer.waitForClosedConnections(2, kCloseWaitMs));
        // The set-up gave up after its first command.
        EXPECT_EQ(peer.requests(), (QList<QByteArray>{"#1W0\r", "#1G17\r"}));
    }
}

TEST_F(GaZManageExportTest, RefusedConnectionFailsFast)
{
    connectClient();
    // The client still knows the address, but the simulator no longer serves it; both calls below
    // share one 2 s limit.
    sim.stop();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.DOAlign());
    EXPECT_FALSE(client.MoveToPreparePos());
    EXPECT_LT(timer.elapsed(), kFastFailMs);
}

TEST_F(GaZManageExportTest, SetupStopsAtTheFirstFailingCommandAndKeepsTheAddress)
{
    // Only the second command is refused, so #1W0 succeeds and #1WOP0 must not go out.
    sim.setModeFor("#1WAS12\r", SimNetServer::Mode::Refuse);
    EXPECT_FALSE(client.InitGaz(SimAligner::host(), sim.port()));
    ASSERT_TRUE(sim.waitForClosedConnections(2, kCloseWaitMs));
    EXPECT_EQ(sim.requests(), (QList<QByteArray>{"#1W0\r", "#1WAS12\r"}));

    sim.clearRecords();
    // An incomplete set-up does not block later commands; they go to the address given to the
    // failed InitGaz.
    EXPECT_TRUE(client.DOAlign());
    ASSERT_TRUE(sim.waitForClosedConnections(1, kCloseWaitMs));
    EXPECT_EQ(sim.requests(), QList<QByteArray>{"#1G17\r"});
}

TEST_F(GaZManageExportTest, WithoutAnAddressNothingIsSent)
{
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.DOAlign());
    EXPECT_FALSE(client.MoveToPreparePos());
    // An empty address with the simulator's port still reaches nobody.
    EXPECT_FALSE(client.InitGaz(QString(), sim.port()));
    EXPECT_LT(timer.elapsed(), kFastFailMs);
    EXPECT_EQ(sim.connectionCount(), 0);
}

TEST_F(GaZManageExportTest, PortOutsideSixteenBitsIsRefusedUnsent)
{
    // Wrapped to 16 bits, the first two would reach the simulator's port.
    const int port = sim.port();
    // With a simulator port of 50000, 115536 and -15536 both become 50000 in 16 bits, and 65536
    // becomes 0.
    for (int bad : {port + 65536, port - 65536, 0, -1, 65536}) {
        SCOPED_TRACE(bad);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(client.InitGaz(SimAligner::host(), bad));
        // After a refused port the motion commands have nowhere to go and must fail without
        // opening a connection.
        EXPECT_FALSE(client.MoveToPreparePos());
        EXPECT_FALSE(client.DOAlign());
        EXPECT_LT(timer.elapsed(), kFastFailMs);
    }
    EXPECT_EQ(sim.connectionCount(), 0);
    EXPECT_TRUE(client.InitGaz(SimAligner::host(), port));
}

TEST_F(GaZManageExportTest, CopiesTalkToTheSameAligner)
{
    connectClient();
    // Both copies are taken after the set-up, so they carry the address and need no InitGaz of
    // their own.
    GaZManageExport copy(client);
    GaZManageExport assigned;
    assigned = client;
    EXPECT_TRUE(copy.DOAlign());
    EXPECT_TRUE(assigned.MoveToPreparePos());
    ASSERT_TRUE(sim.waitForClosedConnections(2, kCloseWaitMs));
    EXPECT_EQ(sim.requests(), (QList<QByteArray>{"#1G17\r", "#1G12\r"}));
}

TEST_F(GaZManageExportTest, CallsFromTwoThreadsRunOneAtATime)
{
    connectClient();
    constexpr int kCallsPerThread = 3;
    // One whole element per call: the bits of a std::vector<bool> share words,
    // so two threads writing neighbouring results would race.
    std::vector<char> results(2 * kCallsPerThread, 0);
    auto work = [&](int first, bool align) {
        for (int i = 0; i < kCallsPerThread; ++i)
            results[first + i] = align ? client.DOAlign() : client.MoveToPreparePos();
    };
    std::thread a(work, 0, true);
    std::thread b(work, kCallsPerThread, false);
    a.join();
    b.join();
    for (char ok : results)
        EXPECT_TRUE(ok);
    ASSERT_TRUE(sim.waitForClosedConnections(2 * kCallsPerThread, kCloseWaitMs));
    const QList<QByteArray> requests = sim.requests();
    // The order in which the two threads get their turns is not fixed, so the requests are
    // counted, not compared as a sequence.
    EXPECT_EQ(requests.count("#1G17\r"), kCallsPerThread);
    EXPECT_EQ(requests.count("#1G12\r"), kCallsPerThread);
    EXPECT_EQ(sim.maxConcurrentConnections(), 1);
}

}  // namespace
