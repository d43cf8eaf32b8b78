// The single-step page and its cassette-mapping page against the simulated
// machine: navigation, the status labels, the refresh the main window calls,
// the recipe choice, the cassette scan and the layer choice. Each case runs
// in a process of its own (zz_add_gtest), with a fresh machine.
#include "StepScreensTestSupport.h"

#include "MachineRig.h"
#include "TestHome.h"

#include "CassMappingUI.h"
#include "CassToPtUI.h"
#include "CleanToCassUI.h"
#include "CleanUI.h"
#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "MachineActionLock.h"
#include "OneReturnWafer.h"
#include "OneStepDebugUI.h"
#include "PtToSaparateUI.h"
#include "PtWorkUI.h"
#include "RecipeAttr.h"
#include "SaparateToClean.h"
#include "SaparateWorkUI.h"

#include "GuiTestSupport.h"
#include "gts_sim.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace steptest;

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const std::vector<const char *> kNavigation = {
    "pushButton_cassMapping", "pushButton_cassToPt", "pushButton_PtWork", "pushButton_PtToSaparate",
    "pushButton_saparateWork", "pushButton_saparateToClean", "pushButton_CleanWork", "pushButton_CleanToCass"};

const char kChosenLayer[] = "QPushButton { background-color: rgb(200, 0, 0);}";
const char kLayer[] = "QPushButton { background-color: rgb(168, 221, 255);}";

QString Text(QWidget *page, const char *label)
{
    auto *widget = page->findChild<QLabel *>(QString::fromLatin1(label));
    EXPECT_TRUE(widget) << label;
    return widget ? widget->text() : QString();
}

QWidget *Shown(OneStepDebugUI &page)
{
    return page.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentWidget();
}

QPushButton *Layer(QWidget *page, int slot)
{
    return page->findChild<QPushButton *>(QStringLiteral("pushButton_%1").arg(slot));
}

// Slots whose layer button is enabled, from 1.
std::vector<int> EnabledLayers(QWidget *page)
{
    std::vector<int> found;
    for (int slot = 1; slot <= CASS_SLOT_COUNT; ++slot) {
        if (Layer(page, slot)->isEnabled())
            found.push_back(slot);
    }
    return found;
}

// The chosen layer in red, every other layer button light blue; 0: none red.
bool OnlyLayerMarked(QWidget *page, int chosen)
{
    for (int slot = 1; slot <= CASS_SLOT_COUNT; ++slot) {
        if (Layer(page, slot)->styleSheet() != QString::fromLatin1(slot == chosen ? kChosenLayer : kLayer))
            return false;
    }
    return true;
}

std::vector<int> AllBut(std::initializer_list<int> empty)
{
    std::vector<int> found;
    for (int slot = 1; slot <= CASS_SLOT_COUNT; ++slot) {
        if (std::find(empty.begin(), empty.end(), slot) == empty.end())
            found.push_back(slot);
    }
    return found;
}

// The two groups of five cassette sensors: the ring pair and the bare trio
// of each group on or off.
void SetCassetteSensors(bool ringA, bool bareA, bool ringB, bool bareB)
{
    const uint16_t groupA = DI_CASS_SENSOR_1;
    const uint16_t groupB = DI_CASS_SENSOR_6;
    for (uint16_t i = 0; i < 5; ++i) {
        MachineRig::SetDigitalInput(groupA + i, i < 2 ? ringA : bareA);
        MachineRig::SetDigitalInput(groupB + i, i < 2 ? ringB : bareB);
    }
}

QString RecipeFile(double laserPower)
{
    return QStringLiteral("[camera]\ncameraModuleID=7\n[laser]\nlaserPower=%1\n[saparate]\nglassThickness=0.5\n")
        .arg(laserPower);
}

using SingleStepPage = MachineTest;

}  // namespace

