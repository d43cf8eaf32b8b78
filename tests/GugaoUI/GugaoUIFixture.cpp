/*
 * Builds the world a page test runs in and gives the tests their ways to press buttons and read
 * back what reached the motion controller. SetUp must finish its steps in order: a private copy of
 * the sample configuration is altered, the simulator is reset, and then the configuration is
 * loaded. Tests call MakePage before using a widget, and OpenCard when motion is expected. Presses
 * are judged from two shared signals, the machine interlock and the run-tip texts collected in
 * m_tips, while motion is judged from the simulator's journal of calls.
 */
#include "GugaoUIFixture.h"

#include "GuiTestSupport.h"

#include "DriverLog.h"
#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"
#include "gts_sim.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>

#include <string>

// The pictures live in the screens library; a program that links it
// registers them itself, outside any namespace.
static void RegisterResources()
{
    Q_INIT_RESOURCE(Zazozarev);
}

// Before C++17 a static constexpr member needs this definition once it is bound to a reference, as
// copying it into MakePage's default argument does.
constexpr std::chrono::milliseconds GugaoUITest::kShortHold;

void GugaoUITest::SetUp()
{
    guitest::EnsureApplication();
    RegisterResources();

    m_home.CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
    // Every axis homes with a method of its own, so a homing shows which
    // axis record it took.
    QStringList lines = QString::fromUtf8(m_home.ReadFile(QStringLiteral("/config/axis.ini"))).split('\n');
    // Counts the homeModel lines from 1, so the first gets method 17 and the ninth 25.
    int axis = 0;
    for (QString &line : lines) {
        if (line.startsWith(QLatin1String("homeModel=")))
            line = QStringLiteral("homeModel=%1").arg(HomingMethodFor(++axis));
    }
    // With another number of axes the methods would no longer match HomingMethodFor, so the setup
    // stops here.
    ASSERT_EQ(axis, 9);
    m_home.WriteFile(QStringLiteral("/config/axis.ini"), lines.join('\n'));

    gtssim::Reset();
    gtssim::SetTimeScale(20.0);
    const QString logDir = m_home.Path() + QStringLiteral("/log");
    ASSERT_TRUE(QDir().mkpath(logDir));
    DriverLog::getInstance()->SetLogDir(logDir.toStdString());
    // Has to follow the rewrite of axis.ini, or the sample's own homing methods would be loaded.
    GlobalDataCenter::getInstance()->m_readConfigFile.ReadAllConfig();

    // The UI services belong to the GUI thread, as in the program.
    GlobalFuncCenter *center = GlobalFuncCenter::getInstance();
    // The receiver object as context makes workers' tips arrive queued on its thread, so the lists
    // need no lock. It also ends the connection with the fixture, while the centre lives on. Being
    // declared after the lists, it is destroyed before them.
    QObject::connect(center, &GlobalFuncCenter::signal_sendRunTip, &m_tipReceiver, [this](const QString &text) {
        m_tips << text;
        m_tipsAndBoxes << text;
    });
    QObject::connect(center, &GlobalFuncCenter::signal_sendTipBox, &m_tipReceiver,
                     [this](const QString &text) { m_tipsAndBoxes << QStringLiteral("box: ") + text; });
}

void GugaoUITest::TearDown()
{
    // A detached worker still running would outlive the case's checks.
    EXPECT_TRUE(guitest::WaitUntil([] { return !MachineActionLock::IsHeld(); }, 10000));
    // The page goes after the wait, so a worker still holding the interlock does not lose the page
    // under it.
    m_page.reset();
}

void GugaoUITest::MakePage(std::chrono::milliseconds tipHold)
{
    m_page = std::make_unique<GugaoUI>(nullptr, tipHold);
}

void GugaoUITest::OpenCard()
{
    ASSERT_TRUE(GlobalObjCenter::getInstance()->m_gugaoCardManage.InitGugaoCard(
        GlobalDataCenter::getInstance()->m_readConfigFile));
    // Drops the calls made while opening, so a test's journal begins with its own actions.
    gtssim::ClearJournal();
}

