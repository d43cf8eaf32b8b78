// The example machine scenario is read when the controller is first opened.
#include "gts.h"
#include "gts_sim.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(GtsMachine, ExampleScenarioLoadsOnFirstOpen)
{
    ASSERT_EQ(0, GTN_Open(5, 1));
    // Axis 7 of the example is the separation lift, with a hardware limit.
    EXPECT_TRUE(gtssim::AxisConfig(7).hasPositiveLimit);
    EXPECT_GT(gtssim::AxisConfig(1).homingMs, 0.0);
    ASSERT_EQ(0, GTN_Close());

    // Every line of the example makes sense to the reader.
    std::string error;
    EXPECT_TRUE(gtssim::LoadScenario(std::getenv("ZAZOZAREV_MACHINE"), &error)) << error;
}