TEST_F(SingleStepPage, AFreshPageShowsTheCassettePageAndReadsNoFileAndNoDevice)
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    rig->HomeDir().WriteFile(QStringLiteral("/recipe/Alpha.ini"), RecipeFile(10));
    data->m_curCassLayer = 9;
    data->m_curWaferType = WAFER_KIND_RING;
    rig->ClearRecords();

    OneStepDebugUI page;
    EXPECT_TRUE(qobject_cast<CassMappingUI *>(Shown(page)));
    EXPECT_TRUE(OnlyHighlighted(&page, kNavigation, "pushButton_cassMapping"));
    EXPECT_EQ(Style(&page, "pushButton_oneReturnWafer"), QStringLiteral("background-color: rgb(173, 173, 86);"));
    EXPECT_EQ(Text(&page, "label_4"), QStringLiteral("Cur recipe: None"));
    EXPECT_EQ(Text(&page, "label_3"), S("当前晶圆类型：NONE"));
    EXPECT_EQ(Text(&page, "label"), S("当前料盒层：1"));
    EXPECT_EQ(Text(&page, "label_2"), S("当前晶圆位置：手臂上"));
    for (const char *name : {"label_4", "label_3", "label", "label_2"}) {
        auto *label = page.findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_EQ(label->styleSheet(), QStringLiteral("color: rgb(255, 93, 65);\nborder: 1px solid black;")) << name;
        EXPECT_EQ(label->font().pointSize(), QByteArray(name) == "label_4" ? 23 : 14) << name;
        EXPECT_TRUE(label->font().bold()) << name;
    }
    EXPECT_EQ(page.findChild<QLabel *>(QStringLiteral("label_4"))->alignment(), Qt::AlignCenter);
    // The two designer pages, then the nine step pages in order.
    auto *stack = page.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    ASSERT_EQ(stack->count(), 11);
    EXPECT_EQ(stack->widget(0)->objectName(), QStringLiteral("page"));
    EXPECT_EQ(stack->widget(1)->objectName(), QStringLiteral("page_2"));
    const QStringList pages = {"CassMappingUI", "CassToPtUI", "PtWorkUI", "PtToSaparateUI", "SaparateWorkUI",
                               "SaparateToClean", "CleanUI", "CleanToCassUI", "OneReturnWafer"};
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_EQ(QString::fromLatin1(stack->widget(i + 2)->metaObject()->className()), pages[i]);

    // Nothing was read: not the recipe files, not the single-step values,
    // not the cassette sensors.
    EXPECT_EQ(data->m_readConfigFile.GetRecipeList().size(), 1u);
    EXPECT_EQ(data->m_curCassLayer, 9);
    EXPECT_EQ(data->m_curWaferType, WAFER_KIND_RING);
    EXPECT_EQ(TrafficOf(*rig), "");
    EXPECT_TRUE(gtssim::Journal().empty());
    auto *combo = page.findChild<QComboBox *>(QStringLiteral("comboBox"));
    EXPECT_EQ(combo->count(), 0);
}

TEST_F(SingleStepPage, NavigationButtonsShowTheirPagesAndMoveTheHighlight)
{
    OneStepDebugUI page;
    page.InitOneStepDebug();
    const QString layerLabel = Text(&page, "label");
    const QString kindLabel = Text(&page, "label_3");
    struct Row {
        const char *button;
        const char *page;
    };
    const std::vector<Row> rows = {
        {"pushButton_cassToPt", "CassToPtUI"},          {"pushButton_PtWork", "PtWorkUI"},
        {"pushButton_PtToSaparate", "PtToSaparateUI"},  {"pushButton_saparateWork", "SaparateWorkUI"},
        {"pushButton_saparateToClean", "SaparateToClean"}, {"pushButton_CleanWork", "CleanUI"},
        {"pushButton_CleanToCass", "CleanToCassUI"},    {"pushButton_cassMapping", "CassMappingUI"},
    };
    auto *stack = page.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.button);
        rig->ClearRecords();
        EXPECT_TRUE(PressAndWait(Button(stack->parentWidget(), row.button)).isEmpty());
        EXPECT_EQ(QString::fromLatin1(Shown(page)->metaObject()->className()), QString::fromLatin1(row.page));
        EXPECT_TRUE(OnlyHighlighted(&page, kNavigation, row.button));
        // Switching pages refreshes nothing.
        EXPECT_EQ(Text(&page, "label"), layerLabel);
        EXPECT_EQ(Text(&page, "label_3"), kindLabel);
        EXPECT_EQ(TrafficOf(*rig), "");
    }

    // The cleaning page is a placeholder.
    Button(&page, "pushButton_CleanWork")->click();
    auto *clean = qobject_cast<CleanUI *>(Shown(page));
    ASSERT_TRUE(clean);
    EXPECT_EQ(Text(clean, "label"), S("我是清洗UI"));
    EXPECT_TRUE(clean->findChildren<QAbstractButton *>().isEmpty());

    // The one-key return page keeps the highlight where it was.
    Button(&page, "pushButton_saparateWork")->click();
    Button(&page, "pushButton_oneReturnWafer")->click();
    EXPECT_TRUE(qobject_cast<OneReturnWafer *>(Shown(page)));
    EXPECT_TRUE(OnlyHighlighted(&page, kNavigation, "pushButton_saparateWork"));
    EXPECT_EQ(Style(&page, "pushButton_oneReturnWafer"), QStringLiteral("background-color: rgb(173, 173, 86);"));

    // A station page keeps its own highlight while the operator looks elsewhere.
    auto *cassToPt = page.findChild<CassToPtUI *>();
    GlobalDataCenter::getInstance()->m_curWaferType = WAFER_KIND_MISMATCH;
    EXPECT_EQ(PressAndWait(Button(cassToPt, "pushButton_doAlign")), TipFlash());
    Button(&page, "pushButton_PtWork")->click();
    Button(&page, "pushButton_cassToPt")->click();
    EXPECT_EQ(Style(cassToPt, "pushButton_doAlign"), QStringLiteral("background-color: rgb(255, 242, 0);"));
}

