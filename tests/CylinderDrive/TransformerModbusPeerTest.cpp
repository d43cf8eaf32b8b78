// The Modbus cylinders against libmodbus as the slave: an independent check of
// the frames, CRCs and register layout.

#include <gtest/gtest.h>

#include "CylinderTestSupport.h"
#include "ModbusRtuPeer.h"

using namespace CylinderTest;

TEST(TransformerModbusPeer, InitialisesAndMovesAgainstLibmodbus)
{
    // One peer as slave 1 answers for the four cylinders, so they share the target and position
    // registers read below.
    ModbusRtuPeer peer(1);
    ASSERT_TRUE(peer.IsValid());
    peer.SetInitDuration(400);
    peer.SetSpeed(5000);
    TransformerExport cylinders;
    cylinders.SetTiming(shortTiming());

    EXPECT_TRUE(cylinders.InitDahuanTransformer());
    EXPECT_EQ(peer.Register(0x1600), 0);
    EXPECT_EQ(peer.Register(0x1605), 0x0030);
    EXPECT_EQ(peer.Register(ModbusRtuPeer::kRegInitCommand), 1);
    EXPECT_EQ(peer.Register(ModbusRtuPeer::kRegInitState), 1);
    // The request count is a lower bound, since the number of state polls depends on how long the
    // 400 ms initialisation outlasts the polling interval.
    EXPECT_GE(peer.RequestCount(), 4 + 4 + 4) << "libmodbus accepted every frame";

    struct Case { double stroke; std::uint16_t reg; };
    // 1600 is 0x0640, -1 wraps to 0xFFFF in 16 bits, and 1500.7 is cut to 1500, not rounded.
    // Neighbouring targets differ, also from 0 to the next cylinder's 1600, so a register left by
    // the previous move cannot pass.
    const Case strokes[] = {{1600, 0x0640}, {-1, 0xFFFF}, {1500.7, 1500}, {0, 0}};
    const TransformerExport::TransformerPos cylindersToMove[] = {
        TransformerExport::LeftTop, TransformerExport::RightTop, TransformerExport::LeftBottom,
        TransformerExport::RightBottom};
    for (auto pos : cylindersToMove) {
        for (const Case& c : strokes) {
            SCOPED_TRACE(testing::Message() << "cylinder " << pos << " stroke " << c.stroke);
            const int before = peer.RequestCount();
            EXPECT_TRUE(cylinders.TransformerAbsMove(pos, c.stroke));
            EXPECT_EQ(peer.Register(ModbusRtuPeer::kRegTarget), c.reg);
            EXPECT_EQ(peer.Register(ModbusRtuPeer::kRegPosition), c.reg);
            EXPECT_GE(peer.RequestCount() - before, 2) << "the move and at least one position poll";
        }
    }
}

TEST(TransformerModbusPeer, PositionOutsideTheToleranceKeepsPolling)
{
    ModbusRtuPeer peer(1);
    ASSERT_TRUE(peer.IsValid());
    peer.SetSpeed(200);  // 0 to 1600 in 8 s: far longer than 30 short polls
    TransformerExport cylinders;
    cylinders.SetTiming(shortTiming());
    EXPECT_FALSE(cylinders.TransformerAbsMove(TransformerExport::LeftTop, 1600));
    // One request for the move, then the full number of polls. Equality also shows that giving up
    // sends nothing further.
    EXPECT_EQ(peer.RequestCount(), 1 + TransformerExport::kPositionPolls);
}
