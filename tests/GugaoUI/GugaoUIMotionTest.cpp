// The page's buttons against the simulated controller: what each press
// reaches of the kit, before and after the card is opened.
#include "GugaoUIFixture.h"

#include "GuiTestSupport.h"

#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"
#include "RunTipUI.h"
#include "gts_sim.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

struct AxisRow {
    int axis;
    const char *field;
    const char *abs;
    const char *rel;
    const char *home;
};

const AxisRow kAxisRows[] = {
    {AXIS_X, "lineEdit", "pushButton_xAbs", "pushButton_xRel", "pushButton_xHome"},
    {AXIS_Y, "lineEdit_2", "pushButton_yAbs", "pushButton_yRel", "pushButton_yHome"},
    {AXIS_Z, "lineEdit_3", "pushButton_zAbs", "pushButton_zRel", "pushButton_zHome"},
    {AXIS_REGULAR, "lineEdit_7", "pushButton_regularAbs", "pushButton_regularRel", "pushButton_regularHome"},
    {AXIS_PUSH_PIN, "lineEdit_17", "pushButton_pushPinAbs", "pushButton_pushPinRel", "pushButton_pushPinHome"},
    {AXIS_SAPARATE_Y, "lineEdit_8", "pushButton_SaparateYAbs", "pushButton_SaparateYRel", "pushButton_SaparateYHome"},
    {AXIS_SAPARATE_Z, "lineEdit_9", "pushButton_SaparateZAbs", "pushButton_SaparateZRel", "pushButton_SaparateZHome"},
    {AXIS_SAPARATE_PAPER_Z, "lineEdit_10", "pushButton_paperZAbs", "pushButton_paperZRel", "pushButton_paperZHome"},
    {AXIS_SAPARATE_GLASS_Z, "lineEdit_11", "pushButton_glassZAbs", "pushButton_glassZRel", "pushButton_glassZHome"},
};

struct JogCase {
    const char *button;
    int axis;
    double sign;
    const char *stepBox;
};

const JogCase kJogs[] = {
    {"pushButton_xLeft", AXIS_X, -1, "comboBox"},
    {"pushButton_xRight", AXIS_X, +1, "comboBox"},
    {"pushButton_yBehind", AXIS_Y, -1, "comboBox"},
    {"pushButton_yPrev", AXIS_Y, +1, "comboBox"},
    {"pushButton_zDown", AXIS_Z, -1, "comboBox_2"},
    {"pushButton_zTop", AXIS_Z, +1, "comboBox_2"},
    {"pushButton_tight", AXIS_REGULAR, -1, "comboBox_11"},
    {"pushButton_loose", AXIS_REGULAR, +1, "comboBox_11"},
    // The push pin's "front" is its minus direction, unlike the Y axes'.
    {"pushButton_front", AXIS_PUSH_PIN, -1, "comboBox_12"},
    {"pushButton_back", AXIS_PUSH_PIN, +1, "comboBox_12"},
    {"pushButton_saparateYbehind", AXIS_SAPARATE_Y, -1, "comboBox_7"},
    {"pushButton_saparateYPrev", AXIS_SAPARATE_Y, +1, "comboBox_7"},
    {"pushButton_saparateZDown", AXIS_SAPARATE_Z, -1, "comboBox_8"},
    {"pushButton_saparateZTop", AXIS_SAPARATE_Z, +1, "comboBox_8"},
    {"pushButton_saparatePaperZDown", AXIS_SAPARATE_PAPER_Z, -1, "comboBox_9"},
    {"pushButton_saparatePaperZTop", AXIS_SAPARATE_PAPER_Z, +1, "comboBox_9"},
    {"pushButton_saparateGlassZDown", AXIS_SAPARATE_GLASS_Z, -1, "comboBox_10"},
    {"pushButton_saparateGlassZTop", AXIS_SAPARATE_GLASS_Z, +1, "comboBox_10"},
};

// Every axis well inside its soft limits, in whole millimetres, so every
// step of the tables below stays inside and lands on a whole pulse.
constexpr double kStartMm[10] = {0, 200, 200, 30, 100, 100, 200, 30, 150, 30};
constexpr int kPulsesPerMm = 1000;

const gtssim::Point kTableValve{gtssim::PointKind::DigitalOutput, IO_STATION, DO_PT_VACUUM};

