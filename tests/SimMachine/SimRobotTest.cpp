#include "SerialPeerDir.h"
#include "SimRobot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMotionMs = 300;
constexpr int kLines = 5;

}  // namespace

// Commands sent one after another while the answers to the earlier ones are
// still on their way: the answers queue up behind the one the robot waits
// for, and each still goes out after its own motion time, in order.
TEST(SimRobotReplies, LinesArrivingWhileAnAnswerWaitsAreEachAnsweredAfterTheMotionTime)
{
    SimRobot robot(2);
    ASSERT_TRUE(robot.IsValid());
    robot.SetMotionTimeMs(kMotionMs);
    const int fd = ::open(SerialPeerDir::LinkPath(2).c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);

    std::vector<std::string> sent;
    std::vector<Clock::time_point> sentAt;
    for (int i = 1; i <= kLines; ++i) {
        const std::string command = "$1G" + std::to_string(i);
        const std::string line = command + "\r\n";
        sentAt.push_back(Clock::now());
        ASSERT_EQ(::write(fd, line.data(), line.size()), ssize_t(line.size()));
        sent.push_back(command);
        // The robot has taken the line in before the next one comes.
        ASSERT_TRUE(robot.WaitForLines(std::size_t(i), 2000));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_GT(robot.PendingReplies(), 1u);

    std::vector<std::string> answers;
    std::vector<Clock::time_point> answeredAt;
    std::string partial;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(5000);
    while (int(answers.size()) < kLines && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        for (ssize_t k = 0; k < n; ++k) {
            partial.push_back(buffer[k]);
            if (partial.size() >= 2 && partial.compare(partial.size() - 2, 2, "\r\n") == 0) {
                answers.push_back(partial.substr(0, partial.size() - 2));
                answeredAt.push_back(Clock::now());
                partial.clear();
            }
        }
    }
    ::close(fd);

    ASSERT_EQ(answers, sent);
    for (int i = 0; i < kLines; ++i) {
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(answeredAt[i] - sentAt[i]).count();
        EXPECT_GE(took, kMotionMs) << sent[i];
        EXPECT_LT(took, kMotionMs + 1500) << sent[i];
    }
    EXPECT_EQ(robot.PendingReplies(), 0u);
}
