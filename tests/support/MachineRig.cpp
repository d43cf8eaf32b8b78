/*
 * Builds the simulated machine in one pass through Build and then gives tests access to its parts
 * and records. Build goes from files to configuration, simulators, logs, motion controller and
 * devices, because each stage uses what the earlier ones made: ports come from the copied files,
 * and the simulators' network ports are written back before the devices connect. A step that fails
 * adds to a problem list instead of throwing, and the later steps still run. Log lines arrive
 * through a sink into a list guarded by a mutex, while the motion library's day log is read back
 * from its files.
 */
#include "MachineRig.h"

#include "CoreApplication.h"
#include "CylinderShortTiming.h"
#include "DriverDayLog.h"
#include "ScopedWorkDir.h"
#include "SqliteTool.h"
#include "TestHome.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalObjCenter.h"

#include "CMotorDriver.h"
#include "DriverLog.h"
#include "MarkingServerSim.h"
#include "SimAligner.h"
#include "SimCleaner.h"
#include "SimCylinderBus.h"
#include "SimLaserSource.h"
#include "SimRobot.h"
#include "SimVision.h"
#include "ch365_sim.h"
#include "gts_sim.h"

#include <QDir>

#include <algorithm>

namespace {

constexpr int kRobotBaud = 9600;
// What the device initialisation writes to the three analog outputs.
constexpr int16_t kAnalogOutputValue = 18000;
const char kSampleRecipe[] = "Sample";

// Names one point of the remote-I/O station for gtssim. The station is fixed here, so the input
// and output helpers below pass only the kind and the index.
gtssim::Point IoPoint(gtssim::PointKind kind, uint16_t index)
{
    gtssim::Point point;
    point.kind = kind;
    point.station = IO_STATION;
    point.index = index;
    return point;
}

}  // namespace

struct MachineRig::Parts
{
    // Declared so that the simulators end first, then the current directory
    // is given back, then the program directory is removed.
    TestHome home;
    ScopedWorkDir workDir;
    int robotPort = 0;
    int cylinderPort = 0;
    int laserPort = 0;
    // The three serial simulators are pointers because their port numbers are known only after the
    // configuration has been read, which happens after Parts is constructed.
    std::unique_ptr<SimRobot> robot;
    std::unique_ptr<SimCylinderBus> cylinders;
    std::unique_ptr<SimLaserSource> laser;
    SimAligner aligner;
    SimVision vision;
    SimCleaner cleaner;
};

MachineRig::MachineRig() : MachineRig(Options()) {}

MachineRig::MachineRig(const Options &options)
{
    testsupport::EnsureCoreApplication();
    // Parts must exist before Build runs, since Home() and DatabaseFile() read through d.
    d.reset(new Parts);
    Build(options);
}

MachineRig::~MachineRig()
{
    // The sink captures this and appends to m_log. It is taken out in the destructor body, before
    // the members are destroyed, so a later log line cannot reach a dead rig.
    GlobalObjCenter::getInstance()->m_qtLoggerManage.SetSink(nullptr);
}

// Collects instead of throwing, so the constructor finishes and a test can print all the noted
// failures at once.
void MachineRig::Problem(const std::string &what)
{
    m_problems.push_back(what);
}

bool MachineRig::Ready() const
{
    return m_problems.empty();
}

std::string MachineRig::Problems() const
{
    std::string text;
    // Joins the entries with "; ", so "homing failed" and "aligner not set up" give "homing
    // failed; aligner not set up".
    for (const std::string &p : m_problems)
        text += (text.empty() ? "" : "; ") + p;
    return text;
}

