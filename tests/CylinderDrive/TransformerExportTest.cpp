// The cylinder driver against the simulated cylinder line on a pseudo-terminal.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

#include "CylinderTestSupport.h"
#include "PtyPeer.h"

using namespace CylinderTest;
using Device = SimCylinderBus::Device;
using Pos = TransformerExport::TransformerPos;

namespace {

// One bus on COM1 and a driver with short pauses; made anew for every case of
// a table so no knob carries over.
struct Rig {
    // Declared before the driver, so the port exists when the driver is made and is still there
    // when the driver is destroyed.
    SimCylinderBus bus{1};
    TransformerExport cylinders;
    Rig() { cylinders.SetTiming(shortTiming()); }
};

// Tells which protocol a cylinder speaks: these two take framed messages, the four corner
// cylinders Modbus.
bool isFramed(Pos pos) { return pos == TransformerExport::ZazozarevPT || pos == TransformerExport::SaparatePT; }

}  // namespace

TEST(TransformerExport, MoveSendsTheFramesOfTheStroke)
{
    struct Case { double stroke; std::int16_t target; };
    const Case strokes[] = {{0, 0}, {1600.9, 1600}, {1500, 1500}, {-1, -1}, {-1600.9, -1600}, {32767.4, 32767}};
    const Pos cylinders[] = {TransformerExport::ZazozarevPT, TransformerExport::SaparatePT, TransformerExport::LeftTop,
                             TransformerExport::RightTop, TransformerExport::LeftBottom, TransformerExport::RightBottom};
    for (Pos pos : cylinders) {
        for (const Case& c : strokes) {
            SCOPED_TRACE(testing::Message() << "cylinder " << pos << " stroke " << c.stroke);
            Rig rig;
            ASSERT_TRUE(rig.bus.IsValid());
            EXPECT_TRUE(rig.cylinders.TransformerAbsMove(pos, c.stroke));
            // The answer to the move is read before polling, so a cylinder
            // that is already there is seen at the first poll.
            const std::vector<Bytes> expected = isFramed(pos)
                ? std::vector<Bytes>{framedMove(c.target), framedQuery()}
                : std::vector<Bytes>{modbusMove(c.target), positionQuery()};
            EXPECT_EQ(framesOf(rig.bus), expected);
            // Read back from the simulator, which shows that the frame was understood there and
            // not only that its bytes matched.
            EXPECT_EQ(rig.bus.Target(isFramed(pos) ? Device::Framed : Device::Modbus), c.target);
        }
    }
}

TEST(TransformerExport, RefusesBadCylindersAndStrokesWithNothingSent)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { int pos; double stroke; };
    // The first three rows are cylinder numbers outside 0 to 5 with strokes that would be fine.
    // The others give each of the six cylinders at least one stroke that does not fit 16 bits or
    // is not a finite number, so both protocols are covered.
    const Case cases[] = {{6, 0},          {-1, 0},          {100, 1600},        {2, std::nan("")}, {5, inf},
                          {3, -inf},       {2, 70000},       {4, -32769},        {0, 32768},        {1, std::nan("")}};
    Rig rig;
    ASSERT_TRUE(rig.bus.IsValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cylinder " << c.pos << " stroke " << c.stroke);
        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(rig.cylinders.TransformerAbsMove(static_cast<Pos>(c.pos), c.stroke));
        EXPECT_LT(msSince(start), 100) << "refused without waiting on the line";
    }
    // The bus records on its own thread; the pause gives a wrongly sent frame time to turn up
    // before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(rig.bus.ReceivedCount(), 0u);
}