QPushButton *GugaoUITest::Button(const char *name) const
{
    auto *button = m_page->findChild<QPushButton *>(QString::fromLatin1(name));
    // EXPECT, because ASSERT needs a function returning void. The caller may therefore receive
    // null after the failure is recorded.
    EXPECT_NE(button, nullptr) << name;
    return button;
}

QLineEdit *GugaoUITest::Field(const char *name) const
{
    auto *field = m_page->findChild<QLineEdit *>(QString::fromLatin1(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

QComboBox *GugaoUITest::StepBox(const char *name) const
{
    auto *box = m_page->findChild<QComboBox *>(QString::fromLatin1(name));
    EXPECT_NE(box, nullptr) << name;
    return box;
}

RunTipUI *GugaoUITest::Tip() const
{
    return GlobalFuncCenter::getInstance()->RunTip();
}

void GugaoUITest::PressAndWait(const char *name)
{
    // m_tips grows through the whole test, so an "END" from an earlier press must be counted
    // before the click.
    const int ends = m_tips.count(RUN_TIP_END);
    QPushButton *button = Button(name);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_TRUE(MachineActionLock::IsHeld()) << name << " started no worker";
    // The two conditions are needed together: the interlock can be released while the queued "END"
    // is still on its way to this thread.
    EXPECT_TRUE(guitest::WaitUntil(
        [&] { return !MachineActionLock::IsHeld() && m_tips.count(RUN_TIP_END) > ends; }, 20000))
        << name;
}

void GugaoUITest::ClickExpectingNoWorker(const char *name)
{
    // Compared with the state before the click, not with false, because PressRefusedAsBusy comes
    // here with the interlock already held.
    const bool heldBefore = MachineActionLock::IsHeld();
    QPushButton *button = Button(name);
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(MachineActionLock::IsHeld(), heldBefore) << name;
}

void GugaoUITest::PressExpectingNothing(const char *name)
{
    const QStringList tipsBefore = m_tips;
    ClickExpectingNoWorker(name);
    // The condition is never met, so this just runs the event loop for 150 ms to let a late tip
    // arrive.
    guitest::WaitUntil([] { return false; }, 150);
    EXPECT_EQ(m_tips, tipsBefore) << name;
}

void GugaoUITest::PressRefusedAsBusy(const char *name)
{
    const QStringList tipsBefore = m_tips;
    // Must be armed before the click, which blocks inside the modal box until somebody answers it.
    const auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 5000);
    // The box is modal: the click returns once it has been answered.
    ClickExpectingNoWorker(name);
    EXPECT_TRUE(box->answered) << name;
    EXPECT_EQ(box->title, QStringLiteral("提示")) << name;
    EXPECT_EQ(box->text, RUN_TIP_RUNNING) << name;
    guitest::WaitUntil([] { return false; }, 50);
    EXPECT_EQ(m_tips, tipsBefore) << name;
}

namespace {

// What follows "core,axis," in every journalled call of the function for
// the axis, in order.
std::vector<std::string> ArgsAfterAxis(const std::string &function, int axis)
{
    // The comma after the axis keeps axis 1 from matching axis 12. For axis 3 the arguments
    // "1,3,5000" leave "5000".
    const std::string prefix = "1," + std::to_string(axis) + ",";
    std::vector<std::string> rest;
    for (const gtssim::JournalEntry &entry : gtssim::JournalOf(function)) {
        if (entry.args.rfind(prefix, 0) == 0)
            rest.push_back(entry.args.substr(prefix.size()));
    }
    return rest;
}

}  // namespace

std::vector<long long> GugaoUITest::TargetsOf(int axis)
{
    std::vector<long long> targets;
    for (const std::string &rest : ArgsAfterAxis("GTN_SetPos", axis))
        targets.push_back(std::stoll(rest));
    return targets;
}

std::vector<int> GugaoUITest::HomingMethodsOf(int axis)
{
    // The method is the first argument after the axis.
    std::vector<int> methods;
    // stoi stops at the first comma, so the arguments after the method need no splitting.
    for (const std::string &rest : ArgsAfterAxis("GTN_SetEcatHomingPrm", axis))
        methods.push_back(std::stoi(rest));
    return methods;
}
