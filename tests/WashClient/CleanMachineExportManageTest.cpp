/*
 * Checks that the cleaning machine client sends its start request and reports success only when
 * the reply holds the finish text. The fixture starts a simulated machine and points the client at
 * it; each test sets the simulator's behaviour, calls ExecuteCommand and looks at the result.
 * Since that result is a plain bool, elapsed time, recorded requests and connection counts are
 * used to tell one kind of failure from another.
 */
#include "CleanMachineExportManage.h"
#include "SimCleaner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <thread>
#include <vector>

namespace {

// Far below the ten-second wait for a report, so a call that ends within this limit did not sit
// that wait out.
constexpr qint64 kFastMs = 2000;
constexpr int kCloseWaitMs = 5000;
// The full text expected on the wire, with no line end after it.
const QByteArray kRequest = "ClearDevice;StartProcess;End";

class CleanMachineExportManageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start());
        client.InitCleanMachine(SimCleaner::host(), sim.port());
    }

    // Declared before the client so that it is destroyed after it.
    SimCleaner sim;
    CleanMachineExportManage client;
};

TEST_F(CleanMachineExportManageTest, StartProcessSendsItsRequestAndSucceedsOnTheFinishReport)
{
    EXPECT_TRUE(client.ExecuteCommand(CleanMachineExportManage::StartProcess));
    ASSERT_TRUE(sim.waitForClosedConnections(1, kCloseWaitMs));
    EXPECT_EQ(sim.requests(), QList<QByteArray>{kRequest});
}

// The finish text may stand anywhere in the reply, so a leading "ack " and a trailing line end do
// no harm. Case matters: "finish" in small letters fails.
TEST_F(CleanMachineExportManageTest, OnlyAReplyHoldingTheFinishTextSucceeds)
{
    struct Case {
        QByteArray reply;
        bool success;
    };
    const std::vector<Case> cases{
        {"ClearDevice;StartProcess:Finish;End", true},
        {"ack ClearDevice;StartProcess:Finish;End\r\n", true},
        {"ClearDevice;StartProcess;End", false},  // the request echoed
        {"ClearDevice;StartProcess:finish;End", false},
        {"ClearDevice;StartProcess:Error;End", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.constData());
        sim.setReply(c.reply);
        EXPECT_EQ(client.ExecuteCommand(CleanMachineExportManage::StartProcess), c.success);
    }
}

TEST_F(CleanMachineExportManageTest, FailsFastOnRefusalCutReportOrClosedConnection)
{
    struct Case {
        const char* name;
        SimNetServer::Mode mode;
    };
    const std::vector<Case> cases{
        {"refusal", SimNetServer::Mode::Refuse},
        // Only what is there after the first wait is read.
        {"report in two packets", SimNetServer::Mode::Split},
        {"closed without a report", SimNetServer::Mode::CloseEarly},
    };
    // The second packet comes a full second after the first. The client judges by the first part
    // alone, which does not hold the whole finish text.
    sim.setSplitDelay(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.setMode(c.mode);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(client.ExecuteCommand(CleanMachineExportManage::StartProcess));
        EXPECT_LT(timer.elapsed(), kFastMs);
    }
    // Stopped last, since the cases above need a listening simulator; from here on the connection
    // attempt itself fails.
    sim.stop();
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.ExecuteCommand(CleanMachineExportManage::StartProcess));
    EXPECT_LT(timer.elapsed(), kFastMs);
}

TEST_F(CleanMachineExportManageTest, CommandWithoutTextSendsNothingAndFails)
{
    // Even a finish report sent unasked does not make it succeed; the client
    // still waits for that report before giving up.
    constexpr int kUnaskedReportMs = 300;
    sim.setAnswerOnConnect(true);
    sim.setProcessTime(kUnaskedReportMs);
    // The value 1 is a command for which the client has no request text.
    const auto unknown = static_cast<CleanMachineExportManage::CommandType>(1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.ExecuteCommand(unknown));
    // The lower bound shows that the client waited for the report, and the upper one that it gave
    // up once the report was in, not after ten seconds.
    EXPECT_GE(timer.elapsed(), kUnaskedReportMs);
    EXPECT_LT(timer.elapsed(), kFastMs);
    ASSERT_TRUE(sim.waitForClosedConnections(1, kCloseWaitMs));
    // A connection is made but no byte is sent, so the simulator records one empty request and not
    // an empty list.
    EXPECT_EQ(sim.requests(), QList<QByteArray>{QByteArray()});
}

