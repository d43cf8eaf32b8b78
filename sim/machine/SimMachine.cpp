/*
 * Turns a configuration directory into port numbers and brings up the simulated devices on them.
 * PortsOf reads the ports; Start checks the serial ones for conflicts, then creates the serial
 * devices and after them starts the network ones. The first failure reports a reason and tears
 * everything down through Stop, so no half-started machine remains. Stop destroys the robot, bus
 * and laser objects, so references to them must not be kept across it or across a new Start.
 */
#include "SimMachine.h"

#include <QSettings>

namespace {

// The same defaults as the program: robot COM2, cylinders and laser COM1.
unsigned serialPort(const QSettings &file, const char *key, unsigned fallback)
{
    const int value = file.value(QStringLiteral("serial/") + QLatin1String(key)).toInt();
    // toInt gives 0 for missing or non-numeric text, so these, 0 and negative numbers all take the
    // fallback.
    return value > 0 ? unsigned(value) : fallback;
}

quint16 tcpPort(const QString &path, const QString &key)
{
    QSettings file(path, QSettings::IniFormat);
    const int value = file.value(key).toInt();
    // Out-of-range values become 0 instead of being cut to 16 bits, which would turn 70000 into
    // 4464.
    return value > 0 && value <= 65535 ? quint16(value) : 0;
}

}  // namespace

SimMachine::Ports SimMachine::PortsOf(const QString &home)
{
    Ports ports;
    QSettings serial(home + QStringLiteral("/config/serial.ini"), QSettings::IniFormat);
    ports.robot = serialPort(serial, "robotPort", 2);
    const unsigned allCylinders = serialPort(serial, "cylinderPort", 1);
    for (int i = 0; i < 6; ++i) {
        const QByteArray key = "cylinderPort" + QByteArray::number(i);
        // With cylinderPort=3 and cylinderPort4=5, cylinder 4 is on COM5 and the other five are on
        // COM3.
        ports.cylinders[i] = serialPort(serial, key.constData(), allCylinders);
    }
    ports.laser = serialPort(serial, "laserPort", 1);
    ports.vision = tcpPort(home + QStringLiteral("/config/camera.ini"), QStringLiteral("camera/port"));
    ports.aligner = tcpPort(home + QStringLiteral("/config/gaz.ini"), QStringLiteral("gaz/gazPort"));
    ports.cleaner = tcpPort(home + QStringLiteral("/config/cleanMachine.ini"),
                            QStringLiteral("cleanMachine/cleanMachineport"));
    return ports;
}

SimMachine::SimMachine() = default;

SimMachine::~SimMachine()
{
    Stop();
}

bool SimMachine::Start(const Ports &ports, QString *error)
{
    // Gives up the devices of an earlier run before new ones are created on the same ports.
    Stop();
    m_ports = ports;
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        Stop();
        return false;
    };

    // Two devices on one serial port cannot both be served.
    std::map<unsigned, QString> owners;
    auto claim = [&](unsigned port, const QString &who) {
        auto it = owners.find(port);
        // The same owner may claim a port again, so six cylinders can share COM1; a laser on COM1
        // is then refused.
        if (it != owners.end() && it->second != who)
            return false;
        owners[port] = who;
        return true;
    };
    if (!claim(ports.robot, QStringLiteral("robot")))
        return fail(QStringLiteral("robot port COM%1 is taken").arg(ports.robot));
    for (unsigned port : ports.cylinders) {
        if (!claim(port, QStringLiteral("cylinders")))
            return fail(QStringLiteral("cylinder port COM%1 is taken by another device").arg(port));
    }
    if (!claim(ports.laser, QStringLiteral("laser")))
        return fail(QStringLiteral("laser port COM%1 is taken by another device").arg(ports.laser));

    m_robot = std::make_unique<SimRobot>(ports.robot);
    if (!m_robot->IsValid())
        return fail(QStringLiteral("robot: no pseudo-terminal for COM%1").arg(ports.robot));
    for (unsigned port : ports.cylinders) {
        if (m_buses.count(port))
            continue;
        auto bus = std::make_unique<SimCylinderBus>(port);
        if (!bus->IsValid())
            return fail(QStringLiteral("cylinders: no pseudo-terminal for COM%1").arg(port));
        m_buses[port] = std::move(bus);
    }
    m_laser = std::make_unique<SimLaserSource>(ports.laser);
    if (!m_laser->IsValid())
        return fail(QStringLiteral("laser: no pseudo-terminal for COM%1").arg(ports.laser));

    if (!m_vision.start(ports.vision))
        return fail(QStringLiteral("vision: cannot listen on 127.0.0.1:%1").arg(ports.vision));
    if (!m_aligner.start(ports.aligner))
        return fail(QStringLiteral("aligner: cannot listen on 127.0.0.1:%1").arg(ports.aligner));
    if (!m_cleaner.start(ports.cleaner))
        return fail(QStringLiteral("cleaning machine: cannot listen on 127.0.0.1:%1").arg(ports.cleaner));
    return true;
}

void SimMachine::Stop()
{
    // Reverse of the start order. Start also calls this when only some of the devices exist.
    m_cleaner.stop();
    m_aligner.stop();
    m_vision.stop();
    m_laser.reset();
    m_buses.clear();
    m_robot.reset();
}

SimCylinderBus &SimMachine::CylinderBus(int number)
{
    // A number outside 0..5 selects cylinder 0. at() throws std::out_of_range when the port has no
    // bus, as before Start or after Stop.
    return *m_buses.at(m_ports.cylinders[number < 0 || number > 5 ? 0 : number]);
}
