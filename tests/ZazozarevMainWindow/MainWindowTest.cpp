// The main window end to end: the real window, its real buttons and the
// simulated machine in this process. Every case runs in a process of its own
// (CTest entry MainWindowTest.<case>), since the motion card and the device
// hub stay initialised for the rest of a process.
#include "CylinderTestSupport.h"
#include "GuiTestSupport.h"
#include "MachineRecords.h"
#include "MainWindowMachine.h"
#include "TestHome.h"

#include "GlobalDataCenter.h"
#include "GlobalFuncCenter.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"
#include "MainInterfaceUI.h"
#include "RunTipUI.h"
#include "Zazozarev.h"

#include "MarkingServerSim.h"
#include "SimAligner.h"
#include "SimCleaner.h"
#include "SimCylinderBus.h"
#include "SimLaserSource.h"
#include "SimRobot.h"
#include "SimVision.h"
#include "gts_sim.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QApplication>
#include <QTimer>
#include <QMessageBox>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(std::string)

namespace {

const char kCurrentPageStyle[] = "background-color: rgb(255, 242, 0);";
const char kOtherPageStyle[] = "background-color: rgb(168, 221, 255);";

const char *const kPageButtons[] = {"pushButton_mainInterface", "pushButton_recipeManage",
                                    "pushButton_OneStepDebug",  "pushButton_gugao",
                                    "pushButton_transformer",   "pushButton_paramConfig"};

// The six progress lines of a complete initialisation, in order.
const std::vector<std::string> kInitLines = {
    "ThreadFunc_InitDevice: InitGugaoCard isSuccess", "ThreadFunc_InitDevice: Initjel isSuccess",
    "ThreadFunc_InitDevice: InitGaz isSuccess",       "ThreadFunc_InitDevice: allAxisHome isSuccess",
    "ThreadFunc_InitDevice: TransformerAbsMove isSuccess", "ThreadFunc_InitDevice: all isSuccess"};

// The robot library's fixed cassette map: every slot but 2 and 21.
std::vector<int> MappedSlots()
{
    std::vector<int> mapped;
    for (int slot = 1; slot <= 25; ++slot) {
        if (slot != 2 && slot != 21)
            mapped.push_back(slot);
    }
    return mapped;
}

std::vector<std::string> Prefix(const std::vector<std::string> &lines, std::size_t count)
{
    return std::vector<std::string>(lines.begin(), lines.begin() + std::min(count, lines.size()));
}

// Lists compared as one text each, so that a failing comparison shows both.
QString Joined(const std::vector<std::string> &items)
{
    QStringList texts;
    for (const std::string &item : items)
        texts << QString::fromStdString(item);
    return texts.join(QStringLiteral(" | "));
}

QString Joined(const std::vector<QString> &items)
{
    return QStringList(items.begin(), items.end()).join(QStringLiteral(" | "));
}

QString Joined(const std::vector<std::vector<int>> &calls)
{
    QStringList texts;
    for (const std::vector<int> &call : calls) {
        QStringList numbers;
        for (int n : call)
            numbers << QString::number(n);
        texts << numbers.join(QLatin1Char(','));
    }
    return texts.join(QStringLiteral(" | "));
}

using machinerecords::ExecuteLine;
using machinerecords::Numbers;

// The controller calls of one function, in journal order, as argument lists.
std::vector<std::vector<int>> CallsOf(const std::string &function)
{
    std::vector<std::vector<int>> calls;
    for (const gtssim::JournalEntry &entry : gtssim::JournalOf(function))
        calls.push_back(Numbers(entry.args));
    return calls;
}

// Positions in the whole journal of the homing starts and the table-vacuum
// writes, as "home <axis>" and "do <bit>=<value>".
std::vector<std::string> HomingAndVacuum()
{
    std::vector<std::string> events;
    for (const gtssim::JournalEntry &entry : gtssim::Journal()) {
        const std::vector<int> n = entry.function == "GTN_StartEcatHoming" || entry.function == "GT_SetGLinkDoBit"
                                       ? Numbers(entry.args)
                                       : std::vector<int>();
        if (entry.function == "GTN_StartEcatHoming" && n.size() >= 2)
            events.push_back("home " + std::to_string(n[1]));
        if (entry.function == "GT_SetGLinkDoBit" && n.size() == 3 && n[0] == IO_STATION
            && (n[1] == DO_PT_VACUUM || n[1] == DO_SAPARATE_PT_VACUUM))
            events.push_back("do " + std::to_string(n[1]) + "=" + std::to_string(n[2]));
    }
    return events;
}

std::vector<std::string> Strings(const QList<QByteArray> &requests)
{
    std::vector<std::string> texts;
    for (const QByteArray &request : requests)
        texts.push_back(request.toStdString());
    return texts;
}

std::vector<WaferAttr> WorkList()
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    std::lock_guard<std::mutex> lock(data->m_waferListMutex);
    return data->m_waferList;
}