// The stalled cylinder stays at the reported position whatever it is told. The limit is inclusive:
// 1595 and 1605 are 5 away from 1600 and arrive, 1594 and 1606 are 6 away and do not. The -1600
// row makes sure the sign counts.
TEST(TransformerExport, ModbusArrivesWithinFiveOfTheStroke)
{
    struct Case { std::int16_t reported; bool arrives; };
    const Case cases[] = {{1595, true}, {1605, true}, {1600, true}, {1594, false}, {1606, false}, {-1600, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        Rig rig;
        rig.bus.SetPosition(Device::Modbus, c.reported);
        rig.bus.SetStalled(Device::Modbus, true);
        EXPECT_EQ(rig.cylinders.TransformerAbsMove(TransformerExport::RightTop, 1600), c.arrives);
        // An arrival is seen at the first poll; otherwise the whole budget of polls is used up
        // before the move fails.
        EXPECT_EQ(countOf(framesOf(rig.bus), positionQuery()), c.arrives ? 1 : TransformerExport::kPositionPolls);
    }
}

TEST(TransformerExport, ModbusPollsUntilTheCylinderGetsThere)
{
    Rig rig;
    rig.bus.SetSpeed(Device::Modbus, 4000);  // 1600 in 400 ms, polls every ~10 ms + read
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(rig.cylinders.TransformerAbsMove(TransformerExport::LeftBottom, 1600));
    // Slightly under the 400 ms of travel, because arrival already counts 5 short of the target
    // and the timing needs some slack.
    EXPECT_GE(msSince(start), 350);
    EXPECT_GT(countOf(framesOf(rig.bus), positionQuery()), 1);
    EXPECT_EQ(rig.bus.Position(Device::Modbus), 1600);
}

// The stroke is 0, where the cylinder already stands, so one usable reply would end the move with
// success. A driver that took the value from a bad reply, or from an empty buffer of zeros, would
// report arrival here. A bad reply costs one poll and polling goes on.
TEST(TransformerExport, ModbusBadRepliesNeverCountAsArrived)
{
    struct Case { const char* what; bool corrupt; std::size_t truncate; bool silent; };
    // A whole reply has 7 bytes, so 6 bytes lack only the end of the CRC, while 3 bytes stop
    // before the value. A truncate of 0 leaves the reply whole.
    const Case cases[] = {{"bad CRC", true, 0, false}, {"cut after 6 bytes", false, 6, false},
                          {"cut after 3 bytes", false, 3, false}, {"silent", false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.bus.SetCorruptReplies(Device::Modbus, c.corrupt);
        rig.bus.SetTruncatedReplies(Device::Modbus, c.truncate);
        rig.bus.SetSilent(Device::Modbus, c.silent);
        EXPECT_FALSE(rig.cylinders.TransformerAbsMove(TransformerExport::LeftTop, 0));
        EXPECT_EQ(countOf(framesOf(rig.bus), positionQuery()), TransformerExport::kPositionPolls);
    }
}

TEST(TransformerExport, FramedArrivalFaultAndBadReplies)
{
    struct Case {
        const char* what;
        std::int16_t current;  // where the stalled lift stays; its target is the stroke 1600
        std::uint8_t fault;
        bool badHeader;
        std::size_t truncate;
        bool silent;
        bool arrives;
        // 1 where the first reply settles the move, by arrival or by a fault; the full budget
        // where no reply does.
        long queries;
    };
    const long all = TransformerExport::kFramedPolls;
    // Framed arrival allows a difference of 3, not the 5 of Modbus. Arrival is judged before the
    // fault: 1603 with a fault still succeeds, 1604 with the same fault fails at once, and 1596
    // without one is polled to the end. The bad-reply rows report 1600 exactly, so using such a
    // reply would show up as an arrival.
    const Case cases[] = {
        {"3 apart, fault", 1603, 0x11, false, 0, false, true, 1},
        {"3 apart the other way", 1597, 0, false, 0, false, true, 1},
        {"4 apart, fault", 1604, 0x11, false, 0, false, false, 1},
        {"4 apart, no fault", 1596, 0, false, 0, false, false, all},
        {"not AA 55", 1600, 0, true, 0, false, false, all},
        {"ends before the fault byte", 1600, 0, false, 15, false, false, all},
        {"ends at the fault byte", 1600, 0, false, 16, false, true, 1},
        {"silent", 1600, 0, false, 0, true, false, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.bus.SetPosition(Device::Framed, c.current);
        rig.bus.SetStalled(Device::Framed, true);
        rig.bus.SetFault(c.fault);
        rig.bus.SetCorruptReplies(Device::Framed, c.badHeader);
        rig.bus.SetTruncatedReplies(Device::Framed, c.truncate);
        rig.bus.SetSilent(Device::Framed, c.silent);
        EXPECT_EQ(rig.cylinders.TransformerAbsMove(TransformerExport::SaparatePT, 1600), c.arrives);
        EXPECT_EQ(countOf(framesOf(rig.bus), framedQuery()), c.queries);
    }
}

TEST(TransformerExport, FramedMoveFailsWhenThePortCannotBeWritten)
{
    Rig rig;
    // Choosing a port succeeds even with nothing behind it; the failure comes only when the move
    // tries to use the port.
    ASSERT_TRUE(rig.cylinders.SetCommPort(9));  // nothing behind COM9
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(rig.cylinders.TransformerAbsMove(TransformerExport::ZazozarevPT, 100));
    EXPECT_LT(msSince(start), 400) << "no polls on a port that is not open";
    // The bus is still on COM1, so this shows that the driver did not fall back to its earlier
    // port.
    EXPECT_EQ(rig.bus.ReceivedCount(), 0u);
}

// Initialisation makes three passes over the four corner cylinders, one kind of frame in each
// pass, and does not finish one cylinder before starting the next. All four share this bus, so the
// passes show as groups of four equal frames.
TEST(TransformerExport, InitialisationSendsItsFramesInOrder)
{
    Rig rig;
    rig.bus.SetInitDuration(0);
    EXPECT_TRUE(rig.cylinders.InitDahuanTransformer());
    const std::vector<Bytes> expected = {parameterBlock(), parameterBlock(), parameterBlock(), parameterBlock(),
                                         initialise(),     initialise(),     initialise(),     initialise(),
                                         stateQuery(),     stateQuery(),     stateQuery(),     stateQuery()};
    EXPECT_EQ(framesOf(rig.bus), expected);
    // The registers show that the simulator accepted the writes: the first value comes from the
    // parameter block, the second from the initialise frame.
    EXPECT_EQ(rig.bus.ModbusRegister(0x1605), 0x0030);
    EXPECT_EQ(rig.bus.ModbusRegister(0x0100), 1);
    // Frames 0 to 3 are parameter blocks and 4 to 7 initialise frames, so 7 is the last write and
    // 8 the first state query.
    const auto frames = rig.bus.Frames();
    // 50 ms settling pause, less what the simulator's reader may lag in stamping.
    EXPECT_GE(msBetween(frames[7].at, frames[8].at), 30) << "settling pause before the first state query";
}

TEST(TransformerExport, InitialisationAsksAgainWhileNotFinished)
{
    Rig rig;
    rig.bus.SetInitDuration(600);  // a few "state 0" answers at the short pauses
    EXPECT_TRUE(rig.cylinders.InitDahuanTransformer());
    const auto frames = framesOf(rig.bus);
    // At least six queries, and the last three cylinders need one each, so the first was asked
    // three times or more.
    EXPECT_GT(countOf(frames, stateQuery()), 5);
    // The bound is loose by one: the first cylinder may use its whole budget and the other three
    // add one query each.
    EXPECT_LE(countOf(frames, stateQuery()), 4 + TransformerExport::kInitStateAttempts);
}

TEST(TransformerExport, InitialisationTakesEveryStateButZeroAsFinished)
{
    // Our bus only ever reports 0 or 1; a bare peer answers the state query
    // with other values, as a cylinder with more state bits would.
    for (std::uint16_t state : {0x0002, 0x00FF, 0x8000, 0xFFFF}) {
        SCOPED_TRACE(state);
        PtyPeer peer(1);
        ASSERT_TRUE(peer.IsValid());
        const Bytes query = stateQuery();
        const std::string queryText(query.begin(), query.end());
        const Bytes reply = ModbusReference::readReply(static_cast<std::int16_t>(state));
        // Collects the bytes across chunks, because a query can arrive in pieces or together with
        // other frames.
        std::string heard;
        peer.StartChunkReader([&](const std::string& chunk) {
            heard += chunk;
            // Answers each complete query in the text. Erasing up to its end keeps it from being
            // answered twice and leaves the start of a later one in place.
            for (std::size_t at; (at = heard.find(queryText)) != std::string::npos;) {
                heard.erase(0, at + queryText.size());
                peer.Write(reply.data(), reply.size());
            }
        });
        TransformerExport cylinders;
        cylinders.SetTiming(shortTiming());
        // The peer leaves parameter blocks and initialise frames unanswered, so success here also
        // shows that a missing answer to those writes does not stop the initialisation.
        EXPECT_TRUE(cylinders.InitDahuanTransformer());
        // The reader's callback refers to locals that are destroyed before the peer, so it has to
        // stop before this scope ends.
        peer.StopReader();
        EXPECT_EQ(peer.Received().size(), 4 * parameterBlock().size() + 4 * initialise().size() + 4 * query.size())
            << "each cylinder asked once";
    }
}

// Only a valid "state 0" is worth asking again. Silence, a bad CRC or a short reply ends the
// initialisation at the first query.
TEST(TransformerExport, InitialisationFailures)
{
    struct Case { const char* what; int initMs; bool silent; bool corrupt; std::size_t truncate; long queries; };
    const Case cases[] = {
        {"never finishes", -1, false, false, 0, TransformerExport::kInitStateAttempts},
        {"no reply", 0, true, false, 0, 1},
        {"bad CRC", 0, false, true, 0, 1},
        {"short reply", 0, false, false, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.bus.SetInitDuration(c.initMs);
        rig.bus.SetSilent(Device::Modbus, c.silent);
        rig.bus.SetCorruptReplies(Device::Modbus, c.corrupt);
        rig.bus.SetTruncatedReplies(Device::Modbus, c.truncate);
        EXPECT_FALSE(rig.cylinders.InitDahuanTransformer());
        const auto frames = framesOf(rig.bus);
        // The two write passes run to the end in every case; the failure shows only in the state
        // queries.
        EXPECT_EQ(countOf(frames, parameterBlock()), 4);
        EXPECT_EQ(countOf(frames, initialise()), 4);
        EXPECT_EQ(countOf(frames, stateQuery()), c.queries);
    }
}

TEST(TransformerExport, InitialisationStopsAtOnceWhenThePortDoesNotOpen)
{
    Rig rig;
    // Brings back the default pauses in place of the rig's short ones. With those a settling pause
    // would take 10 s and break the 2 s limit below.
    rig.cylinders.SetTiming(TransformerExport::Timing{});
    ASSERT_TRUE(rig.cylinders.SetCommPort(8));  // nothing behind COM8
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(rig.cylinders.InitDahuanTransformer());
    EXPECT_LT(msSince(start), 2000) << "no settling pause";
    EXPECT_EQ(rig.bus.ReceivedCount(), 0u);
}

TEST(TransformerExport, PortNumberIsASetting)
{
    SimCylinderBus bus(4);
    ASSERT_TRUE(bus.IsValid());
    TransformerExport cylinders;
    cylinders.SetTiming(shortTiming());
    EXPECT_TRUE(cylinders.SetCommPort(4));
    // The refused numbers must leave COM4 in force; the moves below reach the bus there only if
    // they do.
    for (int bad : {0, -1, 1025})
        EXPECT_FALSE(cylinders.SetCommPort(bad)) << bad;
    EXPECT_TRUE(cylinders.TransformerAbsMove(TransformerExport::LeftTop, 10));
    EXPECT_TRUE(cylinders.TransformerAbsMove(TransformerExport::ZazozarevPT, 20));
    EXPECT_EQ(bus.Target(Device::Modbus), 10);
    EXPECT_EQ(bus.Target(Device::Framed), 20);
}

// Both threads use one driver and one port. A whole move, with all its polls, must finish before
// the other may send.
TEST(TransformerExport, CallsFromTwoThreadsDoNotInterleave)
{
    Rig rig;
    // 1600 at this speed takes 200 ms, long enough for the second thread to try to send while the
    // first is still polling.
    rig.bus.SetSpeed(Device::Modbus, 8000);  // a few polls each
    rig.bus.SetSpeed(Device::Framed, 8000);
    // Each flag is written by one thread and read only after both joins, so it needs no lock.
    bool modbusDone = false;
    bool framedDone = false;
    std::thread a([&] { modbusDone = rig.cylinders.TransformerAbsMove(TransformerExport::LeftTop, 1600); });
    std::thread b([&] { framedDone = rig.cylinders.TransformerAbsMove(TransformerExport::ZazozarevPT, 1600); });
    a.join();
    b.join();
    EXPECT_TRUE(modbusDone);
    EXPECT_TRUE(framedDone);
    const auto frames = framesOf(rig.bus);
    int switches = 0;
    // Modbus frames start with 0x01 and framed moves with 0x55, so a change of first byte marks a
    // change of protocol. One change means two unbroken blocks, whichever thread came first;
    // cutting in would give more.
    for (std::size_t i = 1; i < frames.size(); ++i)
        switches += frames[i][0] != frames[i - 1][0];
    EXPECT_EQ(switches, 1) << "one operation's frames, then the other's";
}

TEST(TransformerExport, EachCylinderTalksOnItsOwnPort)
{
    SimCylinderBus shared(1);  // every cylinder's port until told otherwise
    SimCylinderBus lift(6);
    SimCylinderBus corner(5);
    ASSERT_TRUE(shared.IsValid() && lift.IsValid() && corner.IsValid());
    TransformerExport cylinders;
    cylinders.SetTiming(shortTiming());
    ASSERT_TRUE(cylinders.SetCommPort(TransformerExport::SaparatePT, 6));
    ASSERT_TRUE(cylinders.SetCommPort(TransformerExport::RightTop, 5));
    // Refused settings change nothing.
    EXPECT_FALSE(cylinders.SetCommPort(static_cast<Pos>(6), 5));
    EXPECT_FALSE(cylinders.SetCommPort(static_cast<Pos>(-1), 5));
    EXPECT_FALSE(cylinders.SetCommPort(TransformerExport::LeftTop, 0));
    EXPECT_FALSE(cylinders.SetCommPort(TransformerExport::LeftTop, 1025));

    // bus points to the one local bus that should hear the step. LeftTop expects the shared one,
    // as both attempts to change its port were refused.
    struct Step { Pos pos; std::int16_t stroke; SimCylinderBus* bus; };
    const Step steps[] = {{TransformerExport::ZazozarevPT, 100, &shared},
                          {TransformerExport::SaparatePT, 200, &lift},
                          {TransformerExport::RightTop, 300, &corner},
                          {TransformerExport::LeftTop, 400, &shared}};
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "cylinder " << step.pos);
        // Emptying all three records lets each step be compared with its own frames alone.
        for (SimCylinderBus* bus : {&shared, &lift, &corner})
            bus->ClearRecord();
        EXPECT_TRUE(cylinders.TransformerAbsMove(step.pos, step.stroke));
        const std::vector<Bytes> expected = isFramed(step.pos)
            ? std::vector<Bytes>{framedMove(step.stroke), framedQuery()}
            : std::vector<Bytes>{modbusMove(step.stroke), positionQuery()};
        // The chosen bus must hold exactly the move and one query, and the other two nothing at
        // all.
        for (SimCylinderBus* bus : {&shared, &lift, &corner})
            EXPECT_EQ(framesOf(*bus), bus == step.bus ? expected : std::vector<Bytes>{}) << "COM" << bus->Port();
    }

    // The setting for all six replaces the ones for single cylinders.
    ASSERT_TRUE(cylinders.SetCommPort(1));
    lift.ClearRecord();
    EXPECT_TRUE(cylinders.TransformerAbsMove(TransformerExport::SaparatePT, 50));
    EXPECT_EQ(shared.Target(Device::Framed), 50);
    EXPECT_EQ(lift.ReceivedCount(), 0u);
}

// The corner cylinders each on a port of their own, out of port order, so
// that the order of the walk shows as the order of the cylinders.
struct CornerRig {
    static constexpr int kPorts[4] = {14, 12, 13, 11};  // cylinders 2, 3, 4, 5
    // In the order of the corners. Each bus is allocated by itself, so it keeps its address while
    // the vector grows.
    std::vector<std::unique_ptr<SimCylinderBus>> buses;
    TransformerExport cylinders;

    // missing: the corner (0 to 3) whose port has nothing behind it.
    explicit CornerRig(int missing = -1)
    {
        cylinders.SetTiming(shortTiming());
        for (int corner = 0; corner < 4; ++corner) {
            // For the missing corner the driver is sent to 15, where no bus is made. The bus on
            // the corner's usual port is still created, so a frame going there by mistake would be
            // recorded.
            const int port = corner == missing ? 15 : kPorts[corner];
            cylinders.SetCommPort(static_cast<Pos>(TransformerExport::LeftTop + corner), port);
            buses.push_back(std::make_unique<SimCylinderBus>(kPorts[corner]));
            // With no duration the cylinder is finished at its first state query, so a good walk
            // asks each one exactly once.
            buses.back()->SetInitDuration(0);
        }
    }

    // The buses record frames on their own threads, and a walk that fails
    // returns right after its last write: wait for what each bus should
    // have, then a little longer for anything it should not.
    void expectFrames(const std::vector<std::vector<Bytes>>& perCorner)
    {
        // perCorner needs one entry for each of the four corners, an empty one where no frames are
        // due. All buses are waited for before any is compared, so the extra pause below serves
        // all four.
        for (int corner = 0; corner < 4; ++corner)
            buses[corner]->WaitForFrames(perCorner[corner].size(), 2000);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(framesOf(*buses[corner]), perCorner[corner]) << "cylinder " << corner + 2;
    }
};

TEST(TransformerExport, InitialisationVisitsTheFourCornerPortsInOrder)
{
    {
        // The block ends this rig before the loops below make new buses on the same ports.
        CornerRig rig;
        EXPECT_TRUE(rig.cylinders.InitDahuanTransformer());
        rig.expectFrames(std::vector<std::vector<Bytes>>(4, {parameterBlock(), initialise(), stateQuery()}));
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(rig.buses[corner]->ModbusRegister(0x0100), 1) << "cylinder " << corner + 2;
    }
    // A port that does not open ends the first pass there: the cylinders
    // before it have their parameter block, the ones after it nothing.
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(testing::Message() << "no port for cylinder " << missing + 2);
        CornerRig rig(missing);
        EXPECT_FALSE(rig.cylinders.InitDahuanTransformer());
        std::vector<std::vector<Bytes>> expected(4);
        // With no port for cylinder 4, missing is 2: cylinders 2 and 3 get their parameter block,
        // 4 and 5 nothing. No initialise frame goes out anywhere, since the first pass did not
        // finish.
        for (int corner = 0; corner < missing; ++corner)
            expected[corner] = {parameterBlock()};
        rig.expectFrames(expected);
    }
    // A cylinder that does not answer its state query ends the last pass
    // there: the ones after it are not asked.
    for (int silent = 0; silent < 4; ++silent) {
        SCOPED_TRACE(testing::Message() << "cylinder " << silent + 2 << " silent");
        CornerRig rig;
        rig.buses[silent]->SetSilent(Device::Modbus, true);
        EXPECT_FALSE(rig.cylinders.InitDahuanTransformer());
        const std::vector<Bytes> asked = {parameterBlock(), initialise(), stateQuery()};
        const std::vector<Bytes> notAsked = {parameterBlock(), initialise()};
        std::vector<std::vector<Bytes>> expected;
        // The silent cylinder itself is asked, hence <=. With silent at 1, cylinders 2 and 3 see a
        // state query, while 4 and 5 stop at the initialise frame from the pass before.
        for (int corner = 0; corner < 4; ++corner)
            expected.push_back(corner <= silent ? asked : notAsked);
        rig.expectFrames(expected);
    }
}
