/*
 * Checks that a start command fails when no finish report arrives within ten seconds. The
 * simulator is set to answer late, and the lower time bound shows that the client waited its full
 * time before returning false.
 */
#include "CleanMachineExportManage.h"
#include "SimCleaner.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

constexpr int kReplyWaitMs = 10000;
// Timer granularity only; a loaded machine makes waits longer, never shorter.
constexpr int kSlackMs = 100;

TEST(CleanMachineExportManageTimeoutTest, ReportLaterThanTenSecondsFails)
{
    SimCleaner sim;
    ASSERT_TRUE(sim.start());
    sim.setMode(SimNetServer::Mode::Late);
    CleanMachineExportManage client;
    client.InitCleanMachine(SimCleaner::host(), sim.port());

    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(client.ExecuteCommand(CleanMachineExportManage::StartProcess));
    EXPECT_GE(timer.elapsed(), kReplyWaitMs - kSlackMs);
}

}  // namespace