bool AllWafersDone()
{
    const std::vector<WaferAttr> list = WorkList();
    return !list.empty() && std::all_of(list.begin(), list.end(), [](const WaferAttr &w) {
        return w.runState == WAFER_STATE_DONE;
    });
}

int CountIf(const std::vector<std::string> &lines, const std::string &text)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

// What moves the machine: axis moves, outputs, robot lines, cylinder
// frames, laser commands and marking calls, counted.
struct Motion
{
    std::size_t axisMoves, outputs, robot, cylinders, laser, marking;
    bool operator==(const Motion &o) const
    {
        return axisMoves == o.axisMoves && outputs == o.outputs && robot == o.robot && cylinders == o.cylinders
            && laser == o.laser && marking == o.marking;
    }
};

Motion MotionNow(MachineRig &rig)
{
    return Motion{gtssim::CallCount("GTN_Update"), gtssim::CallCount("GT_SetGLinkDoBit"),
                  rig.Robot().Commands().size(), rig.Cylinders().Frames().size(), rig.Laser().Commands().size(),
                  MarkingServerSim::Calls().size()};
}

// Saves a picture of the next message box that comes up within timeoutMs.
void ScreenshotNextBox(const QString &name, int timeoutMs)
{
    auto *timer = new QTimer(qApp);
    QElapsedTimer *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box && box->isVisible())
            guitest::SaveScreenshot(box, name);
        if ((box && box->isVisible()) || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(10);
}

void PressStartAndExpectBox(MainWindowMachine &machine, const QString &text)
{
    auto box = guitest::AnswerNextBox(QStringLiteral("OK"));
    machine.Button("pushButton_startProcess")->click();
    QVERIFY(guitest::WaitUntil([&] { return box->answered; }));
    QCOMPARE(box->title, QString::fromUtf8("提示"));
    QCOMPARE(box->text, text);
}

}  // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void startUpState();
    void pageButtons();
    void startChecks();
    void fullInitialisation();
    void initialisationFails_data();
    void initialisationFails();
    void closeWhileInitialising();
    void wholeRun();
    void runStoppedByDeviceFailure();
};

void MainWindowTest::initTestCase()
{
    Q_INIT_RESOURCE(Zazozarev);
    // The machine works in a private current directory; screenshots go
    // where the other screen tests put theirs.
    if (qEnvironmentVariableIsEmpty("ZZ_SCREENSHOT_DIR"))
        qputenv("ZZ_SCREENSHOT_DIR", guitest::ScreenshotDir().toUtf8());
}

