/*
 * Runs the simulator program as a child process and judges it from outside, by its console output,
 * serial links, TCP ports and exit code. Each test fills a TestHome directory with configuration
 * and passes it to the program as its home. The first test waits for "running" in the output,
 * takes the TCP ports from that same text, talks to the devices through Exchange and
 * SerialExchange, then stops the process with a signal. The second starts the program on two homes
 * it must refuse and tells the refusals apart by exit code.
 */
#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Both tests call this because Qt allows one application object per process; the second call finds
// the first object and returns.
void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps referring to argc and argv after construction, so they are static and
    // outlive this call.
    static int argc = 1;
    static char name[] = "SimMachineTest";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// A program directory from the sample, with its TCP ports left for the
// system to choose so that parallel tests never meet.
void PrepareHome(TestHome &home)
{
    home.CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
    // These writes come after the copy so that they stand in place of the sample's own settings.
    // Each names just the loopback address and no port.
    home.WriteFile(QStringLiteral("/config/camera.ini"), QStringLiteral("[camera]\nIP=127.0.0.1\n"));
    home.WriteFile(QStringLiteral("/config/gaz.ini"), QStringLiteral("[gaz]\ngazIP=127.0.0.1\n"));
    home.WriteFile(QStringLiteral("/config/cleanMachine.ini"),
                   QStringLiteral("[cleanMachine]\ncleanMachineIP=127.0.0.1\n"));
}

// Sends the request on a new connection and gathers the reply until `until` appears or five
// seconds pass. A timeout returns whatever has arrived, so a failed check can show it.
QByteArray Exchange(quint16 port, const QByteArray &request, const QByteArray &until)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(3000))
        return "no connection";
    socket.write(request);
    socket.waitForBytesWritten(3000);
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    // The search covers the whole text gathered so far, so a marker split over two packets is
    // still found. Each wait is short so that the clock is checked again even when nothing comes.
    while (!reply.contains(until) && clock.elapsed() < 5000) {
        if (socket.waitForReadyRead(200))
            reply += socket.readAll();
    }
    return reply;
}

// Writes a line to a serial link and reads until `until` arrives.
std::string SerialExchange(const std::string &link, const std::string &line, const std::string &until)
{
    const int fd = ::open(link.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return "cannot open";
    termios tio{};
    tcgetattr(fd, &tio);
    // Raw mode stops the terminal layer from echoing input or turning "\r" into "\n"; otherwise
    // the "\r\n" that ends an answer might not arrive as sent.
    cfmakeraw(&tio);
    tcsetattr(fd, TCSANOW, &tio);
    std::string reply;
    // After a short or failed write no answer is awaited and the empty reply is returned.
    if (::write(fd, line.data(), line.size()) == ssize_t(line.size())) {
        QElapsedTimer clock;
        clock.start();
        while (reply.find(until) == std::string::npos && clock.elapsed() < 5000) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0) {
                char buffer[256];
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    reply.append(buffer, size_t(n));
            }
        }
    }
    ::close(fd);
    return reply;
}

}  // namespace

TEST(SimMachineProgram, ServesEveryDeviceAtTheConfiguredPortsAndStopsOnASignal)
{
    EnsureApplication();
    TestHome home;
    PrepareHome(home);
    const QString serialDir = home.Path() + QStringLiteral("/serial");

    QProcess sim;
    // With both channels merged, one readAll returns standard output and standard error together.
    sim.setProcessChannelMode(QProcess::MergedChannels);
    sim.start(QStringLiteral(ZZ_SIM_PROGRAM),
              {QStringLiteral("--home"), home.Path(), QStringLiteral("--serial-dir"), serialDir,
               QStringLiteral("--robot-motion-ms"), QStringLiteral("0")});
    ASSERT_TRUE(sim.waitForStarted(5000));
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    // Output can arrive in pieces, so it is added up; the ports are parsed from the same text
    // further down.
    while (!out.contains("running") && clock.elapsed() < 10000) {
        sim.waitForReadyRead(200);
        out += sim.readAll();
    }
    ASSERT_TRUE(out.contains("running")) << out.toStdString();

    // The sample's serial ports: robot 2, cylinders 1, laser 3.
    for (const char *port : {"COM1", "COM2", "COM3"})
        EXPECT_TRUE(QFileInfo(serialDir + QLatin1Char('/') + QLatin1String(port)).isSymLink()) << port;
    // The six cylinder entries may all name COM1, unlike the robot and laser, which the next test
    // shows cannot share a port.
    EXPECT_TRUE(out.contains("robot COM2, laser COM3, cylinders COM1 COM1 COM1 COM1 COM1 COM1"))
        << out.toStdString();

    // Group 1 is the vision port and group 3 the cleaning machine port, both used below; group 2
    // only has to be present.
    const QRegularExpression ports(QStringLiteral(
        "vision 127\\.0\\.0\\.1:(\\d+), aligner 127\\.0\\.0\\.1:(\\d+), cleaning machine 127\\.0\\.0\\.1:(\\d+)"));
    const QRegularExpressionMatch m = ports.match(QString::fromUtf8(out));
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();

    // The robot echoes a finished program; the vision system finds the
    // template at an x the move under the laser accepts.
    EXPECT_EQ(SerialExchange((serialDir + QStringLiteral("/COM2")).toStdString(), "$1G16\r\n", "\r\n"),
              "$1G16\r\n");
    // Reading stops at " -1.5", the end of the expected reply. Splitting at spaces must then give
    // four fields, with x at index 2.
    const QByteArray vision = Exchange(quint16(m.captured(1).toUInt()), "VTFP 1", " -1.5");
    const QList<QByteArray> fields = vision.split(' ');
    ASSERT_EQ(fields.size(), 4) << vision.toStdString();
    EXPECT_GE(fields[2].toDouble(), 0.1);
    EXPECT_TRUE(Exchange(quint16(m.captured(3).toUInt()), "ClearDevice;StartProcess;End", "Finish")
                    .contains("ClearDevice;StartProcess:Finish;End"));

    // On Unix this sends SIGTERM. A process killed by the signal itself would be reported as a
    // crash, so a normal exit with code 0 shows that the program shut itself down.
    sim.terminate();
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
    out += sim.readAll();
    EXPECT_TRUE(out.contains("stopping")) << out.toStdString();
}

TEST(SimMachineProgram, RefusesAHomeWithoutConfigurationAndTwoDevicesOnOnePort)
{
    EnsureApplication();
    TestHome home;
    QProcess sim;
    // Nothing has been written to the home yet, so the program must end by itself with code 2.
    sim.start(QStringLiteral(ZZ_SIM_PROGRAM), {QStringLiteral("--home"), home.Path()});
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 2);

    PrepareHome(home);
    // Robot and laser are both given port 2. The exit code is then 1, which sets this refusal
    // apart from the missing configuration above.
    home.WriteFile(QStringLiteral("/config/serial.ini"),
                   QStringLiteral("[serial]\nrobotPort=2\ncylinderPort=1\nlaserPort=2\n"));
    sim.start(QStringLiteral(ZZ_SIM_PROGRAM), {QStringLiteral("--home"), home.Path(), QStringLiteral("--serial-dir"),
                                               home.Path() + QStringLiteral("/serial")});
    ASSERT_TRUE(sim.waitForFinished(5000));
    EXPECT_EQ(sim.exitCode(), 1);
    EXPECT_TRUE(sim.readAllStandardError().contains("laser port COM2 is taken"));
}