TEST_F(SingleStepPage, TheMainWindowsRefreshShowsTheWaferKindAndClearsTheLayer)
{
    OneStepDebugUI page;
    page.InitOneStepDebug();
    auto *cass = page.findChild<CassMappingUI *>();
    Button(cass, "pushButton_cassMapping")->click();
    Layer(cass, 7)->click();
    ASSERT_EQ(Text(&page, "label"), S("当前料盒层：7"));
    Button(&page, "pushButton_PtWork")->click();

    struct Row {
        const char *what;
        bool ringA, bareA, ringB, bareB;
        int kind;
        const char *label;
    };
    const std::vector<Row> rows = {
        {"bare wafers", false, true, false, true, WAFER_KIND_BARE, "当前晶圆类型：裸晶圆"},
        {"ring wafers", true, false, true, false, WAFER_KIND_RING, "当前晶圆类型：带铁环"},
        // The ring pair wins over the bare trio within a group.
        {"ring and bare sensors on", true, true, true, true, WAFER_KIND_RING, "当前晶圆类型：带铁环"},
        {"groups disagree", true, false, false, true, WAFER_KIND_MISMATCH, "当前晶圆类型："},
        {"empty cassette", false, false, false, false, WAFER_KIND_MISMATCH, "当前晶圆类型："},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        SetCassetteSensors(row.ringA, row.bareA, row.ringB, row.bareB);
        page.InitOneStepDebug();
        EXPECT_EQ(GlobalDataCenter::getInstance()->m_curWaferType, row.kind);
        EXPECT_EQ(Text(&page, "label_3"), S(row.label));
        EXPECT_EQ(Text(&page, "label"), S("当前料盒层：-1"));
        EXPECT_EQ(GlobalDataCenter::getInstance()->m_curCassLayer, -1);
        // The page shown and the highlight stay.
        EXPECT_TRUE(qobject_cast<PtWorkUI *>(Shown(page)));
        EXPECT_TRUE(OnlyHighlighted(&page, kNavigation, "pushButton_PtWork"));
        EXPECT_EQ(Text(&page, "label_4"), QStringLiteral("Cur recipe: Sample"));
    }
}

TEST_F(SingleStepPage, ChoosingALayerAfterAScanSetsTheLayerForTheStepsAndItsLabel)
{
    OneStepDebugUI page;
    page.InitOneStepDebug();
    auto *cass = page.findChild<CassMappingUI *>();
    Button(cass, "pushButton_cassMapping")->click();
    Layer(cass, 7)->click();
    EXPECT_EQ(GlobalDataCenter::getInstance()->m_curCassLayer, 7);
    EXPECT_EQ(Text(&page, "label"), S("当前料盒层：7"));
    EXPECT_TRUE(OnlyLayerMarked(cass, 7));

    // The station pages work on it.
    auto *cleanToCass = page.findChild<CleanToCassUI *>();
    GlobalDataCenter::getInstance()->m_curWaferType = WAFER_KIND_BARE;
    rig->ClearRecords();
    EXPECT_EQ(PressAndWait(Button(cleanToCass, "pushButton_JelToCass")), TipFlash());
    EXPECT_EQ(TrafficOf(*rig),
              "robot: $1G4 $1G11\n"
              "log: ExecuteCommand: m_cassSlot:7 ,m_cassType:1 ,waferCurPos:3 ,m_commandType:23 is success\n");
}

