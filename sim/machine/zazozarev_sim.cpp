// zazozarev-sim: the serial and network devices of the simulated machine,
// until SIGINT or SIGTERM.
//
//   zazozarev-sim --home DIR [--serial-dir DIR] [--robot-motion-ms N]
//
// The ports come from DIR's configuration (the program directory the program
// will use). The serial links are made in --serial-dir, else in
// $ZAZOZAREV_SERIAL_DIR; the program must run with ZAZOZAREV_SERIAL_DIR set to
// the same directory.

#include "SerialPeerDir.h"
#include "SimMachine.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>

namespace {

void usage()
{
    std::fprintf(stderr,
                 "usage: zazozarev-sim --home DIR [--serial-dir DIR] [--robot-motion-ms N]\n");
}

}  // namespace

int main(int argc, char **argv)
{
    QString home = qEnvironmentVariable("ZAZOZAREV_HOME");
    QString serialDir = qEnvironmentVariable("ZAZOZAREV_SERIAL_DIR");
    int robotMotionMs = 300;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--home") && hasValue) {
            home = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--serial-dir") && hasValue) {
            serialDir = QString::fromLocal8Bit(argv[++i]);
        } else if (!std::strcmp(argv[i], "--robot-motion-ms") && hasValue) {
            char *end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (!end || *end || value < 0 || value > 60000) {
                usage();
                return 2;
            }
            robotMotionMs = int(value);
        } else {
            usage();
            return 2;
        }
    }
    if (home.isEmpty() || !QDir(home).exists(QStringLiteral("config"))) {
        std::fprintf(stderr, "zazozarev-sim: no program directory with a config folder (--home)\n");
        return 2;
    }
    if (serialDir.isEmpty()) {
        std::fprintf(stderr, "zazozarev-sim: no serial directory (--serial-dir or ZAZOZAREV_SERIAL_DIR)\n");
        return 2;
    }

    // Every thread the devices start inherits this mask, so the signals are
    // only ever taken by sigwait below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    SerialPeerDir::UseDirectory(QDir(serialDir).absolutePath().toStdString());
    if (SerialPeerDir::Path().empty()) {
        std::fprintf(stderr, "zazozarev-sim: cannot make the serial directory %s\n", qPrintable(serialDir));
        return 1;
    }

    SimMachine machine;
    QString error;
    const SimMachine::Ports ports = SimMachine::PortsOf(QDir(home).absolutePath());
    if (!machine.Start(ports, &error)) {
        std::fprintf(stderr, "zazozarev-sim: %s\n", qPrintable(error));
        return 1;
    }
    machine.Robot().SetMotionTimeMs(robotMotionMs);
    // The move under the laser accepts a found position with x of 0.1 or more.
    machine.Vision().setFoundPosition(2.0, -1.5);

    std::printf("zazozarev-sim: serial devices in %s: robot COM%u, laser COM%u, cylinders COM%u COM%u COM%u COM%u COM%u COM%u\n",
                SerialPeerDir::Path().c_str(), ports.robot, ports.laser, ports.cylinders[0], ports.cylinders[1],
                ports.cylinders[2], ports.cylinders[3], ports.cylinders[4], ports.cylinders[5]);
    std::printf("zazozarev-sim: vision 127.0.0.1:%u, aligner 127.0.0.1:%u, cleaning machine 127.0.0.1:%u\n",
                machine.Vision().port(), machine.Aligner().port(), machine.Cleaner().port());
    std::printf("zazozarev-sim: running; stop with Ctrl-C\n");
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    std::printf("zazozarev-sim: stopping (%s)\n", strsignal(received));
    machine.Stop();
    return 0;
}
