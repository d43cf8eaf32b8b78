// The laser source's commands against the simulated source behind a
// pseudo-terminal linked as its COM port.

#include "BeamHeadTestSupport.h"
#include "CCh365Card.h"
#include "LayserManager.h"
#include "SimLaserSource.h"
#include "ch365_sim.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

const int kCommandWaitMs = 5000;

// Members are built in the order they are declared, so the simulated source is on its port before
// the laser object exists and stays there until after it is gone.
class LaserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_dir.Path().empty());
        ASSERT_TRUE(m_source.IsValid());
        ch365sim::clearJournal();
    }

    // Bytes as they arrived, and the arrival time of each command's last byte.
    std::vector<PtyPeer::Clock::time_point> CommandEnds()
    {
        std::vector<PtyPeer::Clock::time_point> ends;
        // A carriage return ends each command, so its arrival time marks the moment the command
        // was complete.
        for (const auto& entry : m_source.Peer().Journal())
            if (entry.byte == '\r')
                ends.push_back(entry.at);
        return ends;
    }

    ScopedWorkDir m_dir;
    SimLaserSource m_source{LayserManager::DEFAULT_PORT};
    LayserManager m_laser;
};

}

TEST_F(LaserTest, InitLaserSendsItsCommandsOneExchangeEach)
{
    m_laser.InitLaser();
    EXPECT_EQ(m_source.Peer().Received(), "GEXT:1\rG:1\rBEI:1\rON\r");
    EXPECT_TRUE(m_source.IsEmitting());
    // False although the source is emitting, so this flag does not tell whether the laser is on.
    EXPECT_FALSE(m_laser.IsOpen());

    // Each command waits 500 ms for its reply before the next one goes out.
    const auto ends = CommandEnds();
    // The loop compares neighbours, so the count is settled first. Four commands give three gaps,
    // at least 1.5 s altogether.
    ASSERT_EQ(ends.size(), 4u);
    for (size_t i = 1; i < ends.size(); ++i)
        EXPECT_GE(ends[i] - ends[i - 1], std::chrono::milliseconds(500)) << "command " << i;

    // The first initialisation opens the card and leaves the laser-enable output off.
    EXPECT_TRUE(CCh365Card::getInstance()->IsOpen());
    // All eight low outputs read zero; bit 7 is the one that OpenLaser switches.
    EXPECT_EQ(ch365sim::outputByte(0xFFDE), 0x00);
    EXPECT_EQ(ch365sim::journal().front().function, ch365sim::Function::OpenDevice);
}

TEST_F(LaserTest, InitLaserSendsEveryCommandToASilentSource)
{
    m_source.SetReply(SimLaserSource::Reply::Silent);
    m_laser.InitLaser();
    // A missing reply does not cut the sequence short: the later commands still go out.
    EXPECT_EQ(m_source.Commands(), std::vector<std::string>({"GEXT:1", "G:1", "BEI:1", "ON"}));
}

TEST_F(LaserTest, UnInitLaserStopsTheSourceAndTheOutput)
{
    // Nothing has initialised the card yet, so this call has to open it before the output can read
    // 0x80.
    m_laser.OpenLaser(true);
    EXPECT_EQ(ch365sim::outputByte(0xFFDE), 0x80);

    m_laser.UnInitLaser();
    // These three are the whole traffic: OpenLaser worked through the card and sent nothing to the
    // source.
    EXPECT_EQ(m_source.Peer().Received(), "G:0\rGEXT:0\rOFF\r");
    EXPECT_EQ(ch365sim::outputByte(0xFFDE), 0x00);
}

TEST_F(LaserTest, UnInitLaserDoesNotOpenTheCard)
{
    m_laser.UnInitLaser();
    // Switching off on a closed card must not open it as a side effect.
    EXPECT_FALSE(CCh365Card::getInstance()->IsOpen());
    EXPECT_TRUE(ch365sim::journal().empty());
}

TEST_F(LaserTest, FrequencyCommandsUseSixDecimals)
{
    // The whole number 30 goes out as 30.000000, the same form as a fraction.
    m_laser.SetEFreq(30);
    m_laser.SetQFreq(1.5);
    m_laser.SetQFreq(-0.25);
    EXPECT_EQ(m_source.Peer().Received(), "EPRF:30.000000\rQ:1.500000\rQ:-0.250000\r");
}

TEST_F(LaserTest, ReplyNeedsALineFeed)
{
    struct Case
    {
        SimLaserSource::Reply reply;
        bool accepted;
    };
    // The second case answers but leaves out the line feed, which counts as a failure just like no
    // answer.
    const std::vector<Case> cases = {
        {SimLaserSource::Reply::Ok, true},
        {SimLaserSource::Reply::WithoutLineFeed, false},
        {SimLaserSource::Reply::Silent, false},
    };
    for (const auto& c : cases) {
        m_source.SetReply(c.reply);
        // SendCommand appends the carriage return to the caller's string, so the command is set
        // afresh in each round; a reused string would collect a second one.
        std::string command = "ON";
        EXPECT_EQ(m_laser.SendCommand(command), c.accepted) << static_cast<int>(c.reply);
        EXPECT_EQ(command, "ON\r");
        EXPECT_FALSE(m_laser.IsOpen());
    }
}

TEST_F(LaserTest, ConfiguredPortIsUsed)
{
    EXPECT_EQ(m_laser.GetPortNumber(), 1);
    SimLaserSource other(3);
    ASSERT_TRUE(other.IsValid());
    // The port can be changed on an existing object and holds for the next command. The source on
    // default port 1 must then receive nothing.
    m_laser.SetPortNumber(3);
    std::string command = "ON";
    EXPECT_TRUE(m_laser.SendCommand(command));
    EXPECT_EQ(other.Commands(), std::vector<std::string>({"ON"}));
    EXPECT_TRUE(m_source.Commands().empty());
}

TEST_F(LaserTest, MissingPortFailsTheExchange)
{
    // No source is linked to port 9, so the command fails instead of waiting for a reply.
    m_laser.SetPortNumber(9);
    std::string command = "ON";
    EXPECT_FALSE(m_laser.SendCommand(command));
}

TEST(LaserResponse, CheckResponseWantsALineFeedAnywhere)
{
    LayserManager laser;
    // The position of the line feed does not matter and the text around it is not examined: a lone
    // line feed passes, while OK without one does not.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"OK\r\n", true}, {"\n", true}, {"OK\nrest", true}, {"OK\r", false}, {"", false}, {"OK", false},
    };
    for (auto c : cases)
        EXPECT_EQ(laser.CheckResponse(c.first), c.second) << c.first;
}