TEST_F(CleanMachineExportManageTest, WithoutAnAddressNothingIsSent)
{
    CleanMachineExportManage fresh;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(fresh.ExecuteCommand(CleanMachineExportManage::StartProcess));
    // The port is valid here, so it is the empty address alone that must stop the call.
    fresh.InitCleanMachine(QString(), sim.port());
    EXPECT_FALSE(fresh.ExecuteCommand(CleanMachineExportManage::StartProcess));
    EXPECT_LT(timer.elapsed(), kFastMs);
    EXPECT_EQ(sim.connectionCount(), 0);
}

TEST_F(CleanMachineExportManageTest, PortOutsideSixteenBitsIsRefusedUnsent)
{
    // Wrapped to 16 bits, the first two would reach the simulator's port.
    const int port = sim.port();
    // For a simulator port of 50000 the first two values are 115536 and -15536, which both equal
    // 50000 modulo 65536. The connection count below shows that neither was wrapped and used.
    for (int bad : {port + 65536, port - 65536, 0, -1, 65536}) {
        SCOPED_TRACE(bad);
        client.InitCleanMachine(SimCleaner::host(), bad);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(client.ExecuteCommand(CleanMachineExportManage::StartProcess));
        EXPECT_LT(timer.elapsed(), kFastMs);
    }
    EXPECT_EQ(sim.connectionCount(), 0);
    // The same client object must work again as soon as it has a valid port.
    client.InitCleanMachine(SimCleaner::host(), port);
    EXPECT_TRUE(client.ExecuteCommand(CleanMachineExportManage::StartProcess));
}

TEST_F(CleanMachineExportManageTest, CopiesReachTheSameMachine)
{
    // Neither copy is initialised itself; each must carry over the address that SetUp gave to the
    // original. Two equal requests show that both reached the simulator.
    CleanMachineExportManage copy(client);
    CleanMachineExportManage assigned;
    assigned = client;
    EXPECT_TRUE(copy.ExecuteCommand(CleanMachineExportManage::StartProcess));
    EXPECT_TRUE(assigned.ExecuteCommand(CleanMachineExportManage::StartProcess));
    ASSERT_TRUE(sim.waitForClosedConnections(2, kCloseWaitMs));
    EXPECT_EQ(sim.requests(), (QList<QByteArray>{kRequest, kRequest}));
}

TEST_F(CleanMachineExportManageTest, CallsFromTwoThreadsRunOneAtATime)
{
    constexpr int kCallsPerThread = 3;
    // One whole element per call: the bits of a std::vector<bool> share words,
    // so two threads writing neighbouring results would race.
    std::vector<char> results(2 * kCallsPerThread, 0);
    // Each thread writes its own three elements, starting at 0 or at 3, and the results are read
    // only after both joins.
    auto work = [&](int first) {
        for (int i = 0; i < kCallsPerThread; ++i)
            results[first + i] = client.ExecuteCommand(CleanMachineExportManage::StartProcess);
    };
    std::thread a(work, 0);
    std::thread b(work, kCallsPerThread);
    a.join();
    b.join();
    for (char ok : results)
        EXPECT_TRUE(ok);
    ASSERT_TRUE(sim.waitForClosedConnections(2 * kCallsPerThread, kCloseWaitMs));
    EXPECT_EQ(sim.requests().count(kRequest), 2 * kCallsPerThread);
    // Success of all six calls does not rule out overlap; a peak of one open connection does.
    EXPECT_EQ(sim.maxConcurrentConnections(), 1);
}

}  // namespace