void MachineRig::Build(const Options &options)
{
    // Program directory and database.
    d->home.CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
    // The path is empty when the directory could not be made and also when it could not be made
    // current.
    if (d->workDir.Path().empty())
        Problem("no private current directory");
    // SQLite creates a missing database file but not its folder, so the folder has to be there
    // before the schema is run.
    QDir().mkpath(Home() + QStringLiteral("/database"));
    QDir().mkpath(Home() + QStringLiteral("/log"));
    const sqlitetool::Result schema = sqlitetool::Run(DatabaseFile(), sqlitetool::SchemaSql());
    if (!schema.Ok())
        Problem("database not made: " + schema.errors.toStdString());

    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    ReadConfigFile &config = data->m_readConfigFile;
    config.ReadAllConfig();
    const SerialPortAttr ports = config.GetConfig().m_serialPorts;
    d->robotPort = ports.robotPort;
    d->cylinderPort = ports.cylinderPort;
    d->laserPort = ports.laserPort;

    // Simulators.
    d->robot.reset(new SimRobot(static_cast<unsigned>(d->robotPort)));
    d->cylinders.reset(new SimCylinderBus(static_cast<unsigned>(d->cylinderPort)));
    d->laser.reset(new SimLaserSource(static_cast<unsigned>(d->laserPort)));
    if (!d->robot->IsValid() || !d->cylinders->IsValid() || !d->laser->IsValid())
        Problem("a serial simulator has no pseudo-terminal");
    // The initialisation's state polls are short; the simulated cylinders
    // finish theirs at once.
    d->cylinders->SetInitDuration(0);
    // The || stops at the first simulator that does not start, so the ones after it are not tried
    // and one problem stands for all three.
    if (!d->aligner.start() || !d->vision.start() || !d->cleaner.start())
        Problem("a network simulator could not listen");
    // The aligner client counts only what arrives after it has read the
    // acknowledgement as the report; on a loaded machine a report 1 ms
    // behind the acknowledgement is read together with it and missed.
    d->aligner.setInfDelay(50);

    ConfigValues values = config.GetConfig();
    // The camera record starts from the values read, so its other fields survive the write; the
    // aligner and cleaning machine records are built new from address and port.
    CameraAttr camera = values.m_cameraAttr;
    camera.IP = SimNetServer::host();
    camera.port = d->vision.port();
    config.WriteCameraAttr(camera);
    GazAttr gaz;
    gaz.gazIP = SimNetServer::host();
    gaz.gazPort = d->aligner.port();
    config.WriteGaz(gaz);
    CleanMachineAttr clean;
    clean.cleanMachineIP = SimNetServer::host();
    clean.cleanMachineport = d->cleaner.port();
    config.WriteCleanMachine(clean);
    // Read again so that values holds the simulators' addresses; the device set-up below connects
    // with them.
    values = config.GetConfig();

    config.ReadAllRecipe();
    bool haveSample = false;
    for (const RecipeAttr &recipe : config.GetRecipeList()) {
        // There is no break, so if several recipes carry this name the last one in the list
        // becomes current.
        if (recipe.PPID == QLatin1String(kSampleRecipe)) {
            data->SetCurRecipe(recipe);
            haveSample = true;
        }
    }
    if (!haveSample)
        Problem("sample recipe not found");
    data->m_isRunEnable = true;

    if (MarkingServerSim::Register() != S_OK)
        Problem("marking server not registered");

    // Logs.
    const std::string logDir = (Home() + QStringLiteral("/log")).toStdString();
    // DriverLogTexts and ClearLog read the motion library's day log back from this same folder.
    DriverLog::getInstance()->SetLogDir(logDir);
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    hub->m_qtLoggerManage.InitLogger(logDir);
    // Splits a line at " [" and the following "] ". In "12:00:01 [INFO] started" open is 8 and
    // close is 14, so the type is the 4 characters from 10, "INFO", and the text starts at 16. A
    // line without both marks is kept whole with an empty type.
    hub->m_qtLoggerManage.SetSink([this](const std::string &line) {
        LogEntry entry;
        const std::size_t open = line.find(" [");
        const std::size_t close = open == std::string::npos ? open : line.find("] ", open);
        if (close == std::string::npos) {
            entry.text = line;
        } else {
            entry.type = line.substr(open + 2, close - open - 2);
            entry.text = line.substr(close + 2);
        }
        // Taken only for the append; the splitting above works on locals.
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log.push_back(entry);
    });

    // Motion controller.
    std::string error;
    if (!hub->m_gugaoCardManage.IsCardOpened())
        gtssim::Reset();
    if (!gtssim::LoadScenario(ZZ_MACHINE_SCENARIO, &error))
        Problem("scenario: " + error);
    gtssim::SetTimeScale(options.timeScale);
    gtssim::SetEcatReadyAfter(1);

    if (options.initialise) {
        if (!hub->m_gugaoCardManage.InitGugaoCard(config)) {
            Problem("motion card did not open");
        } else {
            // The driver is fetched only after the card has opened, and the analog outputs are
            // written before any homing.
            CMotorDriver *driver = hub->m_gugaoCardManage.GetDriver();
            for (uint16_t channel : {ANALOG_CH_1, ANALOG_CH_2, ANALOG_CH_3})
                driver->WriteAO(IO_STATION_AO, static_cast<int16_t>(channel), kAnalogOutputValue);
            if (options.home) {
                // The two groups home one after the other: the || starts the second only when the
                // first returned 0, and a failure of either gives the same problem.
                if (driver->allAxisHome({AXIS_Z, AXIS_PUSH_PIN, AXIS_SAPARATE_Z}, true) != 0
                    || driver->allAxisHome({AXIS_X, AXIS_Y, AXIS_REGULAR, AXIS_SAPARATE_Y, AXIS_SAPARATE_PAPER_Z,
                                            AXIS_SAPARATE_GLASS_Z},
                                           true)
                        != 0)
                    Problem("homing failed");
            }
        }
        if (!hub->m_jelRobotExportManage.Initjel(d->robotPort, kRobotBaud))
            Problem("robot did not initialise");
        if (!hub->m_gaZManageExport.InitGaz(values.m_gazAttr.gazIP, values.m_gazAttr.gazPort))
            Problem("aligner not set up");
        // Port and pauses go in before the initialisation, which already talks to the cylinders.
        hub->m_transformerExport.SetCommPort(d->cylinderPort);
        hub->m_transformerExport.SetTiming(CylinderTest::shortTiming());
        if (!hub->m_transformerExport.InitDahuanTransformer())
            Problem("cylinders did not initialise");
        // Set even when the laser is not started here, so a test can start it itself later.
        hub->m_layserManager.SetPortNumber(d->laserPort);
        if (options.startLaser)
            hub->m_layserManager.InitLaser();
        QString visionIp = values.m_cameraAttr.IP;
        hub->m_xizanManage.SetIpAndPort(visionIp, values.m_cameraAttr.port);
        hub->m_cleanMachineExportManage.InitCleanMachine(values.m_cleanMachineAttr.cleanMachineIP,
                                                         values.m_cleanMachineAttr.cleanMachineport);
        // Does not depend on the steps above having worked; Ready() tells that.
        if (options.markInitialised)
            data->m_isDeviceInit = true;
    }
    ClearRecords();
}