void PutAxesAtStart()
{
    for (int axis = AXIS_X; axis <= AXIS_SAPARATE_GLASS_Z; ++axis)
        gtssim::SetAxisPosition(axis, kStartMm[axis] * kPulsesPerMm);
}

long long Last(const std::vector<long long> &values)
{
    return values.empty() ? -1 : values.back();
}

}  // namespace

TEST_F(GugaoUITest, AxisButtonsMoveAndHomeTheirOwnAxis)
{
    OpenCard();
    MakePage();
    for (const AxisRow &row : kAxisRows) {
        SCOPED_TRACE(row.abs);
        const double target = 20.5 + row.axis;
        Field(row.field)->setText(QString::number(target));
        PressAndWait(row.abs);
        ASSERT_EQ(TargetsOf(row.axis).size(), 1u);
        EXPECT_EQ(TargetsOf(row.axis).back(), static_cast<long long>(target * kPulsesPerMm));
        EXPECT_DOUBLE_EQ(gtssim::Axis(row.axis).prfPos, target * kPulsesPerMm);

        Field(row.field)->setText(QStringLiteral("-2.25"));
        PressAndWait(row.rel);
        ASSERT_EQ(TargetsOf(row.axis).size(), 2u);
        EXPECT_EQ(TargetsOf(row.axis).back(), static_cast<long long>((target - 2.25) * kPulsesPerMm));

        PressAndWait(row.home);
        EXPECT_EQ(HomingMethodsOf(row.axis), std::vector<int>{HomingMethodFor(row.axis)});
        EXPECT_EQ(TargetsOf(row.axis).size(), 2u) << "homing moves through the drive";
    }
    // No press moved an axis of another row.
    for (int axis = 10; axis <= gtssim::kAxisCount; ++axis)
        EXPECT_TRUE(TargetsOf(axis).empty()) << axis;
    // Each worker showed the tip once and hid it once.
    EXPECT_EQ(m_tips.count(RUN_TIP_RUNNING), 27);
    EXPECT_EQ(m_tips.count(RUN_TIP_END), 27);
    for (int i = 0; i < m_tips.size(); ++i)
        EXPECT_EQ(m_tips[i], i % 2 == 0 ? RUN_TIP_RUNNING : RUN_TIP_END) << i;
    EXPECT_FALSE(Tip()->isVisible());
}

TEST_F(GugaoUITest, JogButtonsMoveByTheirStepBoxWithTheirSign)
{
    OpenCard();
    MakePage();
    PutAxesAtStart();
    // Each box a step of its own, so a jog shows which box it read.
    const std::pair<const char *, const char *> steps[] = {
        {"comboBox", "10"},   {"comboBox_2", "1"},   {"comboBox_11", "10"},  {"comboBox_12", "1"},
        {"comboBox_7", "100"}, {"comboBox_8", "10"}, {"comboBox_9", "100"}, {"comboBox_10", "10"}};
    for (const auto &s : steps) {
        QComboBox *box = StepBox(s.first);
        box->setCurrentIndex(box->findText(QString::fromLatin1(s.second)));
        ASSERT_EQ(box->currentText(), QString::fromLatin1(s.second));
    }
    for (const JogCase &jog : kJogs) {
        SCOPED_TRACE(jog.button);
        const double step = StepBox(jog.stepBox)->currentText().toDouble();
        const double before = gtssim::Axis(jog.axis).prfPos;
        const size_t moves = TargetsOf(jog.axis).size();
        PressAndWait(jog.button);
        ASSERT_EQ(TargetsOf(jog.axis).size(), moves + 1);
        EXPECT_EQ(Last(TargetsOf(jog.axis)), static_cast<long long>(before + jog.sign * step * kPulsesPerMm));
    }
    EXPECT_EQ(m_tips.count(RUN_TIP_END), 18);
}