// Right after start the main page is shown, only its button has the
// current-page colour, nothing has touched a device and the recipe choice is
// empty.
void MainWindowTest::startUpState()
{
    MainWindowMachine machine;
    QVERIFY2(machine.Ready(), machine.Problems().c_str());
    Zazozarev &window = machine.Window();
    // As shown maximised on the screen of the run command's Xvfb.
    window.resize(1920, 1200);

    QCOMPARE(window.windowTitle(), QStringLiteral("Zazozarev"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("label_2"))->text(), QString::fromUtf8("全自动解键合"));
    QVERIFY(!window.findChild<QLabel *>(QStringLiteral("label"))->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(machine.Pages()->count(), 6);
    QCOMPARE(machine.Pages()->currentWidget(), static_cast<QWidget *>(machine.MainPage()));
    for (const char *name : kPageButtons) {
        QPushButton *button = machine.Button(name);
        QVERIFY2(button, name);
        QCOMPARE(button->size(), QSize(130, 50));
        QCOMPARE(button->styleSheet(), QString::fromLatin1(button == machine.Button("pushButton_mainInterface")
                                                                ? kCurrentPageStyle
                                                                : kOtherPageStyle));
    }
    QCOMPARE(machine.RecipeChoice()->count(), 0);
    QVERIFY(!GlobalDataCenter::getInstance()->m_isDeviceInit);
    QVERIFY(gtssim::Journal().empty());
    QVERIFY(machine.Rig().Robot().Commands().empty());
    QVERIFY(machine.Rig().Cylinders().Frames().empty());

    // Let the panels draw once before the picture is taken.
    QTest::qWait(300);
    QVERIFY(guitest::SaveScreenshot(&window, QStringLiteral("MainWindow")));
}

// Each page button shows its own page, highlights itself and refreshes what
// its page shows of the stored data.
void MainWindowTest::pageButtons()
{
    MainWindowMachine machine;
    QVERIFY2(machine.Ready(), machine.Problems().c_str());
    QStackedWidget *pages = machine.Pages();

    struct Row
    {
        const char *button;
        const char *pageClass;
    };
    const Row rows[] = {{"pushButton_recipeManage", "RecipeManageUI"}, {"pushButton_OneStepDebug", "OneStepDebugUI"},
                        {"pushButton_gugao", "GugaoUI"},               {"pushButton_transformer", "TransformerUI"},
                        {"pushButton_paramConfig", "ParamConfigUI"},   {"pushButton_mainInterface", "MainInterfaceUI"}};
    for (const Row &row : rows) {
        QPushButton *button = machine.Button(row.button);
        button->click();
        QCOMPARE(pages->currentWidget()->metaObject()->className(), row.pageClass);
        for (const char *name : kPageButtons)
            QCOMPARE(machine.Button(name)->styleSheet(),
                     QString::fromLatin1(machine.Button(name) == button ? kCurrentPageStyle : kOtherPageStyle));
    }

    // The recipe page rereads the recipe files on every press.
    QPushButton *recipes = machine.Button("pushButton_recipeManage");
    recipes->click();
    auto *table = pages->currentWidget()->findChild<QTableWidget *>();
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Sample"));
    machine.Rig().HomeDir().WriteFile(QStringLiteral("/recipe/Another.ini"),
                                      QString::fromLatin1(machine.Rig().HomeDir().ReadFile("/recipe/Sample.ini")));
    recipes->click();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("Another"));

    // The single-step page resets its labels and reads the cassette sensors
    // on its press: no card yet, so no wafer kind.
    machine.Button("pushButton_OneStepDebug")->click();
    QWidget *steps = pages->currentWidget();
    QCOMPARE(steps->findChild<QLabel *>(QStringLiteral("label"))->text(), QString::fromUtf8("当前料盒层：-1"));
    QCOMPARE(steps->findChild<QLabel *>(QStringLiteral("label_3"))->text(), QString::fromUtf8("当前晶圆类型："));
    QCOMPARE(GlobalDataCenter::getInstance()->m_curWaferType.load(), WAFER_KIND_MISMATCH);

    // The parameter page is filled from the configuration on its press.
    machine.Button("pushButton_paramConfig")->click();
    auto *axes = pages->currentWidget()->findChild<QComboBox *>(QStringLiteral("comboBox_2"));
    QVERIFY(axes);
    QCOMPARE(axes->count(), 9);

    // Pages are reached by their buttons only; none of the presses touched a
    // device beyond the single-step page's sensor read (no card yet).
    QVERIFY(machine.Rig().Robot().Commands().empty());
    QVERIFY(machine.Rig().Cylinders().Frames().empty());
}

