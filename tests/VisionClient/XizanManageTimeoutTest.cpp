/*
 * Checks that a query gives up after its three-second reply wait and returns an empty text. The
 * simulator answers two seconds later still, and the lower time bound shows that the client really
 * waited instead of failing early.
 */
#include "SimVision.h"
#include "XizanManage.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

constexpr int kReplyWaitMs = 3000;
// Timer granularity only; a loaded machine makes waits longer, never shorter.
constexpr int kSlackMs = 100;

TEST(XizanManageTimeoutTest, ReplyLaterThanThreeSecondsGivesAnEmptyText)
{
    SimVision sim;
    ASSERT_TRUE(sim.start());
    sim.setMode(SimNetServer::Mode::Late);
    sim.setReplyDelay(kReplyWaitMs + 2000);
    XizanManage client;
    QString host = SimVision::host();
    client.SetIpAndPort(host, sim.port());

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(client.GetXizanData(QStringLiteral("1")), QString());
    EXPECT_GE(timer.elapsed(), kReplyWaitMs - kSlackMs);
}

}  // namespace
