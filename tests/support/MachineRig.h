// MachineRig: the whole simulated machine behind the device hub, for tests
// of the main program's process flow and screens (station commands, station
// managers, the cycle, the step pages, the main window).
//
// Building a rig:
//  1. makes a fresh program directory ($ZAZOZAREV_HOME, a TestHome) from the
//     sample sim/machine/home, with "/database/Zazozarev.db" made from the
//     shipped schema, and a private current directory (ScopedWorkDir), where
//     the laser library writes "cardLog.txt";
//  2. starts the simulators: SimRobot on the robot port, SimCylinderBus on the
//     cylinder port, SimLaserSource on the laser port (the ports of the
//     sample serial.ini: 2, 1 and 3, so the cylinders and the laser each have
//     their own), SimAligner, SimVision and SimCleaner on 127.0.0.1, whose
//     ports it writes into camera.ini, gaz.ini and cleanMachine.ini; registers
//     the simulated marking server (MarkingServerSim);
//  3. resets the simulated motion controller (gtssim) and loads
//     sim/machine/scenario.ini into it, then runs it Options::timeScale times
//     as fast as real time;
//  4. reads the configuration and the recipes into GlobalDataCenter, makes
//     the sample recipe "Sample" the single-step recipe and sets
//     m_isRunEnable;
//  5. with Options::initialise (the default) brings the hub's devices up as
//     the device initialisation does: the motion card opened through
//     GugaoCardManage::InitGugaoCard, the robot initialised on its port, the
//     aligner set up, the cylinders given their port and short pauses
//     (CylinderTest::shortTiming), the laser source given its port (and
//     started only with Options::startLaser), the vision system and the
//     cleaning machine given their addresses; homing of all nine axes only
//     with Options::home. This takes about 7 s, most of it the card's own
//     pauses and the robot's replies.
//     m_isDeviceInit is left alone unless Options::markInitialised.
//     Without Options::initialise the hub is left untouched, for a test that
//     presses the program's own initialisation button: the files already
//     lead every device to its simulator;
//  6. sends every line of the hub's logger to an in-memory record
//     (QtLoggerManage::SetSink) besides its files under "<home>/log", and
//     clears every simulator's record, so a test sees only its own traffic.
//
// The records: Robot().Commands(), Cylinders().Frames(), Laser().Commands(),
// Aligner()/Vision()/Cleaner().requests(), MarkingServerSim::Calls(),
// ch365sim::journal(), gtssim::Journal() / JournalOf(...), Log() and
// LogTexts() here; the machine's state through gtssim (inputs, outputs,
// axes) and the helpers below, the database through Sql().
//
// The hub, the data record and the motion card are process-wide, so one rig
// lives at a time. zz_add_gtest runs every test case in a process of its
// own, which gives every case a fresh machine. Rigs built one after another
// in one process (a QTest program) share the card opened by the first: a
// later rig does not reset the controller, it reloads the scenario's inputs
// on top, keeps axis positions, outputs, rules and faults as they were, and
// clears the journal. A program that shows widgets creates its QApplication
// before the first rig; without an application object the rig makes a
// QCoreApplication (the database and sqlite3 processes need one).
//
//     MachineRig rig;
//     ASSERT_TRUE(rig.Ready()) << rig.Problems();
//     RunActionCommand command;
//     command.m_commandType = CMD_CASS_TO_JEL;
//     ...
//     EXPECT_EQ(rig.Robot().Commands(), (std::vector<std::string>{"$1G4", "$1G11"}));
//     EXPECT_EQ(rig.LogTexts("INFO").back(), "ExecuteCommand: ... is success");
#ifndef MACHINERIG_H
#define MACHINERIG_H

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SimAligner;
class SimCleaner;
class SimCylinderBus;
class SimLaserSource;
class SimRobot;
class SimVision;
class TestHome;

class MachineRig
{
public:
    struct Options
    {
        // Motion and homing speed-up of the simulated controller.
        double timeScale = 20.0;
        // Bring the hub's devices up as the device initialisation does.
        bool initialise = true;
        // Also home all nine axes (in the initialisation's two groups).
        bool home = false;
        // Also start the laser source (its start-up commands take about 2 s).
        bool startLaser = false;
        // Set GlobalDataCenter::m_isDeviceInit once the devices are up.
        bool markInitialised = false;
    };

    // One line of the hub's logger.
    struct LogEntry
    {
        std::string type;  // "INFO", "WARN", "DATA" or "ERROR"
        std::string text;  // the entry without time stamp and type
    };

    MachineRig();
    explicit MachineRig(const Options &options);
    ~MachineRig();
    MachineRig(const MachineRig &) = delete;
    MachineRig &operator=(const MachineRig &) = delete;

    // True when every step of the set-up worked; Problems() says what did not.
    bool Ready() const;
    std::string Problems() const;

    QString Home() const;
    TestHome &HomeDir();
    // The current directory while the rig lives (the card log's directory).
    std::string WorkDir() const;
    QString DatabaseFile() const;

    SimRobot &Robot();
    SimCylinderBus &Cylinders();
    SimLaserSource &Laser();
    SimAligner &Aligner();
    SimVision &Vision();
    SimCleaner &Cleaner();
    int RobotPort() const;
    int CylinderPort() const;
    int LaserPort() const;

    // Every entry logged since the last clear, in order.
    std::vector<LogEntry> Log() const;
    // Their texts, only of one type when `type` is not empty.
    std::vector<std::string> LogTexts(const std::string &type = std::string()) const;
    bool HasLogText(const std::string &text) const;
    // Texts of the motion library's day log ("<home>/log/<day>.txt") since
    // the last clear, in order.
    std::vector<std::string> DriverLogTexts() const;
    void ClearLog();

    // Forgets every record: the simulators' requests and frames, the
    // marking server's calls (and any failure it was told to give), the
    // laser-enable card's and the motion controller's journals, and the log.
    void ClearRecords();

    // sqlite3 on the machine database; rows as "a|b|c" lines.
    QString Sql(const QString &sql) const;

    // Points of the remote-I/O station IO_STATION, as the plant gives them
    // (inputs) or as last written (outputs).
    static void SetDigitalInput(uint16_t bit, int value);
    static void SetAnalogInput(uint16_t channel, int value);
    static int DigitalInput(uint16_t bit);
    static int AnalogInput(uint16_t channel);
    static int DigitalOutput(uint16_t bit);
    // Planned position of an axis in mm (the sample axes have 1000 pulses per mm).
    static double AxisMm(int axis);
    static void SetAxisMm(int axis, double mm);
    static constexpr int kPulsesPerMm = 1000;

private:
    void Build(const Options &options);
    void Problem(const std::string &what);

    struct Parts;
    std::unique_ptr<Parts> d;
    mutable std::mutex m_logMutex;
    std::vector<LogEntry> m_log;
    // Entries of the motion library's day log that the last clear passed over.
    std::size_t m_driverLogSeen = 0;
    std::vector<std::string> m_problems;
};

#endif  // MACHINERIG_H
