#pragma once

// The serial and network devices of the simulated machine, at the ports that a
// program directory's configuration names: the robot, the cylinder bus (one
// bus per distinct cylinder port) and the laser source on pseudo-terminals in
// the serial directory, the vision system, the aligner and the cleaning
// machine on 127.0.0.1. The motion controller, the PCI I/O card and the
// marking server are stand-ins inside the program's own process and are not
// here.
//
//     SimMachine machine;
//     if (!machine.Start(SimMachine::PortsOf(home), &error)) ...
//     machine.Robot().SetMotionTimeMs(100);

#include "SimAligner.h"
#include "SimCleaner.h"
#include "SimCylinderBus.h"
#include "SimLaserSource.h"
#include "SimRobot.h"
#include "SimVision.h"

#include <QString>

#include <map>
#include <memory>

class SimMachine
{
public:
    struct Ports
    {
        unsigned robot = 2;
        // Port of each cylinder, by cylinder number.
        unsigned cylinders[6] = {1, 1, 1, 1, 1, 1};
        unsigned laser = 1;
        quint16 vision = 0;
        quint16 aligner = 0;
        quint16 cleaner = 0;
    };

    // The ports of the program directory `home` (its "/config/" files), with
    // the same rules as the program: a serial number that is missing or 0
    // keeps the program's default, "cylinderPort0".."cylinderPort5" override
    // "cylinderPort".
    static Ports PortsOf(const QString &home);

    SimMachine();
    ~SimMachine();
    SimMachine(const SimMachine &) = delete;
    SimMachine &operator=(const SimMachine &) = delete;

    // Links the serial devices and starts listening; false with a reason
    // when any device could not be started.
    bool Start(const Ports &ports, QString *error);
    void Stop();

    const Ports &PortsInUse() const { return m_ports; }
    SimRobot &Robot() { return *m_robot; }
    // The bus that cylinder `number` (0..5) is on.
    SimCylinderBus &CylinderBus(int number);
    SimLaserSource &Laser() { return *m_laser; }
    SimVision &Vision() { return m_vision; }
    SimAligner &Aligner() { return m_aligner; }
    SimCleaner &Cleaner() { return m_cleaner; }

private:
    Ports m_ports;
    std::unique_ptr<SimRobot> m_robot;
    std::map<unsigned, std::unique_ptr<SimCylinderBus>> m_buses;
    std::unique_ptr<SimLaserSource> m_laser;
    SimVision m_vision;
    SimAligner m_aligner;
    SimCleaner m_cleaner;
};