QString MachineRig::Home() const
{
    return d->home.Path();
}

TestHome &MachineRig::HomeDir()
{
    return d->home;
}

std::string MachineRig::WorkDir() const
{
    return d->workDir.Path();
}

QString MachineRig::DatabaseFile() const
{
    return Home() + QStringLiteral("/database/Zazozarev.db");
}

SimRobot &MachineRig::Robot()
{
    return *d->robot;
}

SimCylinderBus &MachineRig::Cylinders()
{
    return *d->cylinders;
}

SimLaserSource &MachineRig::Laser()
{
    return *d->laser;
}

SimAligner &MachineRig::Aligner()
{
    return d->aligner;
}

SimVision &MachineRig::Vision()
{
    return d->vision;
}

SimCleaner &MachineRig::Cleaner()
{
    return d->cleaner;
}

int MachineRig::RobotPort() const
{
    return d->robotPort;
}

int MachineRig::CylinderPort() const
{
    return d->cylinderPort;
}

int MachineRig::LaserPort() const
{
    return d->laserPort;
}

std::vector<MachineRig::LogEntry> MachineRig::Log() const
{
    // Returns a copy made under the lock, so callers can walk it while new lines keep arriving.
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
}

std::vector<std::string> MachineRig::LogTexts(const std::string &type) const
{
    std::vector<std::string> texts;
    // Goes through Log() and takes no lock itself: std::mutex is not recursive, so holding
    // m_logMutex around this call would deadlock.
    for (const LogEntry &entry : Log()) {
        if (type.empty() || entry.type == type)
            texts.push_back(entry.text);
    }
    return texts;
}