TEST_F(GugaoUITest, XAndYJogShareOneStepBoxWhichStartsAtOneMillimetre)
{
    OpenCard();
    MakePage();
    PutAxesAtStart();
    PressAndWait("pushButton_xRight");
    PressAndWait("pushButton_yBehind");
    EXPECT_EQ(Last(TargetsOf(AXIS_X)), 201 * kPulsesPerMm);
    EXPECT_EQ(Last(TargetsOf(AXIS_Y)), 199 * kPulsesPerMm);

    StepBox("comboBox")->setCurrentIndex(StepBox("comboBox")->findText(QStringLiteral("10")));
    PressAndWait("pushButton_xLeft");
    PressAndWait("pushButton_yPrev");
    PressAndWait("pushButton_zTop");
    EXPECT_EQ(Last(TargetsOf(AXIS_X)), 191 * kPulsesPerMm);
    EXPECT_EQ(Last(TargetsOf(AXIS_Y)), 209 * kPulsesPerMm);
    // Z has its own box, still at 1.
    EXPECT_EQ(Last(TargetsOf(AXIS_Z)), 31 * kPulsesPerMm);
}

// A target on or beyond a soft limit is the facade's to refuse: the card
// sees nothing, the run tip still comes up and goes away again, and then one
// box names the axis, as axis.ini names it, and the limits that refused it.
TEST_F(GugaoUITest, SoftLimitVetoShowsTheTipThenABoxNamingTheAxisAndItsLimits)
{
    OpenCard();
    MakePage(std::chrono::milliseconds(300));
    const QString x = QStringLiteral("axisX目标位置超出软限位(-4mm ~ 400mm)");
    struct Refused {
        const char *field;
        const char *text;
        const char *button;
        QString box;
    };
    // X travels strictly between -4 and 400 mm, Z between -1 and 59; both
    // stand at 0.
    const Refused refused[] = {{"lineEdit", "400", "pushButton_xAbs", x},
                               {"lineEdit", "-4", "pushButton_xAbs", x},
                               {"lineEdit", "1000", "pushButton_xAbs", x},
                               {"lineEdit", "400", "pushButton_xRel", x},
                               {"lineEdit", "-4", "pushButton_xRel", x},
                               {"lineEdit_3", "59", "pushButton_zAbs",
                                QStringLiteral("axisZ目标位置超出软限位(-1mm ~ 59mm)")}};
    for (const Refused &r : refused) {
        SCOPED_TRACE(std::string(r.button) + " " + r.text);
        Field(r.field)->setText(QString::fromLatin1(r.text));
        m_tipsAndBoxes.clear();
        const auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 5000);
        Button(r.button)->click();
        EXPECT_TRUE(guitest::WaitUntil([&] { return Tip()->isVisible(); }, 5000));
        EXPECT_EQ(Tip()->findChild<QLabel *>(QStringLiteral("label"))->text(), RUN_TIP_RUNNING);
        EXPECT_TRUE(guitest::WaitUntil([&] { return box->answered && !MachineActionLock::IsHeld(); }, 5000));
        EXPECT_EQ(box->title, QStringLiteral("提示"));
        EXPECT_EQ(box->text, r.box);
        // The box comes once the tip has gone.
        EXPECT_EQ(m_tipsAndBoxes, (QStringList{RUN_TIP_RUNNING, RUN_TIP_END, QStringLiteral("box: ") + r.box}));
        EXPECT_FALSE(Tip()->isVisible());
    }
    StepBox("comboBox")->setCurrentIndex(StepBox("comboBox")->findText(QStringLiteral("10")));
    {
        // The box pictured, for a look, and then closed.
        QString text;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            look.stop();
            text = box->text();
            EXPECT_TRUE(guitest::SaveScreenshot(box, QStringLiteral("GugaoUI_softLimitBox")));
            box->accept();
        });
        look.start(10);
        PressAndWait("pushButton_xLeft");
        EXPECT_TRUE(guitest::WaitUntil([&] { return !look.isActive(); }, 5000));
        EXPECT_EQ(text, x);
    }
    EXPECT_TRUE(TargetsOf(AXIS_X).empty());
    EXPECT_TRUE(TargetsOf(AXIS_Z).empty());
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_X).prfPos, 0.0);

    // Just inside goes, and no box follows; neither does one after a
    // homing.
    m_tipsAndBoxes.clear();
    Field("lineEdit")->setText(QStringLiteral("399.5"));
    PressAndWait("pushButton_xAbs");
    EXPECT_EQ(TargetsOf(AXIS_X), std::vector<long long>{399500});
    PressAndWait("pushButton_xHome");
    guitest::WaitUntil([] { return false; }, 200);
    EXPECT_EQ(m_tipsAndBoxes, (QStringList{RUN_TIP_RUNNING, RUN_TIP_END, RUN_TIP_RUNNING, RUN_TIP_END}));
    EXPECT_FALSE(Tip()->isVisible());
}