// "开始运行" checks in its order, each failure with its box, and changes
// nothing but the work list.
void MainWindowTest::startChecks()
{
    MainWindowMachine machine;
    QVERIFY2(machine.Ready(), machine.Problems().c_str());
    MachineRig &rig = machine.Rig();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();

    // A wafer recorded inside the machine is reported before the missing
    // initialisation.
    rig.Sql(QStringLiteral("INSERT INTO WaferPos VALUES (5, 6, 1);"));
    PressStartAndExpectBox(machine, QString::fromUtf8("设备内部有料，请执行一键退回之后，再开始"));
    rig.Sql(QStringLiteral("DELETE FROM WaferPos;"));
    {
        // Another machine action (a single step, a manual move) drives the
        // devices: the start reads none of them.
        MachineActionHold step = MachineActionHold::TryTake();
        QVERIFY(step);
        PressStartAndExpectBox(machine, QString::fromUtf8("设备运行中，请等待"));
    }
    PressStartAndExpectBox(machine, QString::fromUtf8("请先完成初始化，再开始"));
    QVERIFY(!rig.HasLogText("cassStatus: 3") && rig.LogTexts("DATA").empty());

    // A recipe whose PPID is one character long comes first in the choice.
    rig.HomeDir().WriteFile(QStringLiteral("/recipe/A.ini"), QString::fromLatin1(rig.HomeDir().ReadFile("/recipe/Sample.ini")));
    QVERIFY(machine.Initialise());
    QCOMPARE(machine.RecipeChoice()->count(), 2);
    QCOMPARE(machine.RecipeChoice()->currentText(), QStringLiteral("A"));
    QVERIFY(rig.HasLogText("m_mainAllRecipePPIDList: [2] A, Sample"));

    // The two cassette sensor groups disagree: the robot is not asked.
    rig.ClearRecords();
    MachineRig::SetDigitalInput(DI_CASS_SENSOR_3, 0);
    PressStartAndExpectBox(machine, QString::fromUtf8("料盒异常，请检测"));
    QCOMPARE(Joined(rig.LogTexts("DATA")), QStringLiteral("cassStatus: 3"));
    MachineRig::SetDigitalInput(DI_CASS_SENSOR_3, 1);

    // A PPID shorter than two characters: the work list is built, nothing runs.
    rig.ClearRecords();
    PressStartAndExpectBox(machine, QString::fromUtf8("Recipe未正常选择，请检测"));
    QCOMPARE(Joined(rig.LogTexts("DATA")),
             QStringLiteral("cassStatus: 1 | MappingData: [25] 1 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 0 1 1 1 1"));
    std::vector<WaferAttr> expected;
    for (int slot : MappedSlots())
        expected.push_back(WaferAttr{slot, POS_NOT_SET, WAFER_KIND_BARE, WAFER_STATE_WAIT});
    auto sameList = [&expected] {
        const std::vector<WaferAttr> list = WorkList();
        return list.size() == expected.size()
            && std::equal(list.begin(), list.end(), expected.begin(), [](const WaferAttr &a, const WaferAttr &b) {
                   return a.slot == b.slot && a.waferPos == b.waferPos && a.cassType == b.cassType
                       && a.runState == b.runState;
               });
    };
    QVERIFY(sameList());

    // A PPID whose recipe file went away (and the list was reread by the
    // recipe page) is refused too, instead of running with an old recipe.
    machine.RecipeChoice()->setCurrentText(QStringLiteral("Sample"));
    QVERIFY(QFile::remove(rig.Home() + QStringLiteral("/recipe/Sample.ini")));
    machine.Button("pushButton_recipeManage")->click();
    machine.Button("pushButton_mainInterface")->click();
    rig.ClearRecords();
    PressStartAndExpectBox(machine, QString::fromUtf8("Recipe未正常选择，请检测"));
    QVERIFY(rig.HasLogText("curRecipePPID: Sample"));
    QVERIFY(data->m_runRecipe.PPID.isEmpty());
    // Built again from scratch: no slot twice.
    QVERIFY(sameList());
    QVERIFY(!MachineActionLock::IsHeld());
    QVERIFY(rig.Robot().Commands().empty());

    // Cancelling the repeated initialisation starts nothing and keeps the
    // choice; the logger has still been handed its directory.
    rig.ClearRecords();
    auto box = guitest::AnswerNextBox(QString::fromUtf8("取消"));
    machine.Button("pushButton_initDevice")->click();
    QVERIFY(guitest::WaitUntil([&] { return box->answered; }));
    QCOMPARE(box->text, QString::fromUtf8("设备已经完成初始化，是否继续初始化？"));
    QCOMPARE(box->buttons, (QStringList{QString::fromUtf8("确认"), QString::fromUtf8("取消")}));
    QTest::qWait(200);
    QVERIFY(!MachineActionLock::IsHeld());
    QVERIFY(rig.Robot().Commands().empty());
    QVERIFY(gtssim::Journal().empty());
    QCOMPARE(machine.RecipeChoice()->count(), 2);
    QCOMPARE(machine.RecipeChoice()->currentText(), QStringLiteral("Sample"));
}

