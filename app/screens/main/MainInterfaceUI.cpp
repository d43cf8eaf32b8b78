#include "MainInterfaceUI.h"
#include "ui_MainInterfaceUI.h"

#include "CassMappingManage.h"
#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "GlobalObjCenter.h"
#include "IniFile.h"
#include "MachineActionLock.h"
#include "ProgramDir.h"

#include "CMotorDriver.h"
#include "DriverLog.h"

#include <QDir>

#include <algorithm>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The remote-I/O analog outputs that the machine needs set before it works.
constexpr int16_t kInitAnalogOutputValue = 18000;
constexpr int kRobotBaud = 9600;
constexpr double kCylinderInitStroke = 0.0;

const std::vector<int> kHomingGroup1 = {AXIS_Z, AXIS_PUSH_PIN, AXIS_SAPARATE_Z};
const std::vector<int> kHomingGroup2 = {AXIS_X, AXIS_Y, AXIS_REGULAR, AXIS_SAPARATE_Y,
                                        AXIS_SAPARATE_PAPER_Z, AXIS_SAPARATE_GLASS_Z};

const TransformerExport::TransformerPos kCylinders[CYLINDER_COUNT] = {
    TransformerExport::ZazozarevPT, TransformerExport::SaparatePT, TransformerExport::LeftTop,
    TransformerExport::RightTop,    TransformerExport::LeftBottom, TransformerExport::RightBottom};

// Operator texts of the page.
const QString kTextCardFailed = QString::fromUtf8("轴初始化失败，请检测");
const QString kTextRobotFailed = QString::fromUtf8("JEL初始化失败，请检测");
const QString kTextHomingFailed = QString::fromUtf8("轴回原失败，请检测");
const QString kTextCylinderFailed = QString::fromUtf8("电缸初始化失败，请检测");
const QString kTextAskReinit = QString::fromUtf8("设备已经完成初始化，是否继续初始化？");
const QString kTextWaferInside = QString::fromUtf8("设备内部有料，请执行一键退回之后，再开始");
const QString kTextNotInitialised = QString::fromUtf8("请先完成初始化，再开始");
const QString kTextCassetteKind = QString::fromUtf8("料盒异常，请检测");
const QString kTextCassetteMap = QString::fromUtf8("料盒扫描失败或者扫描数据异常，请检查");
const QString kTextRecipe = QString::fromUtf8("Recipe未正常选择，请检测");
const QString kTextRunDisabled = QString::fromUtf8("自动运行已因工位失败停止，请重新启动软件后再开始");
const QString kTextNoWaferWaiting = QString::fromUtf8("料盒中没有待加工的晶圆");

void Log(const std::string &text)
{
    GlobalObjCenter::getInstance()->m_qtLoggerManage.AddLog(QtLoggerManage::LOG_INFO, text);
}

}  // namespace

class MainInterfaceUI::PageLink
{
public:
    explicit PageLink(MainInterfaceUI *page) : m_page(page) {}

    // Emits the page's alarm signal, queued to the GUI thread, unless the
    // page has been destroyed meanwhile.
    void SendAlarmTip(const QString &text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_page)
            emit m_page->signal_sendAlarmTip(text);
    }

    void Cut()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_page = nullptr;
    }

private:
    std::mutex m_mutex;
    MainInterfaceUI *m_page;
};

MainInterfaceUI::MainInterfaceUI(QWidget *parent, const CyclePeriods &periods)
    : QWidget(parent),
      ui(new Ui::MainInterfaceUI),
      m_runThreadManage(nullptr, periods),
      m_pageLink(std::make_shared<PageLink>(this))
{
    ui->setupUi(this);
    connect(ui->pushButton_initDevice, SIGNAL(clicked()), this, SLOT(slot_initDevice()));
    connect(ui->pushButton_startProcess, SIGNAL(clicked()), this, SLOT(slot_startProcess()));
    connect(this, SIGNAL(signal_sendAlarmTip(QString)), this, SLOT(slot_triggerAlarmTip(QString)));
    // A station that stops the automatic run is an alarm like a failed
    // initialisation: one box, on the GUI thread.
    connect(&m_runThreadManage, &RunThreadManage::signal_sendRunStopped, this, &MainInterfaceUI::signal_sendAlarmTip);
}

MainInterfaceUI::~MainInterfaceUI()
{
    // An initialisation still working keeps going on its own thread; from
    // now on its failure text goes nowhere.
    m_pageLink->Cut();
    delete ui;
}