// D8: a field that holds no number starts nothing; homing needs no value.
TEST_F(GugaoUITest, FieldWithoutANumberStartsNoMove)
{
    OpenCard();
    MakePage();
    const char *texts[] = {"", "   ", "abc", "12abc", "1,5", "nan", "inf", "-inf", "1e400"};
    for (const AxisRow &row : kAxisRows) {
        for (const char *text : texts) {
            SCOPED_TRACE(std::string(row.field) + " \"" + text + "\"");
            Field(row.field)->setText(QString::fromLatin1(text));
            ClickExpectingNoWorker(row.abs);
            ClickExpectingNoWorker(row.rel);
        }
    }
    guitest::WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(gtssim::JournalOf("GTN_SetPos").empty());
    EXPECT_TRUE(m_tips.isEmpty());

    Field("lineEdit_9")->setText(QStringLiteral("abc"));
    PressAndWait("pushButton_SaparateZHome");
    EXPECT_EQ(HomingMethodsOf(AXIS_SAPARATE_Z), std::vector<int>{HomingMethodFor(AXIS_SAPARATE_Z)});

    // A number with blanks around it is still that number.
    Field("lineEdit")->setText(QStringLiteral(" 7.5 "));
    PressAndWait("pushButton_xAbs");
    EXPECT_EQ(TargetsOf(AXIS_X), std::vector<long long>{7500});
}

// D4: while another machine action or the cycle holds the interlock, a
// press starts nothing; once it is free the same press moves.
TEST_F(GugaoUITest, PressWhileTheInterlockIsHeldStartsNothing)
{
    OpenCard();
    // Long enough for the boxes of the presses made while the first move
    // still holds the machine.
    MakePage(std::chrono::milliseconds(2000));
    PutAxesAtStart();
    Field("lineEdit")->setText(QStringLiteral("50"));
    Field("lineEdit_2")->setText(QStringLiteral("60"));

    ASSERT_TRUE(MachineActionLock::TryTake());
    for (const char *name : {"pushButton_xAbs", "pushButton_xRel", "pushButton_xHome", "pushButton_xLeft",
                             "pushButton_saparateGlassZTop"})
        PressRefusedAsBusy(name);
    MachineActionLock::Release();

    ASSERT_TRUE(MachineActionLock::TryTakeForCycle());
    PressRefusedAsBusy("pushButton_yAbs");
    PressRefusedAsBusy("pushButton_front");
    MachineActionLock::ReleaseCycle();
    EXPECT_TRUE(gtssim::Journal().empty());

    // A manual move holds it too: a second press during the first starts
    // nothing, and the tip goes away with the first.
    Button("pushButton_xAbs")->click();
    ASSERT_TRUE(MachineActionLock::IsHeld());
    // The boxes come up over the tip.
    ASSERT_TRUE(guitest::WaitUntil([&] { return Tip()->isVisible(); }, 5000));
    for (const char *name : {"pushButton_yAbs", "pushButton_yHome"}) {
        const auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 5000);
        Button(name)->click();
        EXPECT_TRUE(box->answered) << name;
        EXPECT_EQ(box->text, RUN_TIP_RUNNING) << name;
    }
    ASSERT_TRUE(guitest::WaitUntil([&] { return !MachineActionLock::IsHeld() && !m_tips.isEmpty() && m_tips.last() == RUN_TIP_END; }));
    EXPECT_EQ(m_tips, (QStringList{RUN_TIP_RUNNING, RUN_TIP_END}));
    EXPECT_EQ(TargetsOf(AXIS_X), std::vector<long long>{50000});
    EXPECT_TRUE(TargetsOf(AXIS_Y).empty());
    EXPECT_TRUE(HomingMethodsOf(AXIS_Y).empty());

    PressAndWait("pushButton_yAbs");
    EXPECT_EQ(TargetsOf(AXIS_Y), std::vector<long long>{60000});
}