// A complete initialisation: the traffic of every simulated device, the six
// progress lines, the flag, the run tip shown and hidden, no box, and the
// two logs in "<home>/log/".
void MainWindowTest::fullInitialisation()
{
    MainWindowMachine machine;
    QVERIFY2(machine.Ready(), machine.Problems().c_str());
    MachineRig &rig = machine.Rig();
    QVERIFY(!QDir(rig.Home() + QStringLiteral("/log")).exists() || QDir(rig.Home() + QStringLiteral("/log")).removeRecursively());

    QPushButton *init = machine.Button("pushButton_initDevice");
    init->click();
    QVERIFY(MachineActionLock::IsHeld());
    QVERIFY(guitest::WaitUntil([&] { return machine.RunTipShown(); }));
    // The run tip closed by its frame, a second press while the first
    // initialisation works starts nothing and says why.
    GlobalFuncCenter::getInstance()->RunTip()->close();
    auto busy = guitest::AnswerNextBox(QStringLiteral("OK"));
    init->click();
    QVERIFY(busy->answered);
    QCOMPARE(busy->text, RUN_TIP_RUNNING);
    auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 100000);
    QVERIFY(machine.WaitActionsEnded(120000));
    QVERIFY(guitest::WaitUntil([&] { return !machine.RunTipShown(); }));
    QTest::qWait(200);
    QVERIFY(!box->answered);
    QVERIFY(GlobalDataCenter::getInstance()->m_isDeviceInit);
    QCOMPARE(Joined(machine.TipsAndAlarms()), Joined(std::vector<QString>{RUN_TIP_RUNNING, RUN_TIP_END}));
    QCOMPARE(Joined(machine.InitLines()), Joined(kInitLines));

    // Motion card: opened once, three analog outputs, both homing groups in
    // order with the table vacuums on around the second.
    QCOMPARE(gtssim::CallCount("GTN_Open"), uint64_t(1));
    QCOMPARE(Joined(CallsOf("GT_SetGLinkAo")), Joined(std::vector<std::vector<int>>{{2, 0, 1, 18000}, {2, 1, 1, 18000}, {2, 2, 1, 18000}}));
    std::vector<std::string> events = HomingAndVacuum();
    QCOMPARE(events.size(), std::size_t(13));
    std::sort(events.begin(), events.begin() + 3);
    std::sort(events.begin() + 5, events.begin() + 11);
    QCOMPARE(Joined(events), Joined(std::vector<std::string>{"home 3", "home 5", "home 7", "do 1=1", "do 3=1", "home 1",
                                                             "home 2", "home 4", "home 6", "home 8", "home 9", "do 1=0",
                                                             "do 3=0"}));

    // Robot, aligner, cylinders, laser source.
    QCOMPARE(Joined(rig.Robot().Commands()), Joined(std::vector<std::string>{"$1RD", "$1G2", "$1G2"}));
    QCOMPARE(Strings(rig.Aligner().requests()).size(), std::size_t(3));
    const std::vector<CylinderTest::Bytes> frames = CylinderTest::framesOf(rig.Cylinders());
    QCOMPARE(CylinderTest::countOf(frames, CylinderTest::initialise()), 4L);
    QCOMPARE(CylinderTest::countOf(frames, CylinderTest::modbusMove(0)), 4L);
    QCOMPARE(CylinderTest::countOf(frames, CylinderTest::framedMove(0)), 2L);
    QCOMPARE(Joined(rig.Laser().Commands()), Joined(std::vector<std::string>{"GEXT:1", "G:1", "BEI:1", "ON"}));

    // The vision system and the cleaning machine were given their addresses.
    GlobalObjCenter *hub = GlobalObjCenter::getInstance();
    QVERIFY(!hub->m_xizanManage.GetXizanData(QStringLiteral("1")).isEmpty());
    QVERIFY(hub->m_cleanMachineExportManage.ExecuteCommand(CleanMachineExportManage::StartProcess));
    QCOMPARE(rig.Vision().requests().size(), 1);
    QCOMPARE(rig.Cleaner().requests().size(), 1);

    // Both logs in the program directory's "log/": the program's lines and
    // the motion library's position reports after homing.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString logDir = rig.Home() + QStringLiteral("/log/");
    QCOMPARE(MainInterfaceUI::LogDirectory(), logDir);
    QVERIFY(QFile(logDir + day + QStringLiteral(".log")).size() > 0);
    QFile driverLog(logDir + day + QStringLiteral(".txt"));
    QVERIFY(driverLog.open(QIODevice::ReadOnly));
    QVERIFY(driverLog.readAll().contains("logContent:Plan location after clear(GTN_ZeroPos)"));
}

void MainWindowTest::initialisationFails_data()
{
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<int>("lines");
    QTest::addRow("card") << QString::fromUtf8("轴初始化失败，请检测") << 0;
    QTest::addRow("robot") << QString::fromUtf8("JEL初始化失败，请检测") << 1;
    QTest::addRow("aligner") << QString() << 6;
    QTest::addRow("homing1") << QString::fromUtf8("轴回原失败，请检测") << 3;
    QTest::addRow("homing2") << QString::fromUtf8("轴回原失败，请检测") << 3;
    QTest::addRow("cylinder") << QString::fromUtf8("电缸初始化失败，请检测") << 4;
}

