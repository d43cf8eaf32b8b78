/*
 * Checks that the hub stays passive until one of its members is used: building it touches no port,
 * file, database or motion card, racing callers all receive one object, and its members then work
 * on first use. Passive building is measured as the difference between two snapshots of the
 * process's open descriptors, taken around getInstance. Since the hub is one object per process,
 * that test observes the construction itself only when no earlier code in the same process has
 * fetched the hub.
 */
#include "GlobalAlarmCenter.h"
#include "GlobalObjCenter.h"
#include "HubTestSupport.h"

#include "PtyPeer.h"
#include "SerialPeerDir.h"
#include "gts_sim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

using hubtest::ProgramHome;

namespace {

// What each open descriptor of the process refers to ("socket:[..]",
// "/dev/pts/3", a file path, "anon_inode:[eventfd]", ...).
std::multiset<std::string> OpenDescriptors()
{
    std::multiset<std::string> targets;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return targets;
    // Reading the directory takes a descriptor of its own, which is gone by the time the caller
    // sees the result, so it is left out.
    const int own = dirfd(dir);
    while (dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own)
            continue;
        char target[4096];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        // readlink adds no terminating zero, so the string is built from the returned length. A
        // descriptor whose link can't be read is skipped.
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        if (n > 0)
            targets.insert(std::string(target, static_cast<std::size_t>(n)));
    }
    closedir(dir);
    return targets;
}

// Descriptors that mean input or output: sockets, devices (serial ports,
// pseudo-terminals) and files. Event and pipe handles are not.
std::vector<std::string> DeviceOrFileDescriptors(const std::multiset<std::string> &before,
                                                 const std::multiset<std::string> &after)
{
    std::multiset<std::string> added = after;
    for (const std::string &target : before) {
        auto it = added.find(target);
        // Erasing through the iterator removes one copy, while erasing by value would remove all
        // equal ones. With "/dev/null" twice before and three times after, one remains as added.
        if (it != added.end())
            added.erase(it);
    }
    std::vector<std::string> io;
    for (const std::string &target : added) {
        // rfind with position 0 looks at the start of the text only, so this is a prefix test:
        // "/dev/pts/3" passes, "pipe:[7]" does not.
        if (target.rfind("socket:", 0) == 0 || target.rfind("/", 0) == 0)
            io.push_back(target);
    }
    return io;
}

QStringList EntriesBelow(const QString &path)
{
    QStringList entries;
    QDir dir(path);
    for (const QFileInfo &info : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        entries << info.fileName();
    return entries;
}

}  // namespace

TEST(GlobalObjCenter, BuildingTheHubDoesNoInputOrOutput)
{
    ProgramHome home;
    // The ports of the robot (COM2), the cylinders and the laser (COM1)
    // lead to live peers, so an opening would succeed and stay visible.
    PtyPeer com1(1);
    PtyPeer com2(2);
    ASSERT_TRUE(com1.IsValid());
    ASSERT_TRUE(com2.IsValid());
    gtssim::Reset();

    // Taken after both peers are up, so their own descriptors appear in both snapshots and cancel
    // out.
    const std::multiset<std::string> before = OpenDescriptors();
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    ASSERT_NE(hub, nullptr);
    const std::multiset<std::string> after = OpenDescriptors();

    const std::vector<std::string> io = DeviceOrFileDescriptors(before, after);
    EXPECT_TRUE(io.empty()) << "opened: " << (io.empty() ? std::string() : io.front());
    EXPECT_TRUE(gtssim::Journal().empty()) << "the motion card was called";
    EXPECT_EQ(hub->m_gugaoCardManage.GetDriver(), nullptr);
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
    EXPECT_TRUE(EntriesBelow(home.Path()).isEmpty());
    EXPECT_EQ(EntriesBelow(QString::fromStdString(SerialPeerDir::Path())),
              (QStringList{QStringLiteral("COM1"), QStringLiteral("COM2")}));
    // A port opened and closed again between the snapshots would leave no descriptor behind, but
    // anything sent to a peer would still be counted here.
    EXPECT_EQ(com1.ReceivedCount(), 0u);
    EXPECT_EQ(com2.ReceivedCount(), 0u);
}

TEST(GlobalObjCenter, OneHubForEveryCallerAlsoWhenThreadsRaceForIt)
{
    hubtest::EnsureApplication();
    constexpr int kThreads = 8;
    // Sized before the threads start, so each thread writes its own element without a lock and
    // nothing reallocates. The joins come before the first read.
    std::vector<GlobalObjCenter *> seen(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&seen, i] { seen[i] = GlobalObjCenter::getInstance(); });
    for (std::thread &t : threads)
        t.join();
    for (GlobalObjCenter *hub : seen)
        EXPECT_EQ(hub, seen.front());
    EXPECT_EQ(GlobalObjCenter::getInstance(), seen.front());
}

TEST(GlobalObjCenter, MembersWorkWhenFirstUsed)
{
    ProgramHome home;
    home.MakeDatabase(QStringLiteral("UPDATE PaperManage SET paperCount = 6;"
                                     "INSERT INTO WaferPos VALUES (2, 7, 0);"));
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    EXPECT_EQ(hub->m_databaseManage.GetPaperCount(), 6);
    EXPECT_TRUE(hub->m_databaseManage.HasWaferInsideDevice());
    // Nothing has initialised the hub's card, so the move is refused for want of a driver.
    EXPECT_FALSE(hub->m_gugaoCardManage.AbsMove(1, 1.0));

    // An entry before the log directory is known reaches the file later.
    hub->m_qtLoggerManage.AddLog(QtLoggerManage::LOG_INFO, "hub first entry");
    hub->m_qtLoggerManage.InitLogger((home.Path() + QStringLiteral("/log")).toStdString());
    QFile file(QString::fromStdString(hub->m_qtLoggerManage.CurrentFilePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("hub first entry"));
}

TEST(GlobalAlarmCenter, OneInstanceThatAcceptsEveryCode)
{
    GlobalAlarmCenter *alarms = GlobalAlarmCenter::getInstance();
    ASSERT_NE(alarms, nullptr);
    EXPECT_EQ(GlobalAlarmCenter::getInstance(), alarms);
    // The loop has no expectation of its own: it passes when each call returns, for zero and a
    // negative code too.
    for (int code : {1, 0, -1, 9999})
        alarms->TriggerAlarm(code);
}
