// The cylinder driver at its real pauses: the settling pause of the
// initialisation and the full attempt budgets.

#include <gtest/gtest.h>

#include "CylinderTestSupport.h"

using namespace CylinderTest;
using Device = SimCylinderBus::Device;

namespace {

// Frames are stamped when the simulator's reader gets them, which may lag the
// write by a scheduling delay; a gap measured between two stamps can look
// that much shorter than the pause that made it.
constexpr long kStampJitterMs = 30;

// Picks the frames that equal the given one byte for byte, in recorded order and with their
// stamps, so that callers can both count them and measure the time between them.
std::vector<SimCylinderBus::Frame> framesLike(const SimCylinderBus& bus, const Bytes& frame)
{
    std::vector<SimCylinderBus::Frame> out;
    for (const auto& f : bus.Frames())
        if (f.bytes == frame)
            out.push_back(f);
    return out;
}

// Allows each gap to fall short by the stamp jitter, so 1000 ms is checked as 970. Fewer than two
// frames check nothing, which is why the callers test the count themselves.
void expectGapsAtLeast(const std::vector<SimCylinderBus::Frame>& frames, long ms)
{
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_GE(msBetween(frames[i - 1].at, frames[i].at), ms - kStampJitterMs)
            << "between polls " << i - 1 << " and " << i;
}

}  // namespace

TEST(TransformerExportSlow, InitialisationAtTheRealPauses)
{
    SimCylinderBus bus(1);
    ASSERT_TRUE(bus.IsValid());
    bus.SetInitDuration(12000);  // still busy at the first state query
    TransformerExport cylinders;
    EXPECT_TRUE(cylinders.InitDahuanTransformer());

    const auto inits = framesLike(bus, initialise());
    const auto queries = framesLike(bus, stateQuery());
    // One frame for each of the four corner cylinders, which all share this one simulated device.
    // It needs 12 s: the query after about 10 s finds it busy, the one 4 s later finds it
    // finished, and the other three cylinders then need a single query each, 2 + 3 = 5.
    ASSERT_EQ(inits.size(), 4u);
    ASSERT_EQ(queries.size(), 5u) << "the first cylinder asked twice, the others once";
    const long settle = msBetween(inits.back().at, queries[0].at);
    EXPECT_GE(settle, 10000 - kStampJitterMs);
    EXPECT_LT(settle, 11500);
    const long retry = msBetween(queries[0].at, queries[1].at);
    EXPECT_GE(retry, 4000 - kStampJitterMs) << "1000 ms to the read, 3000 ms before asking again";
    EXPECT_LT(retry, 5500);
    // Starts at the second query because the longer gap before it was checked above. From there
    // each answer is final, so only the 1000 ms wait for the read separates the queries.
    expectGapsAtLeast(std::vector<SimCylinderBus::Frame>(queries.begin() + 1, queries.end()), 1000);
}

TEST(TransformerExportSlow, InitialisationGivesUpAfterTenAttempts)
{
    SimCylinderBus bus(1);
    ASSERT_TRUE(bus.IsValid());
    bus.SetInitDuration(-1);
    TransformerExport cylinders;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(cylinders.InitDahuanTransformer());
    const long elapsed = msSince(start);
    // The tenth attempt waits its full 4 s as well, giving 50 s in all. No jitter is taken off,
    // since both times are read in this thread.
    EXPECT_GE(elapsed, 10000 + 10 * 4000);
    EXPECT_LT(elapsed, 10000 + 10 * 4000 + 10000);
    const auto queries = framesLike(bus, stateQuery());
    // Ten queries in total also show that the walk ends at the first cylinder that does not
    // finish.
    EXPECT_EQ(queries.size(), 10u);
    expectGapsAtLeast(queries, 4000);
}

TEST(TransformerExportSlow, ModbusMoveGivesUpAfterThirtyPolls)
{
    SimCylinderBus bus(1);
    ASSERT_TRUE(bus.IsValid());
    bus.SetStalled(Device::Modbus, true);
    TransformerExport cylinders;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(cylinders.TransformerAbsMove(TransformerExport::RightBottom, 1600));
    const long elapsed = msSince(start);
    EXPECT_GE(elapsed, 30000);
    EXPECT_LT(elapsed, 40000);
    const auto polls = framesLike(bus, positionQuery());
    // The 30 s above are these thirty polls at 1000 ms each.
    EXPECT_EQ(polls.size(), 30u);
    expectGapsAtLeast(polls, 1000);
}

TEST(TransformerExportSlow, FramedMoveGivesUpAfterTwentyPolls)
{
    SimCylinderBus bus(1);
    ASSERT_TRUE(bus.IsValid());
    bus.SetPosition(Device::Framed, 0);
    bus.SetStalled(Device::Framed, true);
    TransformerExport cylinders;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(cylinders.TransformerAbsMove(TransformerExport::ZazozarevPT, 1600));
    const long elapsed = msSince(start);
    // 500 ms after the move and twenty polls of 450 ms make 9500 ms; the upper limit leaves room
    // for slow reads.
    EXPECT_GE(elapsed, 500 + 20 * 450);
    EXPECT_LT(elapsed, 16000);
    const auto moves = framesLike(bus, framedMove(1600));
    const auto polls = framesLike(bus, framedQuery());
    // The move is sent once and not repeated while polling. These are ASSERTs because the first
    // element of both lists is read next.
    ASSERT_EQ(moves.size(), 1u);
    ASSERT_EQ(polls.size(), 20u);
    EXPECT_GE(msBetween(moves[0].at, polls[0].at), 500 - kStampJitterMs);
    expectGapsAtLeast(polls, 450);
}