// A failure at each step: the run tip hidden before the page shows the
// step's text, the steps after it not run, the flag cleared.
void MainWindowTest::initialisationFails()
{
    QFETCH(QString, alarm);
    QFETCH(int, lines);
    const QString row = QString::fromLatin1(QTest::currentDataTag());

    MainWindowMachine machine;
    QVERIFY2(machine.Ready(), machine.Problems().c_str());
    MachineRig &rig = machine.Rig();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();

    gtssim::Fault fault;
    if (row == "card") {
        fault.function = "GTN_Open";
        gtssim::InjectFault(fault);
    } else if (row == "robot") {
        rig.Robot().SetErrorFor("$1G2");
    } else if (row == "aligner") {
        rig.Aligner().setMode(SimNetServer::Mode::Refuse);
    } else if (row == "homing1" || row == "homing2") {
        fault.function = "GTN_StartEcatHoming";
        fault.axis = row == "homing1" ? AXIS_SAPARATE_Z : AXIS_Y;
        gtssim::InjectFault(fault);
    } else if (row == "cylinder") {
        // The corner cylinders stand off 0 and do not move.
        rig.Cylinders().SetPosition(SimCylinderBus::Device::Modbus, 500);
        rig.Cylinders().SetStalled(SimCylinderBus::Device::Modbus, true);
    }

    // As after an earlier initialisation: a failing one must clear it.
    data->m_isDeviceInit = true;
    auto confirm = guitest::AnswerNextBox(QString::fromUtf8("确认"));
    auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 100000);
    machine.Button("pushButton_initDevice")->click();
    QVERIFY(confirm->answered);
    QVERIFY(machine.WaitActionsEnded(120000));
    if (alarm.isEmpty()) {
        QTest::qWait(300);
        QVERIFY(!box->answered);
        QVERIFY(data->m_isDeviceInit);
        QCOMPARE(Joined(machine.TipsAndAlarms()), Joined(std::vector<QString>{RUN_TIP_RUNNING, RUN_TIP_END}));
        std::vector<std::string> expected = kInitLines;
        expected[2] = "ThreadFunc_InitDevice: InitGaz is error";
        QCOMPARE(Joined(machine.InitLines()), Joined(expected));
        return;
    }
    QVERIFY2(guitest::WaitUntil([&] { return box->answered; }),
             qPrintable(Joined(machine.TipsAndAlarms()) + " / " + Joined(machine.InitLines())));
    QCOMPARE(box->title, QString::fromUtf8("提示"));
    QCOMPARE(box->text, alarm);
    QVERIFY(!machine.RunTipShown());
    QCOMPARE(Joined(machine.TipsAndAlarms()), Joined(std::vector<QString>{RUN_TIP_RUNNING, RUN_TIP_END, QStringLiteral("alarm: ") + alarm}));
    QVERIFY(!data->m_isDeviceInit);
    std::vector<std::string> expectedLines = Prefix(kInitLines, static_cast<std::size_t>(lines));
    QCOMPARE(Joined(machine.InitLines()), Joined(expectedLines));

    const std::vector<std::string> events = HomingAndVacuum();
    const std::vector<CylinderTest::Bytes> frames = CylinderTest::framesOf(rig.Cylinders());
    if (row == "card") {
        QVERIFY(gtssim::JournalOf("GT_SetGLinkAo").empty());
        QVERIFY(rig.Robot().Commands().empty());
        QVERIFY(events.empty());
        QVERIFY(frames.empty());
    } else if (row == "robot") {
        QCOMPARE(gtssim::JournalOf("GT_SetGLinkAo").size(), std::size_t(3));
        QVERIFY(events.empty());
        QVERIFY(rig.Aligner().requests().isEmpty());
    } else if (row == "homing1") {
        QVERIFY(std::find(events.begin(), events.end(), "do 1=1") == events.end());
        QVERIFY(std::find(events.begin(), events.end(), "home 1") == events.end());
    } else if (row == "homing2") {
        // The vacuums are on around the second group, off again after it.
        std::vector<std::string> vacuum;
        std::copy_if(events.begin(), events.end(), std::back_inserter(vacuum),
                     [](const std::string &e) { return e.rfind("do ", 0) == 0; });
        QCOMPARE(Joined(vacuum), Joined(std::vector<std::string>{"do 1=1", "do 3=1", "do 1=0", "do 3=0"}));
        QVERIFY(frames.empty());
    } else if (row == "cylinder") {
        // The two lifts went to 0; the first corner cylinder never arrived,
        // and no corner after it was sent anywhere.
        QCOMPARE(CylinderTest::countOf(frames, CylinderTest::framedMove(0)), 2L);
        QCOMPARE(CylinderTest::countOf(frames, CylinderTest::modbusMove(0)), 1L);
        QVERIFY(rig.Laser().Commands().empty());
    }
}

// Closing the window while an initialisation works: the window waits for it,
// its failure reaches no destroyed page, and nothing is left running.
void MainWindowTest::closeWhileInitialising()
{
    MainWindowMachine machine;
    QVERIFY2(machine.Ready(), machine.Problems().c_str());
    MachineRig &rig = machine.Rig();
    rig.Robot().SetMotionTimeMs(1500);
    gtssim::Fault fault;
    fault.function = "GTN_StartEcatHoming";
    gtssim::InjectFault(fault);

    machine.Button("pushButton_initDevice")->click();
    QVERIFY(rig.Robot().WaitForLines(1, 10000));
    QVERIFY(MachineActionLock::IsHeld());
    QElapsedTimer clock;
    clock.start();
    machine.DestroyWindow();
    QVERIFY(!MachineActionLock::IsHeld());
    QVERIFY(clock.elapsed() > 1000);
    // It failed at the first homing group, after the page had gone: the
    // run tip was hidden, no alarm was sent.
    QCOMPARE(Joined(machine.InitLines()), Joined(Prefix(kInitLines, 3)));
    QCOMPARE(Joined(machine.TipsAndAlarms()), Joined(std::vector<QString>{RUN_TIP_RUNNING, RUN_TIP_END}));
    QTest::qWait(200);
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget()->inherits("RunTipUI"));
}

