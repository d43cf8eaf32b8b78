/*
 * Checks with real waits that the acknowledgement must come within about three seconds, while the
 * report after it may take longer.
 */
#include "GaZManageExport.h"
#include "SimAligner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

constexpr int kAckWaitMs = 3000;
// Timer granularity only; a loaded machine makes waits longer, never shorter.
constexpr int kSlackMs = 100;

TEST(GaZManageExportTimeoutTest, AcknowledgementLaterThanThreeSecondsFails)
{
    SimAligner sim;
    ASSERT_TRUE(sim.start());
    GaZManageExport client;
    ASSERT_TRUE(client.InitGaz(SimAligner::host(), sim.port()));

    sim.setMode(SimNetServer::Mode::Late);
    // Five seconds, two past the limit, so the client gives up before any answer arrives.
    sim.setReplyDelay(kAckWaitMs + 2000);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.DOAlign());
    EXPECT_GE(timer.elapsed(), kAckWaitMs - kSlackMs);
}

TEST(GaZManageExportTimeoutTest, ReportLaterThanTheAcknowledgementWaitStillCounts)
{
    SimAligner sim;
    ASSERT_TRUE(sim.start());
    GaZManageExport client;
    ASSERT_TRUE(client.InitGaz(SimAligner::host(), sim.port()));

    // At 3.5 s the report would miss a 3 s limit, so success shows it has a longer one.
    sim.setInfDelay(kAckWaitMs + 500);
    EXPECT_TRUE(client.DOAlign());
}

}  // namespace