bool MachineRig::HasLogText(const std::string &text) const
{
    for (const LogEntry &entry : Log()) {
        if (entry.text == text)
            return true;
    }
    return false;
}

std::vector<std::string> MachineRig::DriverLogTexts() const
{
    std::vector<std::string> texts = driverdaylog::Texts((Home() + QStringLiteral("/log")).toStdString());
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Drops the lines already counted by ClearLog: with 12 seen and 15 in the files, the last 3
    // remain. The min keeps the range valid when the files hold fewer lines than were counted.
    texts.erase(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(std::min(m_driverLogSeen, texts.size())));
    return texts;
}

void MachineRig::ClearLog()
{
    // The day log's files are left as they are; only the number of lines to skip is remembered.
    // They are read before the lock is taken, so the sink does not wait for file access.
    const std::size_t driverLines = driverdaylog::Texts((Home() + QStringLiteral("/log")).toStdString()).size();
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_driverLogSeen = driverLines;
    m_log.clear();
}

void MachineRig::ClearRecords()
{
    d->robot->ClearLines();
    d->cylinders->ClearRecord();
    d->laser->ClearCommands();
    d->aligner.clearRecords();
    d->vision.clearRecords();
    d->cleaner.clearRecords();
    MarkingServerSim::Reset();
    ch365sim::clearJournal();
    gtssim::ClearJournal();
    // Comes last, so lines logged while the other records were being cleared go too.
    ClearLog();
}

QString MachineRig::Sql(const QString &sql) const
{
    // Runs apart from the program's own connection, so it sees only what that connection has
    // committed. Only the printed output is returned, without the error text.
    return sqlitetool::Run(DatabaseFile(), sql).output;
}

void MachineRig::SetDigitalInput(uint16_t bit, int value)
{
    gtssim::SetPoint(IoPoint(gtssim::PointKind::DigitalInput, bit), value);
}

void MachineRig::SetAnalogInput(uint16_t channel, int value)
{
    gtssim::SetPoint(IoPoint(gtssim::PointKind::AnalogInput, channel), value);
}

int MachineRig::DigitalInput(uint16_t bit)
{
    return gtssim::GetPoint(IoPoint(gtssim::PointKind::DigitalInput, bit));
}

int MachineRig::AnalogInput(uint16_t channel)
{
    return gtssim::GetPoint(IoPoint(gtssim::PointKind::AnalogInput, channel));
}

int MachineRig::DigitalOutput(uint16_t bit)
{
    return gtssim::GetPoint(IoPoint(gtssim::PointKind::DigitalOutput, bit));
}

double MachineRig::AxisMm(int axis)
{
    // Pulses to millimetres: a planned position of 20000 pulses reads as 20 mm, and SetAxisMm with
    // 12.5 sets 12500 pulses.
    return gtssim::Axis(axis).prfPos / kPulsesPerMm;
}

void MachineRig::SetAxisMm(int axis, double mm)
{
    gtssim::SetAxisPosition(axis, mm * kPulsesPerMm);
}