QString MainInterfaceUI::LogDirectory()
{
    IniFile file(ProgramDir::FilePath(QStringLiteral("/config/log.ini")));
    file.BeginGroup(QStringLiteral("log"));
    QString dir = file.Text(QStringLiteral("logDir"));
    file.EndGroup();
    if (dir.isEmpty())
        dir = QStringLiteral("log");
    if (QDir::isRelativePath(dir))
        dir = ProgramDir::Path() + QLatin1Char('/') + dir;
    dir = QDir::cleanPath(dir);
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

void MainInterfaceUI::HandLogDirectory()
{
    const QString dir = LogDirectory();
    // The motion library drops every line into a directory that does not
    // exist; the logger would make it, but only for its own files.
    QDir().mkpath(dir);
    DriverLog::getInstance()->SetLogDir(dir.toStdString());
    GlobalObjCenter::getInstance()->m_qtLoggerManage.InitLogger(dir.toStdString());
}

void MainInterfaceUI::slot_initDevice()
{
    HandLogDirectory();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();

    // Two initialisations, or one during the cycle or a manual action, would
    // drive the same devices from two threads. While the run tip is closed
    // by hand a press can get here: it starts nothing, and says why.
    MachineActionHold hold = GlobalFuncCenter::getInstance()->TakeMachineAction();
    if (!hold)
        return;

    if (data->m_isDeviceInit && !GlobalFuncCenter::getInstance()->ShowConfirmBox(kTextAskReinit))
        return;

    m_mainAllRecipePPIDList.clear();
    data->m_readConfigFile.ReadAllRecipe();
    for (const RecipeAttr &recipe : data->m_readConfigFile.GetRecipeList())
        m_mainAllRecipePPIDList.append(recipe.PPID);
    hub->m_qtLoggerManage.AddLog(QtLoggerManage::LOG_DATA, "m_mainAllRecipePPIDList",
                                 m_mainAllRecipePPIDList);

    m_recipeModel.setStringList(m_mainAllRecipePPIDList);
    ui->comboBox->setModel(&m_recipeModel);
    ui->comboBox->setCurrentIndex(0);

    try {
        m_initDeviceThread = std::thread(&MainInterfaceUI::ThreadFunc_InitDevice, m_pageLink, std::move(hold));
        m_initDeviceThread.detach();
    } catch (const std::system_error &) {
        // No thread: nothing was started, and the interlock went back with
        // the arguments of the failed start.
    }
}

void MainInterfaceUI::ThreadFunc_InitDevice(std::shared_ptr<PageLink> page, MachineActionHold hold)
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    GlobalFuncCenter *tips = GlobalFuncCenter::getInstance();
    const ConfigValues config = data->m_readConfigFile.GetConfig();

    auto fail = [&](const QString &text) {
        tips->SendRunTip(RUN_TIP_END);
        // Devices that did not come up are not ready for a run, whatever an
        // earlier initialisation achieved.
        data->m_isDeviceInit = false;
        hold.Release();
        page->SendAlarmTip(text);
    };

    tips->SendRunTip(RUN_TIP_RUNNING);

    // The cylinders and the laser source each need a port of their own (the
    // cylinder driver keeps its port open); the ports come from the
    // configuration before any of them is opened.
    hub->HandSerialPorts(data->m_readConfigFile);
    const SerialPortAttr &ports = config.m_serialPorts;

    if (!hub->m_gugaoCardManage.InitGugaoCard(data->m_readConfigFile)) {
        fail(kTextCardFailed);
        return;
    }
    Log("ThreadFunc_InitDevice: InitGugaoCard isSuccess");

    CMotorDriver *driver = hub->m_gugaoCardManage.GetDriver();
    for (uint16_t channel : {ANALOG_CH_1, ANALOG_CH_2, ANALOG_CH_3})
        driver->WriteAO(IO_STATION_AO, static_cast<int16_t>(channel), kInitAnalogOutputValue);

    if (!hub->m_jelRobotExportManage.Initjel(ports.robotPort, kRobotBaud)) {
        fail(kTextRobotFailed);
        return;
    }
    Log("ThreadFunc_InitDevice: Initjel isSuccess");

    // The aligner is only needed for bare wafers; the machine goes on
    // without it, but the log says that it did not answer.
    if (hub->m_gaZManageExport.InitGaz(config.m_gazAttr.gazIP, config.m_gazAttr.gazPort))
        Log("ThreadFunc_InitDevice: InitGaz isSuccess");
    else
        Log("ThreadFunc_InitDevice: InitGaz is error");

    if (driver->allAxisHome(kHomingGroup1, true) != 0) {
        fail(kTextHomingFailed);
        return;
    }
    // The table vacuums hold whatever lies on the tables while their axes
    // home underneath.
    driver->WriteIO(IO_STATION, DO_PT_VACUUM, 1);
    driver->WriteIO(IO_STATION, DO_SAPARATE_PT_VACUUM, 1);
    const int homed = driver->allAxisHome(kHomingGroup2, true);
    driver->WriteIO(IO_STATION, DO_PT_VACUUM, 0);
    driver->WriteIO(IO_STATION, DO_SAPARATE_PT_VACUUM, 0);
    if (homed != 0) {
        fail(kTextHomingFailed);
        return;
    }
    Log("ThreadFunc_InitDevice: allAxisHome isSuccess");

    hub->m_transformerExport.InitDahuanTransformer();
    for (TransformerExport::TransformerPos cylinder : kCylinders) {
        if (!hub->m_transformerExport.TransformerAbsMove(cylinder, kCylinderInitStroke)) {
            fail(kTextCylinderFailed);
            return;
        }
    }
    Log("ThreadFunc_InitDevice: TransformerAbsMove isSuccess");

    hub->m_layserManager.InitLaser();
    QString visionIp = config.m_cameraAttr.IP;
    hub->m_xizanManage.SetIpAndPort(visionIp, config.m_cameraAttr.port);
    hub->m_cleanMachineExportManage.InitCleanMachine(config.m_cleanMachineAttr.cleanMachineIP,
                                                     config.m_cleanMachineAttr.cleanMachineport);

    data->m_isDeviceInit = true;
    Log("ThreadFunc_InitDevice: all isSuccess");
    tips->SendRunTip(RUN_TIP_END);
    hold.Release();
}