// One whole automatic run of the fixed cassette map: every wafer taken out,
// marked, separated, cleaned and put back, in the simulators' records and the
// log.
void MainWindowTest::wholeRun()
{
    MainWindowMachine machine;
    QVERIFY2(machine.Ready(), machine.Problems().c_str());
    MachineRig &rig = machine.Rig();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    QVERIFY(machine.Initialise());
    QCOMPARE(machine.RecipeChoice()->currentText(), QStringLiteral("Sample"));
    rig.ClearRecords();

    QElapsedTimer clock;
    clock.start();
    machine.Button("pushButton_startProcess")->click();
    QVERIFY(data->m_isCycleRunning);
    QCOMPARE(data->m_runRecipe.PPID, QStringLiteral("Sample"));
    const std::vector<int> mapped = MappedSlots();
    QCOMPARE(WorkList().size(), mapped.size());

    QVERIFY(guitest::WaitUntil([] { return AllWafersDone() && !MachineActionLock::IsHeld(); }, 900000));
    qInfo("whole run of %d wafers: %lld ms", static_cast<int>(mapped.size()), static_cast<long long>(clock.elapsed()));
    QVERIFY(data->m_isRunEnable);
    QVERIFY(!data->m_isCycleRunning);

    // Each wafer went through every station and back into its slot.
    const std::vector<std::string> info = rig.LogTexts("INFO");
    QVERIFY(std::none_of(info.begin(), info.end(), [](const std::string &line) {
        return line.find(" is error") != std::string::npos;
    }));
    std::vector<std::string> returned;
    for (const std::string &line : info) {
        if (line.find(",m_commandType:23 ") != std::string::npos)
            returned.push_back(line);
    }
    std::vector<std::string> expectedReturns;
    for (int slot : mapped)
        expectedReturns.push_back(ExecuteLine(slot, WAFER_KIND_BARE, POS_CASS_3, 23, true));
    QCOMPARE(Joined(returned), Joined(expectedReturns));
    QCOMPARE(CountIf(info, "TakePaper is ok"), static_cast<int>(mapped.size()));

    // Robot: out of the cassette and back into it once per wafer.
    const std::vector<std::string> robot = rig.Robot().Commands();
    QCOMPARE(CountIf(robot, "$1G11"), static_cast<int>(2 * mapped.size()));
    QCOMPARE(CountIf(robot, "$1G16"), static_cast<int>(2 * mapped.size()));
    QCOMPARE(CountIf(robot, "$1G17"), static_cast<int>(2 * mapped.size()));
    QCOMPARE(CountIf(robot, "$1G18"), static_cast<int>(2 * mapped.size()));
    // One marking job, one alignment, one vision query and one cleaning
    // per wafer.
    const std::vector<int> marking = MarkingServerSim::Slots();
    QCOMPARE(static_cast<int>(std::count(marking.begin(), marking.end(), marking_scan::SLOT_DATA)),
             static_cast<int>(mapped.size()));
    QCOMPARE(rig.Vision().requests().size(), static_cast<int>(mapped.size()));
    QCOMPARE(rig.Cleaner().requests().size(), static_cast<int>(mapped.size()));
    QCOMPARE(rig.Sql(QStringLiteral("SELECT paperCount FROM PaperManage;")).trimmed(),
             QString::number(mapped.size()));
    QCOMPARE(rig.Sql(QStringLiteral("SELECT COUNT(*) FROM WaferPos;")).trimmed(), QStringLiteral("0"));
}