TEST_F(SingleStepPage, RefreshDisablesEveryLayerAndChoosesTheFirstRecipe)
{
    rig->HomeDir().WriteFile(QStringLiteral("/recipe/alpha.ini"), RecipeFile(10));
    CassMappingUI cass;
    QSignalSpy recipes(&cass, &CassMappingUI::signal_sendCurRecipePPID);
    QSignalSpy layers(&cass, &CassMappingUI::signal_sendCurLayer);
    cass.InitCassMapping();
    auto *combo = cass.findChild<QComboBox *>(QStringLiteral("comboBox"));
    // Name order, case ignored.
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("alpha"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Sample"));
    ASSERT_EQ(recipes.count(), 1);
    EXPECT_EQ(recipes.takeFirst().at(0).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(GlobalDataCenter::getInstance()->GetCurRecipe().PPID, QStringLiteral("alpha"));
    EXPECT_EQ(GlobalDataCenter::getInstance()->GetCurRecipe().laserPower, 10.0);

    // The operator's choice.
    combo->setCurrentIndex(1);
    ASSERT_EQ(recipes.count(), 1);
    EXPECT_EQ(recipes.takeFirst().at(0).toString(), QStringLiteral("Sample"));
    EXPECT_EQ(GlobalDataCenter::getInstance()->GetCurRecipe().laserPower, 30.0);

    // A mapped page with a chosen layer, refreshed.
    Button(&cass, "pushButton_cassMapping")->click();
    Layer(&cass, 4)->click();
    layers.clear();
    cass.InitCassMapping();
    EXPECT_TRUE(EnabledLayers(&cass).empty());
    EXPECT_TRUE(OnlyLayerMarked(&cass, 0));
    EXPECT_EQ(GlobalDataCenter::getInstance()->m_curCassLayer, -1);
    EXPECT_EQ(GlobalDataCenter::getInstance()->m_curWaferType, WAFER_KIND_BARE);
    EXPECT_EQ(layers.count(), 0);
    // Back to the first recipe, announced once.
    ASSERT_EQ(recipes.count(), 1);
    EXPECT_EQ(recipes.takeFirst().at(0).toString(), QStringLiteral("alpha"));
    EXPECT_EQ(GlobalDataCenter::getInstance()->GetCurRecipe().PPID, QStringLiteral("alpha"));
}

TEST_F(SingleStepPage, ScanEnablesTheOccupiedSlotsAndKeepsTheChosenLayer)
{
    CassMappingUI cass;
    QSignalSpy layers(&cass, &CassMappingUI::signal_sendCurLayer);
    cass.InitCassMapping();
    // No layer can be chosen before a scan.
    Layer(&cass, 7)->click();
    EXPECT_EQ(layers.count(), 0);
    EXPECT_EQ(GlobalDataCenter::getInstance()->m_curCassLayer, -1);

    rig->ClearRecords();
    Button(&cass, "pushButton_cassMapping")->click();
    // The robot library's map: every slot but 2 and 21. It does not ask
    // the robot.
    EXPECT_EQ(EnabledLayers(&cass), AllBut({2, 21}));
    EXPECT_TRUE(OnlyLayerMarked(&cass, 0));
    EXPECT_EQ(TrafficOf(*rig), "");

    Layer(&cass, 21)->click();
    EXPECT_EQ(layers.count(), 0);
    Layer(&cass, 7)->click();
    ASSERT_EQ(layers.count(), 1);
    EXPECT_EQ(layers.takeFirst().at(0).toInt(), 7);
    EXPECT_TRUE(OnlyLayerMarked(&cass, 7));
    EXPECT_EQ(GlobalDataCenter::getInstance()->m_curCassLayer, 7);
    // Chosen again: stored and sent again.
    Layer(&cass, 7)->click();
    EXPECT_EQ(layers.count(), 1);
    layers.clear();

    // A second scan changes neither the mark nor the layer.
    Button(&cass, "pushButton_cassMapping")->click();
    EXPECT_EQ(EnabledLayers(&cass), AllBut({2, 21}));
    EXPECT_TRUE(OnlyLayerMarked(&cass, 7));
    EXPECT_EQ(GlobalDataCenter::getInstance()->m_curCassLayer, 7);
    EXPECT_EQ(layers.count(), 0);
}

TEST_F(SingleStepPage, AScanWhileAnotherActionRunsStartsNothing)
{
    CassMappingUI cass;
    cass.InitCassMapping();
    WhileTheMachineIsHeld([&] {
        rig->ClearRecords();
        PressRefused(Button(&cass, "pushButton_cassMapping"));
        EXPECT_TRUE(EnabledLayers(&cass).empty());
        EXPECT_EQ(TrafficOf(*rig), "");
    });
    EXPECT_FALSE(MachineActionLock::IsHeld());
    Button(&cass, "pushButton_cassMapping")->click();
    EXPECT_EQ(EnabledLayers(&cass), AllBut({2, 21}));
    EXPECT_FALSE(MachineActionLock::IsHeld());
}

// A recipe chosen for single steps while the cycle runs does not reach the
// run: the station commands read the run's recipe until the cycle ends.
TEST_F(SingleStepPage, ARecipeChosenDuringARunLeavesTheRunsRecipeAlone)
{
    rig->HomeDir().WriteFile(QStringLiteral("/recipe/alpha.ini"), RecipeFile(10));
    CassMappingUI cass;
    cass.InitCassMapping();
    auto *combo = cass.findChild<QComboBox *>(QStringLiteral("comboBox"));
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    combo->setCurrentIndex(1);
    data->m_runRecipe = data->GetCurRecipe();
    ASSERT_EQ(data->m_runRecipe.PPID, QStringLiteral("Sample"));
    ASSERT_TRUE(MachineActionLock::TryTakeForCycle());
    combo->setCurrentIndex(0);
    EXPECT_EQ(data->GetCurRecipe().PPID, QStringLiteral("alpha"));
    EXPECT_EQ(data->GetStationRecipe().PPID, QStringLiteral("Sample"));
    MachineActionLock::ReleaseCycle();
    EXPECT_EQ(data->GetStationRecipe().PPID, QStringLiteral("alpha"));
}

TEST_F(SingleStepPage, RecipeChoiceTakesEveryRecipeOfThePpidAndIgnoresOnesNoLongerListed)
{
    // Two files give the PPID "Dup" (the PPID ends at the first dot).
    rig->HomeDir().WriteFile(QStringLiteral("/recipe/Dup.ini"), RecipeFile(11));
    rig->HomeDir().WriteFile(QStringLiteral("/recipe/Dup.old.ini"), RecipeFile(22));
    CassMappingUI cass;
    QSignalSpy recipes(&cass, &CassMappingUI::signal_sendCurRecipePPID);
    cass.InitCassMapping();
    auto *combo = cass.findChild<QComboBox *>(QStringLiteral("comboBox"));
    ASSERT_EQ(combo->count(), 3);
    // Both entries are copied in turn, each announced. Both hold the values
    // of "Dup.ini": a recipe is always read from its PPID's own file.
    ASSERT_EQ(recipes.count(), 2);
    EXPECT_EQ(recipes.at(0).at(0).toString(), QStringLiteral("Dup"));
    EXPECT_EQ(recipes.at(1).at(0).toString(), QStringLiteral("Dup"));
    EXPECT_EQ(GlobalDataCenter::getInstance()->GetCurRecipe().laserPower, 11.0);
    recipes.clear();

    // "Sample" is gone from the list re-read elsewhere; choosing it changes
    // nothing and announces nothing.
    QFile::remove(rig->Home() + QStringLiteral("/recipe/Sample.ini"));
    GlobalDataCenter::getInstance()->m_readConfigFile.ReadAllRecipe();
    combo->setCurrentIndex(2);
    EXPECT_EQ(combo->currentText(), QStringLiteral("Sample"));
    EXPECT_EQ(recipes.count(), 0);
    EXPECT_EQ(GlobalDataCenter::getInstance()->GetCurRecipe().laserPower, 11.0);

    // Without recipe files the choice stays empty and the recipe as it was.
    for (const QString &file : {QStringLiteral("Dup.ini"), QStringLiteral("Dup.old.ini")})
        QFile::remove(rig->Home() + QStringLiteral("/recipe/") + file);
    cass.InitCassMapping();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(recipes.count(), 0);
    EXPECT_EQ(GlobalDataCenter::getInstance()->GetCurRecipe().PPID, QStringLiteral("Dup"));
}

// Before the first device initialisation there is no motion driver: the
// kind reads 3, the label shows no kind, and the scan still works (it has
// no precondition and the robot library's map needs no robot).
TEST(SingleStepPageBeforeInitialisation, KindIsUnknownAndTheScanStillWorks)
{
    PrepareScreens();
    MachineRig::Options options;
    options.initialise = false;
    MachineRig rig(options);
    ASSERT_TRUE(rig.Ready()) << rig.Problems();
    OneStepDebugUI page;
    page.InitOneStepDebug();
    EXPECT_EQ(GlobalDataCenter::getInstance()->m_curWaferType, WAFER_KIND_MISMATCH);
    EXPECT_EQ(Text(&page, "label_3"), S("当前晶圆类型："));
    EXPECT_EQ(Text(&page, "label_4"), QStringLiteral("Cur recipe: Sample"));
    auto *cass = page.findChild<CassMappingUI *>();
    Button(cass, "pushButton_cassMapping")->click();
    EXPECT_EQ(EnabledLayers(cass), AllBut({2, 21}));
    Layer(cass, 3)->click();
    EXPECT_EQ(Text(&page, "label"), S("当前料盒层：3"));

    // The steps with the kind check run nothing for the unknown kind.
    auto *cassToPt = page.findChild<CassToPtUI *>();
    rig.ClearRecords();
    EXPECT_EQ(PressAndWait(Button(cassToPt, "pushButton_cassToJel")), TipFlash());
    EXPECT_EQ(TrafficOf(rig), "");
}

// The laser-table page paints a blue disc whose top 30 rows are red, beside
// its buttons and under none of them.
TEST_F(SingleStepPage, LaserTablePagePaintsItsFixedProgressDisc)
{
    PtWorkUI page;
    page.resize(1319, 813);
    page.show();
    const QImage picture = page.grab().toImage();
    ASSERT_EQ(picture.size(), QSize(1319, 813));
    const auto isBlue = [&picture](int x, int y) { return picture.pixelColor(x, y) == QColor(Qt::blue); };
    const auto isReddish = [&picture](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return c.red() > 150 && c.blue() < 100 && c.green() < 50;
    };
    EXPECT_TRUE(isBlue(470, 370));   // the centre
    EXPECT_TRUE(isBlue(470, 320));   // below the red cap
    EXPECT_TRUE(isBlue(380, 370));   // inside the left edge
    EXPECT_TRUE(isReddish(470, 285));
    EXPECT_TRUE(isReddish(420, 295));  // row 25 spans x 407 to 532
    EXPECT_FALSE(isReddish(400, 285)); // row 15 spans only x 417 to 522
    EXPECT_FALSE(isBlue(365, 370));  // left of the disc
    EXPECT_FALSE(isBlue(470, 475));  // under the disc
    EXPECT_EQ(Text(&page, "label_2"), S("总进度：30%"));
}

// Saves a picture of every page for a look by eye (under the build's
// bin/screenshots): the single-step page as the maximised main window
// shows it, and each step page at its own size.
TEST_F(SingleStepPage, PicturesOfEveryPage)
{
    OneStepDebugUI page;
    page.resize(1900, 1000);
    page.show();
    page.InitOneStepDebug();
    auto *cass = page.findChild<CassMappingUI *>();
    Button(cass, "pushButton_cassMapping")->click();
    Layer(cass, 7)->click();
    EXPECT_TRUE(guitest::SaveScreenshot(&page, QStringLiteral("OneStepDebugUI")));

    struct Shot {
        QWidget *page;
        QSize size;
        const char *name;
        const char *pressed;  // a step pressed first, to show its highlight
    };
    GlobalDataCenter::getInstance()->m_curWaferType = WAFER_KIND_MISMATCH;
    const std::vector<Shot> shots = {
        {cass, {1627, 1048}, "CassMappingUI", nullptr},
        {page.findChild<CassToPtUI *>(), {1874, 1225}, "CassToPtUI", "pushButton_doAlign"},
        {page.findChild<PtWorkUI *>(), {1319, 813}, "PtWorkUI", nullptr},
        {page.findChild<PtToSaparateUI *>(), {1689, 883}, "PtToSaparateUI", "pushButton_PtToJel"},
        {page.findChild<SaparateWorkUI *>(), {1680, 986}, "SaparateWorkUI", nullptr},
        {page.findChild<SaparateToClean *>(), {1642, 996}, "SaparateToClean", "pushButton_JelToClean"},
        {page.findChild<CleanUI *>(), {978, 733}, "CleanUI", nullptr},
        {page.findChild<CleanToCassUI *>(), {1861, 988}, "CleanToCassUI", "pushButton_doAlign"},
        {page.findChild<OneReturnWafer *>(), {1154, 780}, "OneReturnWafer", nullptr},
    };
    for (const Shot &shot : shots) {
        SCOPED_TRACE(shot.name);
        ASSERT_TRUE(shot.page);
        if (shot.pressed) {
            EXPECT_EQ(PressAndWait(Button(shot.page, shot.pressed)), TipFlash());
        }
        // Taken out of the stack to be seen at the size of its form.
        auto *stack = page.findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
        stack->removeWidget(shot.page);
        shot.page->setParent(nullptr);
        shot.page->resize(shot.size);
        shot.page->show();
        EXPECT_TRUE(guitest::SaveScreenshot(shot.page, QString::fromLatin1(shot.name)));
        shot.page->hide();
        stack->addWidget(shot.page);
    }
}

// Every button of every form with its caption, least height and font, and
// every picture loaded from the program's resources.
TEST(SingleStepForms, ButtonsCarryTheirCaptionsFontsAndSizes)
{
    PrepareScreens();
    OneStepDebugUI host;
    struct Row {
        const char *object;
        const char *caption;
        int minHeight;
        int pointSize;  // -1: the default size
    };
    struct Form {
        QWidget *page;
        QSize size;
        int pictures;
        std::vector<Row> buttons;
    };
    const std::vector<Form> forms = {
        // The host counts the pictures of all its pages.
        {&host, {1109, 940}, 39, {
            {"pushButton_cassMapping", "料盒扫描", 60, 12}, {"pushButton_cassToPt", "料盒到平台", 60, 12},
            {"pushButton_PtWork", "平台工作", 60, 12}, {"pushButton_PtToSaparate", "平台到剥离", 60, 12},
            {"pushButton_saparateWork", "剥离", 60, 12}, {"pushButton_saparateToClean", "剥离到清洗", 60, 12},
            {"pushButton_CleanWork", "清洗", 60, 12}, {"pushButton_CleanToCass", "清洗到料盒", 60, 12},
            {"pushButton_oneReturnWafer", "一键退片", 70, 14}}},
        {host.findChild<CassMappingUI *>(), {1627, 1048}, 1, {
            {"pushButton_cassMapping", "扫描", 60, 12}, {"pushButton_1", "1", 40, 12},
            {"pushButton_13", "13", 40, 12}, {"pushButton_25", "25", 40, 12}}},
        {host.findChild<CassToPtUI *>(), {1874, 1225}, 9, {
            {"pushButton_cassToJel", "料盒到机械手", 60, 10}, {"pushButton_jelToAlign", "机械手到准直器", 60, 10},
            {"pushButton_doAlign", "执行准直", 60, 10}, {"pushButton_alignToJel", "准直器到机械手", 60, 10},
            {"pushButton_PTToLoadPos", "平台到上料位", 60, 10}, {"pushButton_JelToPT", "机械手到平台", 60, 10},
            {"pushButton_PTPrepare", "平台准备", 60, 10}, {"pushButton_CassToPT", "一键上料", 80, 12}}},
        {host.findChild<PtWorkUI *>(), {1319, 813}, 2, {
            {"pushButton_moveToLaser", "移动到激光中心", 60, 10}, {"pushButton_startZazozarev", "开始解键合", 60, 10},
            {"pushButton_oneStartZazozarev", "一键开始解键合", 80, 12}}},
        {host.findChild<PtToSaparateUI *>(), {1689, 883}, 7, {
            {"pushButton_zazozarevPTPrepare", "解键合平台准备", 60, 10}, {"pushButton_PtToJel", "平台到机械手", 60, 10},
            {"pushButton_prevSaparateLoad", "上料前剥离平台准备", 60, 10},
            {"pushButton_JelToSaparate", "机械手到剥离台", 60, 10},
            {"pushButton_nextSaparateLoad", "上料后剥离平台准备", 60, 10},
            {"pushButton_PtToSaparate", "一键解键合工作台到剥离工作台", 80, 12}}},
        {host.findChild<SaparateWorkUI *>(), {1680, 986}, 6, {
            {"pushButton_takePaper", "取纸", 60, 10}, {"pushButton_moveToSaparatePt", "移动到剥离台", 60, 10},
            {"pushButton_togetherSaparate", "同时剥离", 60, 10}, {"pushButton_failReturnCass", "剥离失败退回料盒", 60, 10},
            {"pushButton_moveToPutGlass", "移动到放玻璃处", 60, 10}, {"pushButton_putGlass", "放玻璃", 60, 10},
            {"pushButton_oneSaparate", "一键剥离", 80, 12}, {"pushButton_3", "左上电缸剥离", 50, -1},
            {"pushButton_5", "右上电缸剥离", 50, -1}, {"pushButton_4", "左下电缸剥离", 50, -1},
            {"pushButton_6", "右下电缸剥离", 50, -1}}},
        {host.findChild<SaparateToClean *>(), {1642, 996}, 6, {
            {"pushButton_saparatePTPrepare", "剥离平台准备", 60, 10}, {"pushButton_saparateToJel", "剥离台到JEL", 60, 10},
            {"pushButton_cleanPTPrepare", "清洗平台准备", 60, 10}, {"pushButton_JelToClean", "JEL到清洗台", 60, 10},
            {"pushButton_saparateToClean", "一键剥离台到清洗台", 80, 12}}},
        {host.findChild<CleanToCassUI *>(), {1861, 988}, 8, {
            {"pushButton_cleanPTPrepare", "清洗工作台准备", 60, 10},
            {"pushButton_cleanToJel", "清洗工作台到机械手", 60, 10},
            {"pushButton_jelToAlign", "机械手到准直器", 60, 10}, {"pushButton_doAlign", "执行准直", 60, 10},
            {"pushButton_alignToJel", "准直到机械手", 60, 10}, {"pushButton_JelToCass", "机械手到料盒", 60, 10},
            {"pushButton_cleanToCass", "一键从清洗工作台到料盒", 80, 12}}},
        {host.findChild<OneReturnWafer *>(), {1154, 780}, 0, {{"pushButton_returnWafer", "一键退片", 0, 14}}},
        {host.findChild<CleanUI *>(), {978, 733}, 0, {}},
    };
    for (const Form &form : forms) {
        ASSERT_TRUE(form.page);
        const QString name = QString::fromLatin1(form.page->metaObject()->className());
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(form.page->objectName(), name);
        if (form.page != &host) {
            EXPECT_EQ(form.page->windowTitle(), name);
        }
        int pictures = 0;
        for (QLabel *label : form.page->findChildren<QLabel *>()) {
            if (!label->pixmap(Qt::ReturnByValue).isNull())
                ++pictures;
        }
        EXPECT_EQ(pictures, form.pictures);
        // The stack has laid the pages out; a fresh form has its own size.
        if (form.page == &host) {
            EXPECT_EQ(form.page->size(), form.size);
        }
        for (const Row &row : form.buttons) {
            SCOPED_TRACE(row.object);
            auto *button = form.page->findChild<QPushButton *>(QString::fromLatin1(row.object));
            ASSERT_TRUE(button);
            EXPECT_EQ(button->text(), S(row.caption));
            EXPECT_EQ(button->minimumHeight(), row.minHeight);
            EXPECT_TRUE(button->font().bold());
            const int pointSize = row.pointSize > 0 ? row.pointSize : QApplication::font().pointSize();
            EXPECT_EQ(button->font().pointSize(), pointSize);
        }
    }
    // The pages built on their own have the sizes of their forms.
    EXPECT_EQ(CassToPtUI().size(), QSize(1874, 1225));
    EXPECT_EQ(OneReturnWafer().findChild<QPushButton *>()->geometry(), QRect(140, 280, 991, 91));
    EXPECT_EQ(CleanUI().findChild<QLabel *>(QStringLiteral("label"))->geometry(), QRect(310, 290, 391, 18));
    PtWorkUI ptWork;
    EXPECT_EQ(ptWork.findChild<QPushButton *>(QStringLiteral("pushButton_oneStartZazozarev"))->geometry(),
              QRect(320, 590, 781, 80));
    EXPECT_EQ(ptWork.findChild<QLabel *>(QStringLiteral("label_2"))->geometry(), QRect(880, 260, 202, 202));
    EXPECT_EQ(Text(&ptWork, "label_2"), S("总进度：30%"));
    for (int slot = 1; slot <= CASS_SLOT_COUNT; ++slot)
        EXPECT_EQ(Layer(host.findChild<CassMappingUI *>(), slot)->minimumWidth(), 200);
}