// Every axis, jog and home button that the interlock refuses says why
// in a box on the GUI thread and reaches nothing of the card, whichever
// action holds the machine.
TEST_F(GugaoUITest, EveryRefusedPressSaysTheMachineIsBusyAndReachesNothing)
{
    OpenCard();
    MakePage();
    PutAxesAtStart();
    for (const AxisRow &row : kAxisRows)
        Field(row.field)->setText(QStringLiteral("5"));
    std::vector<const char *> buttons;
    for (const AxisRow &row : kAxisRows)
        buttons.insert(buttons.end(), {row.abs, row.rel, row.home});
    for (const JogCase &jog : kJogs)
        buttons.push_back(jog.button);
    ASSERT_EQ(buttons.size(), 45u);

    struct Holder {
        const char *what;
        std::function<bool()> take;
        std::function<void()> release;
    };
    const Holder holders[] = {
        {"another action", [] { return MachineActionLock::TryTake(); }, [] { MachineActionLock::Release(); }},
        {"the cycle", [] { return MachineActionLock::TryTakeForCycle(); }, [] { MachineActionLock::ReleaseCycle(); }},
    };
    gtssim::ClearJournal();
    for (const Holder &holder : holders) {
        SCOPED_TRACE(holder.what);
        ASSERT_TRUE(holder.take());
        for (const char *name : buttons)
            PressRefusedAsBusy(name);
        holder.release();
    }
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_TRUE(m_tips.isEmpty());

    // Free again, a press goes through to the card.
    PressAndWait("pushButton_glassZAbs");
    EXPECT_EQ(TargetsOf(AXIS_SAPARATE_GLASS_Z), std::vector<long long>{5000});
}

TEST_F(GugaoUITest, AirValveButtonsWriteTheTableOutputOnceOpened)
{
    OpenCard();
    MakePage();
    const QString kWrite1 = QStringLiteral("%1,%2,1").arg(IO_STATION).arg(DO_PT_VACUUM);
    const QString kWrite0 = QStringLiteral("%1,%2,0").arg(IO_STATION).arg(DO_PT_VACUUM);

    Button("pushButton_PtOpenFas")->click();
    EXPECT_EQ(gtssim::GetPoint(kTableValve), 1);
    Button("pushButton_PtOpenFas")->click();
    Button("pushButton_PtCloseFas")->click();
    EXPECT_EQ(gtssim::GetPoint(kTableValve), 0);

    // Written on the GUI thread, in press order; the kit journal folds the
    // repeated write into one entry.
    std::vector<std::pair<std::string, uint64_t>> writes;
    for (const gtssim::JournalEntry &e : gtssim::JournalOf("GT_SetGLinkDoBit"))
        writes.emplace_back(e.args, e.repeat);
    const std::vector<std::pair<std::string, uint64_t>> expected = {
        {kWrite1.toStdString(), 2}, {kWrite0.toStdString(), 1}};
    EXPECT_EQ(writes, expected);
    // No worker, no tip.
    EXPECT_FALSE(MachineActionLock::IsHeld());
    guitest::WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(m_tips.isEmpty());
}

// Before the first initialisation there is no driver: the valve buttons
// write nothing and the moves are refused by the facade, while the tip
// still shows for about a second.
TEST_F(GugaoUITest, BeforeInitialisationNothingReachesTheCard)
{
    // The page as the main window builds it, holding the tip its full second.
    m_page = std::make_unique<GugaoUI>();
    ASSERT_EQ(GlobalObjCenter::getInstance()->m_gugaoCardManage.GetDriver(), nullptr);
    Button("pushButton_PtOpenFas")->click();
    Button("pushButton_PtCloseFas")->click();
    guitest::WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(m_tips.isEmpty());

    Field("lineEdit")->setText(QStringLiteral("5"));
    QElapsedTimer clock;
    clock.start();
    PressAndWait("pushButton_xAbs");
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_LT(clock.elapsed(), 5000);

    MakePage();
    Field("lineEdit")->setText(QStringLiteral("1"));
    for (const char *name : {"pushButton_xRel", "pushButton_zHome", "pushButton_front", "pushButton_saparateYPrev"})
        PressAndWait(name);
    EXPECT_EQ(m_tips.count(RUN_TIP_RUNNING), 5);
    EXPECT_EQ(m_tips.count(RUN_TIP_END), 5);
    EXPECT_FALSE(Tip()->isVisible());
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_FALSE(gtssim::Controller().open);
}