// A second start during a run is refused; a run stopped by a device failure:
// the failing station disables the run and tells the operator, the window
// is free again at once although the failed station left the robot marked
// busy, the interlock comes back, nothing moves afterwards, and a start is
// refused without touching a device, the work list or the run's recipe.
void MainWindowTest::runStoppedByDeviceFailure()
{
    // A robot check every 100 ms: a window waiting for the robot that the
    // failed station keeps busy would stand still for a minute.
    CyclePeriods periods = MainWindowMachine::ShortPeriods();
    periods.robotWait = std::chrono::milliseconds(100);
    MainWindowMachine machine(periods);
    QVERIFY2(machine.Ready(), machine.Problems().c_str());
    MachineRig &rig = machine.Rig();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    QVERIFY(machine.Initialise());
    rig.ClearRecords();

    machine.Button("pushButton_startProcess")->click();
    QVERIFY(data->m_isCycleRunning);
    QCOMPARE(data->m_runRecipe.PPID, QStringLiteral("Sample"));

    // A second start while the cycle runs is refused before the sensors,
    // the work list or the run's recipe are touched, and does not send the
    // operator to empty the machine.
    data->m_runRecipe.laserPower = 12.5;
    PressStartAndExpectBox(machine, RUN_TIP_RUNNING);
    QCOMPARE(CountIf(rig.LogTexts("DATA"), "cassStatus: 1"), 1);
    QCOMPARE(data->m_runRecipe.laserPower, 12.5);
    QCOMPARE(WorkList().size(), MappedSlots().size());

    // Once the first wafer is back in the cassette, the robot refuses the
    // cleaning table: the second wafer's way from separation to cleaning
    // fails while the run manager waits for the robot to let the third in.
    QVERIFY(guitest::WaitUntil([] {
        const std::vector<WaferAttr> list = WorkList();
        return !list.empty() && list.front().runState == WAFER_STATE_DONE;
    }, 120000));
    std::atomic<bool> watching{true};
    std::atomic<long long> disabledAtMs{-1};
    QElapsedTimer clock;
    clock.start();
    // Watched off the GUI thread, which may be inside a wait.
    std::thread watcher([&] {
        while (watching && data->m_isRunEnable)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!data->m_isRunEnable)
            disabledAtMs = clock.elapsed();
    });
    ScreenshotNextBox(QStringLiteral("MainWindow-runStopped"), 120000);
    auto stopped = guitest::AnswerNextBox(QStringLiteral("OK"), 120000);
    rig.Robot().SetErrorFor("$1G18");
    const bool disabled = guitest::WaitUntil([&] { return !data->m_isRunEnable; }, 120000);
    const long long freeAtMs = clock.elapsed();
    watching = false;
    watcher.join();
    QVERIFY(disabled);
    QVERIFY2(freeAtMs - disabledAtMs < 1000,
             qPrintable(QStringLiteral("window free %1 ms after the failure").arg(freeAtMs - disabledAtMs)));
    const QString text = QString::fromUtf8("自动运行已停止：剥离到清洗失败。请检查设备，手动取出机内晶圆后重新启动软件。");
    QVERIFY(guitest::WaitUntil([&] { return stopped->answered; }, 5000));
    QCOMPARE(stopped->title, QString::fromUtf8("提示"));
    QCOMPARE(stopped->text, text);
    // The window answers its page buttons.
    machine.Button("pushButton_gugao")->click();
    QCOMPARE(machine.Pages()->currentWidget()->metaObject()->className(), "GugaoUI");
    machine.Button("pushButton_mainInterface")->click();

    QVERIFY(machine.WaitActionsEnded(60000));
    QVERIFY(!data->m_isCycleRunning);
    QVERIFY(data->IsRobotBusy());
    QVERIFY(rig.HasLogText(text.toStdString()));

    const Motion settled = MotionNow(rig);
    QTest::qWait(3000);
    QCOMPARE(MotionNow(rig).axisMoves, settled.axisMoves);
    QVERIFY(MotionNow(rig) == settled);
    // One box and one log line for the one failure.
    const std::vector<QString> alarms = machine.TipsAndAlarms();
    QCOMPARE(static_cast<int>(std::count(alarms.begin(), alarms.end(), QStringLiteral("alarm: ") + text)), 1);
    QCOMPARE(CountIf(rig.LogTexts("INFO"), text.toStdString()), 1);

    const std::vector<WaferAttr> list = WorkList();
    QCOMPARE(list[0].runState, static_cast<int>(WAFER_STATE_DONE));
    QCOMPARE(list[1].runState, static_cast<int>(WAFER_STATE_SAPARATE_TO_CLEAN));
    QVERIFY(std::all_of(list.begin() + 3, list.end(), [](const WaferAttr &w) { return w.runState == WAFER_STATE_WAIT; }));
    QVERIFY(rig.HasLogText(ExecuteLine(list[1].slot, WAFER_KIND_BARE, POS_NOT_SET, 21, false)));

    // A start now says why it cannot run, reads no device and leaves the
    // work list and the run's recipe as the stopped run left them.
    rig.ClearRecords();
    const std::size_t journal = gtssim::Journal().size();
    PressStartAndExpectBox(machine, QString::fromUtf8("自动运行已因工位失败停止，请重新启动软件后再开始"));
    QCOMPARE(gtssim::Journal().size(), journal);
    QVERIFY(rig.Robot().Commands().empty());
    QVERIFY(rig.LogTexts("DATA").empty());
    QCOMPARE(data->m_runRecipe.laserPower, 12.5);
    const std::vector<WaferAttr> after = WorkList();
    QCOMPARE(after.size(), list.size());
    QVERIFY(std::equal(after.begin(), after.end(), list.begin(), [](const WaferAttr &a, const WaferAttr &b) {
        return a.slot == b.slot && a.runState == b.runState;
    }));
    QVERIFY(!MachineActionLock::IsHeld());
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
