// Waits that run their whole course.
#include "DriverFixture.h"

#include <chrono>
#include <cstdio>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Each log entry also prints its stamp on the console; hundreds of
// thousands of them are not wanted in the test output.
class QuietStdout {
public:
    // Points descriptor 1 at /dev/null until the destructor restores it. Flushing first sends text
    // that is already buffered to the real output.
    QuietStdout()
    {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        std::FILE *null = std::fopen("/dev/null", "w");
        dup2(fileno(null), STDOUT_FILENO);
        // dup2 made descriptor 1 an independent duplicate, so closing the stream does not undo the
        // redirection.
        std::fclose(null);
    }
    ~QuietStdout()
    {
        // Flush while descriptor 1 still leads to /dev/null; afterwards the buffered text would
        // appear on the console.
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

TEST_F(DriverFixture, MoveStoppedShortRunsTheCounterOut)
{
    gtssim::AxisSetup s;
    s.hasPositiveLimit = true;
    // The target of 10.0 at a scale of 1000 lies at 10000, so this limit stops the axis half way
    // and the wait never sees its position reached.
    s.positiveLimit = 5000.0;
    gtssim::ConfigureAxis(1, s);
    Open({1});
    // Without a pause the 480,000 passes take only their own computing time.
    m_drv.SetMoveWaitPause(std::chrono::microseconds(0));
    int result = 0;
    {
        // The inner block ends the redirection before the checks, so their failure messages reach
        // the console.
        QuietStdout quiet;
        result = m_drv.AbsMove(1, 1000, 10.0, 10, 10, 100, true);
    }
    EXPECT_EQ(1, result);
    // 479,999 passes read the status; the 480,000th gives up.
    EXPECT_EQ(480000u, gtssim::CallCount("GTN_GetSts"));
    EXPECT_EQ(479999u, m_log.Count("GetPos != setPos"));
    EXPECT_EQ(479999u, m_log.Count("正限位触发标志"));
    EXPECT_DOUBLE_EQ(5000.0, gtssim::Axis(1).prfPos);
}

TEST_F(DriverFixture, WaitMoveEndGivesUpAfterTheMovePassesOnAnAxisThatNeverStops)
{
    gtssim::AxisSetup s;
    // So long a settling time keeps the axis reported as moving after it has reached its position.
    s.settleMs = 1e12;
    gtssim::ConfigureAxis(1, s);
    Open({1});
    ASSERT_EQ(0, m_drv.AbsMove(1, 1000, 1.0, 10, 10, 100, false));
    // Waits for the axis to arrive, so that what follows tests an axis that is in place but not
    // yet at rest.
    while (m_drv.GetCurPos(1, 1000) != 1.0) {
    }
    // Drops the calls made so far; the count below then belongs to WaitMoveEnd alone.
    gtssim::ClearJournal();
    m_drv.SetMoveWaitPause(std::chrono::microseconds(0));
    EXPECT_EQ(1, m_drv.WaitMoveEnd(1));
    // As a waiting move: 479,999 passes read the status, the 480,000th
    // gives up.
    EXPECT_EQ(479999u, gtssim::CallCount("GTN_GetSts"));
    EXPECT_EQ(std::vector<std::string>{"function: WaitMoveEnd -> axis 1 did not stop"}, m_log.Texts());
    EXPECT_TRUE(m_drv.IsMoveing(1));
}

TEST_F(DriverFixture, BusThatNeverGetsReady)
{
    gtssim::SetEcatReadyAfter(-1);
    std::vector<int> axes{1};
    const auto start = Clock::now();
    EXPECT_FALSE(m_drv.OpenCard(axes));
    // Twenty polls 500 ms apart make 10,000 ms; 10 ms are allowed for timer rounding.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(20 * 500 - 10));
    EXPECT_EQ(20u, gtssim::CallCount("GTN_IsEcatReady"));
    EXPECT_EQ(std::vector<std::string>{"GTN_StartEcatComm is error"}, m_log.Texts());
}

TEST_F(DriverFixture, AxisOnFailingSixTimes)
{
    Fail("GTN_AxisOn", 1);
    std::vector<int> axes{1, 2};
    const auto start = Clock::now();
    // OpenCard still succeeds: the axis that fails six times, at least a second each, stays
    // disabled and the next one is enabled.
    EXPECT_TRUE(m_drv.OpenCard(axes));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(6 * 1000));
    EXPECT_EQ(std::vector<std::string>(6, "GTN_AxisOn is error"), m_log.Texts());
    EXPECT_FALSE(m_drv.IsAxisEnable(1));
    EXPECT_TRUE(m_drv.IsAxisEnable(2));
}

} // namespace