void MainInterfaceUI::slot_startProcess()
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    GlobalFuncCenter *tips = GlobalFuncCenter::getInstance();

    // Whether a start can be taken at all comes first: the workers of a
    // running cycle, or of one that a failed station stopped, may still read
    // the work list and the run's recipe, and a start after a failure would
    // be refused once everything had been rebuilt.
    const RunThreadManage::StartRefusal refusal = m_runThreadManage.CheckStart();
    if (refusal == RunThreadManage::StartRefusal::CycleRunning) {
        tips->ShowTipBox(RUN_TIP_RUNNING);
        return;
    }
    if (refusal == RunThreadManage::StartRefusal::RunDisabled) {
        tips->ShowTipBox(kTextRunDisabled);
        return;
    }
    if (hub->m_databaseManage.HasWaferInsideDevice()) {
        tips->ShowTipBox(kTextWaferInside);
        return;
    }
    // Another machine action (an initialisation whose run tip was closed,
    // a single step, a manual move) drives the devices this start reads.
    if (refusal == RunThreadManage::StartRefusal::MachineBusy) {
        tips->ShowTipBox(RUN_TIP_RUNNING);
        return;
    }
    if (!data->m_isDeviceInit) {
        tips->ShowTipBox(kTextNotInitialised);
        return;
    }

    CassMappingManage cassette;
    const int kind = cassette.GetWaferType();
    hub->m_qtLoggerManage.AddLog(QtLoggerManage::LOG_DATA, "cassStatus", std::to_string(kind));
    if (kind != WAFER_KIND_RING && kind != WAFER_KIND_BARE) {
        tips->ShowTipBox(kTextCassetteKind);
        return;
    }

    std::vector<char> map;
    const bool mapped = hub->m_jelRobotExportManage.MappingCass(POS_CASS_1, map);
    hub->m_qtLoggerManage.AddLog(QtLoggerManage::LOG_DATA, "MappingData", map);
    if (!mapped) {
        tips->ShowTipBox(kTextCassetteMap);
        return;
    }
    // A run with no wafer would never end and never give the machine back.
    if (std::find(map.begin(), map.end(), 1) == map.end()) {
        tips->ShowTipBox(kTextNoWaferWaiting);
        return;
    }

    {
        std::lock_guard<std::mutex> lock(data->m_waferListMutex);
        data->m_waferList.clear();
        for (size_t i = 0; i < map.size(); ++i) {
            if (map[i] == 1)
                data->m_waferList.push_back(
                    WaferAttr{static_cast<int32_t>(i + 1), POS_NOT_SET, kind, WAFER_STATE_WAIT});
        }
    }

    const QString ppid = ui->comboBox->currentText();
    if (ppid.size() < 2) {
        tips->ShowTipBox(kTextRecipe);
        return;
    }
    hub->m_qtLoggerManage.AddLog(QtLoggerManage::LOG_DATA, "curRecipePPID", ppid.toStdString());

    // A PPID offered at the last initialisation whose recipe has gone since
    // would run the wafers with whatever recipe the previous run had.
    bool found = false;
    for (const RecipeAttr &recipe : data->m_readConfigFile.GetRecipeList()) {
        if (recipe.PPID == ppid) {
            data->m_runRecipe = recipe;
            found = true;
        }
    }
    if (!found) {
        tips->ShowTipBox(kTextRecipe);
        return;
    }

    // Everything StartRun refuses was asked above, on this thread, and only
    // this thread takes the machine.
    m_runThreadManage.StartRun();
}

void MainInterfaceUI::slot_triggerAlarmTip(QString showContent)
{
    GlobalFuncCenter::getInstance()->ShowTipBox(showContent);
}
