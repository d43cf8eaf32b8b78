// The page's buttons against the simulated controller: what each press
// reaches of the kit, before and after the card is opened.
#include "GugaoUIFixture.h"

#include "GuiTestSupport.h"

#include "GlobalDefine.h"
#include "GlobalObjCenter.h"
#include "MachineActionLock.h"
#include "RunTipUI.h"
#include "gts_sim.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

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
// sees nothing, and the run tip still comes up and goes away again.
TEST_F(GugaoUITest, SoftLimitVetoStillShowsAndHidesTheTip)
{
    OpenCard();
    MakePage(std::chrono::milliseconds(300));
    struct Refused {
        const char *text;
        const char *button;
    };
    // X travels strictly between -4 and 400 mm; it stands at 0.
    const Refused refused[] = {{"400", "pushButton_xAbs"}, {"-4", "pushButton_xAbs"},
                               {"1000", "pushButton_xAbs"}, {"400", "pushButton_xRel"},
                               {"-4", "pushButton_xRel"}};
    for (const Refused &r : refused) {
        SCOPED_TRACE(std::string(r.button) + " " + r.text);
        Field("lineEdit")->setText(QString::fromLatin1(r.text));
        const int ends = m_tips.count(RUN_TIP_END);
        Button(r.button)->click();
        EXPECT_TRUE(guitest::WaitUntil([&] { return Tip()->isVisible(); }, 5000));
        EXPECT_EQ(Tip()->findChild<QLabel *>(QStringLiteral("label"))->text(), RUN_TIP_RUNNING);
        EXPECT_TRUE(guitest::WaitUntil(
            [&] { return !Tip()->isVisible() && m_tips.count(RUN_TIP_END) > ends && !MachineActionLock::IsHeld(); },
            5000));
    }
    StepBox("comboBox")->setCurrentIndex(StepBox("comboBox")->findText(QStringLiteral("10")));
    PressAndWait("pushButton_xLeft");
    EXPECT_TRUE(TargetsOf(AXIS_X).empty());
    EXPECT_DOUBLE_EQ(gtssim::Axis(AXIS_X).prfPos, 0.0);

    // Just inside goes.
    Field("lineEdit")->setText(QStringLiteral("399.5"));
    PressAndWait("pushButton_xAbs");
    EXPECT_EQ(TargetsOf(AXIS_X), std::vector<long long>{399500});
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
    MakePage(std::chrono::milliseconds(500));
    PutAxesAtStart();
    Field("lineEdit")->setText(QStringLiteral("50"));
    Field("lineEdit_2")->setText(QStringLiteral("60"));

    ASSERT_TRUE(MachineActionLock::TryTake());
    for (const char *name : {"pushButton_xAbs", "pushButton_xRel", "pushButton_xHome", "pushButton_xLeft",
                             "pushButton_saparateGlassZTop"})
        PressExpectingNothing(name);
    MachineActionLock::Release();

    ASSERT_TRUE(MachineActionLock::TryTakeForCycle());
    PressExpectingNothing("pushButton_yAbs");
    PressExpectingNothing("pushButton_front");
    MachineActionLock::ReleaseCycle();
    EXPECT_TRUE(gtssim::Journal().empty());

    // A manual move holds it too: a second press during the first starts
    // nothing, and the tip goes away with the first.
    Button("pushButton_xAbs")->click();
    ASSERT_TRUE(MachineActionLock::IsHeld());
    Button("pushButton_yAbs")->click();
    Button("pushButton_yHome")->click();
    ASSERT_TRUE(guitest::WaitUntil([&] { return !MachineActionLock::IsHeld() && !m_tips.isEmpty() && m_tips.last() == RUN_TIP_END; }));
    EXPECT_EQ(m_tips, (QStringList{RUN_TIP_RUNNING, RUN_TIP_END}));
    EXPECT_EQ(TargetsOf(AXIS_X), std::vector<long long>{50000});
    EXPECT_TRUE(TargetsOf(AXIS_Y).empty());
    EXPECT_TRUE(HomingMethodsOf(AXIS_Y).empty());

    PressAndWait("pushButton_yAbs");
    EXPECT_EQ(TargetsOf(AXIS_Y), std::vector<long long>{60000});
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
