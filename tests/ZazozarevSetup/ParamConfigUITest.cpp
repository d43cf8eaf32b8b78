// The parameter page on the offscreen platform: values loaded from the
// configuration files, groups saved through their buttons and checked in the
// files' bytes, and the paper-count reset checked with the sqlite3 tool.

#include "FileWritesFail.h"
#include "GlobalDataCenter.h"
#include "HubTestSupport.h"
#include "ParamConfigUI.h"
#include "SetupPageTestSupport.h"
#include "TestHome.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <map>
#include <utility>
#include <vector>


using setuptest::Child;
using setuptest::Press;

namespace {

// Paths are relative to the program directory. AllKeys() looks into these files and no others, so
// a save that wrote elsewhere would go unnoticed. No button in the tests below is expected to
// change serial.ini; it is listed so that a stray write to it shows up as a difference.
const QStringList kConfigFiles = {
    QStringLiteral("/config/axis.ini"),    QStringLiteral("/config/camera.ini"),
    QStringLiteral("/config/mirror.ini"),  QStringLiteral("/config/perPos.ini"),
    QStringLiteral("/config/product.ini"), QStringLiteral("/config/cleanMachine.ini"),
    QStringLiteral("/config/gaz.ini"),     QStringLiteral("/config/serial.ini"),
};

// The exact text of the box after a successful save. A refused input and a failed write each have
// a text of their own, so comparing with this one also tells the outcomes apart.
const QString kSaved = QStringLiteral("设置成功");

using Keys = std::map<QString, QString>;
using Texts = std::vector<std::pair<const char *, QString>>;

// A program directory, the configuration read from it and the page shown
// after its page button was pressed.
struct Rig {
    // Keep this order of members: they are built from top to bottom and destroyed in reverse. A
    // widget may exist only while the application object does, so the page has to come last and go
    // first.
    setuptest::Application app;
    TestHome home;
    ParamConfigUI page;

    // The body runs after all members are built, so the page is constructed before the sample
    // files are in place. With false nothing is copied and the page meets a directory without
    // configuration files.
    explicit Rig(bool sampleFiles = true)
    {
        // ZZ_SAMPLE_HOME has to expand to a string literal, because QStringLiteral builds its data
        // at compile time.
        if (sampleFiles)
            home.CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
    }

    void Open()
    {
        // The read has to come first: InitParamConfig() fills the page from the values held in
        // memory since the last ReadAllConfig(). For the same reason a test that wants other file
        // contents writes them before it calls Open().
        GlobalDataCenter::getInstance()->m_readConfigFile.ReadAllConfig();
        page.InitParamConfig();
        page.show();
    }

    // Gives the axis of the sample group another name in the file.
    void NameAxis(const QString &group, const QString &name)
    {
        // Replaces the whole line "name=<group>", newline included, so that a longer name with the
        // same beginning is left alone. The [group] header keeps its name. It relies on the sample
        // naming each axis after its group; if nothing matches, the file is written back unchanged
        // and no failure is raised, which is why the callers check the name in the combo box.
        QString axes = QString::fromUtf8(home.ReadFile(QStringLiteral("/config/axis.ini")));
        axes.replace(QStringLiteral("name=%1\n").arg(group), QStringLiteral("name=%1\n").arg(name));
        home.WriteFile(QStringLiteral("/config/axis.ini"), axes);
    }

    // Many object names do not tell what a field holds. The table in
    // EachButtonSavesOnlyItsGroupAndRefreshesThePage pairs them with their keys, for example
    // lineEdit_13 with positiveLimit and lineEdit_28 with the camera's port.
    QLineEdit *Edit(const char *name) { return Child<QLineEdit>(page, name); }
    QComboBox *Axes() { return Child<QComboBox>(page, "comboBox_2"); }
    QString Text(const char *name) { return Edit(name)->text(); }
    void Type(const Texts &texts)
    {
        // setText() replaces the whole text and is not held back by a validator, so a test can
        // also put in texts such as "abc".
        for (const auto &t : texts)
            Edit(t.first)->setText(t.second);
    }

    // Every key of every configuration file, "file:group/key" -> raw value.
    Keys AllKeys() const
    {
        // The file name is part of the key so that the same group and key in two files do not
        // overwrite each other here. A result looks like "/config/axis.ini:axisZ/workAcc" with the
        // value "1.25".
        Keys all;
        for (const QString &file : kConfigFiles) {
            for (const auto &kv : home.ReadKeys(file))
                all[file + QLatin1Char(':') + kv.first] = kv.second;
        }
        return all;
    }
};

// The keys whose values differ, or that only one side has.
Keys Changed(const Keys &before, const Keys &after)
{
    // With {a=1, b=2} before and {a=1, c=3} after, the result is {b=<removed>, c=3}. Comparing it
    // with an expected map therefore checks two things at once: the expected keys got their new
    // values, and no other key was changed, added or lost. Values are compared as raw text, so
    // "2.50" and "2.5" would count as different.
    Keys changed;
    for (const auto &kv : after) {
        auto old = before.find(kv.first);
        if (old == before.end() || old->second != kv.second)
            changed[kv.first] = kv.second;
    }
    // The loop above walks only the keys that exist afterwards; a key the save dropped can be
    // found only from this side.
    for (const auto &kv : before) {
        if (!after.count(kv.first))
            changed[kv.first] = QStringLiteral("<removed>");
    }
    return changed;
}

void ExpectTexts(Rig &rig, const Texts &expected)
{
    // EXPECT_EQ does not stop at the first mismatch, so one run reports every wrong field, each
    // with its object name.
    for (const auto &t : expected)
        EXPECT_EQ(rig.Text(t.first), t.second) << t.first;
}

// What the page shows of the sample machine's files, axisX selected.
const Texts kSampleTexts = {
    {"lineEdit_7", "1"},           {"lineEdit_8", "1"},           {"lineEdit_9", "100"},
    {"lineEdit_10", "0.5"},        {"lineEdit_11", "0.5"},        {"lineEdit_15", "20"},
    {"lineEdit_16", "5"},          {"lineEdit_12", "17"},         {"lineEdit_13", "400"},
    {"lineEdit_14", "-4"},         {"lineEdit_17", "1000"},       {"lineEdit_27", "127.0.0.1"},
    {"lineEdit_28", "7001"},       {"lineEdit_18", "150"},        {"lineEdit_19", "120"},
    {"lineEdit_20", "5"},          {"lineEdit_3", "60"},          {"lineEdit_6", "-20"},
    {"lineEdit_25", "1"},          {"lineEdit_36", "10"},         {"lineEdit_37", "10"},
    {"lineEdit_38", "150"},        {"lineEdit_39", "120"},
    {"lineEdit_saparatePutGlassAxisY", "300"},  {"lineEdit_saparatePutGlassAxisZ", "12"},
    {"lineEdit_saparateTakePaperAxisY", "20"},  {"lineEdit_saparateTakePaperAxisZ", "15"},
    {"lineEdit_saparatePtAxisY", "150"},        {"lineEdit_saparatePtAxisZ", "10"},
    {"lineEdit_saparateAxisZSafePos", "0"},     {"lineEdit_saparateTiltAxisYDis", "2"},
    {"lineEdit_transformerMoveDownDis", "800"}, {"lineEdit_glassAxisZInitPos", "50"},
    {"lineEdit_paperZAxisInitPos", "10"},       {"lineEdit_paperThickness", "0.2"},
    {"lineEdit_cleanMachineIP", "127.0.0.1"},   {"lineEdit_cleanMachineport", "7003"},
    {"lineEdit_gazIp", "127.0.0.1"},            {"lineEdit_gazPort", "7002"},
};

// The order matters: the tests select an axis by its index in this list, for example 2 for axisZ
// and 5 for axisSaparateY.
const QStringList kSampleAxes = {
    QStringLiteral("axisX"),         QStringLiteral("axisY"),         QStringLiteral("axisZ"),
    QStringLiteral("axisRegular"),   QStringLiteral("axisPushPin"),   QStringLiteral("axisSaparateY"),
    QStringLiteral("axisSaparateZ"), QStringLiteral("axisSaparatePaperZ"), QStringLiteral("axisSaparateGlassZ"),
};

QStringList Items(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

}  // namespace

TEST(ParamConfigUI, BuiltEmptyThenFilledFromTheConfigurationWithoutReadingAFile)
{
    Rig rig;
    // Before Open() the list and the fields are empty, which shows that constructing the page does
    // not load anything.
    EXPECT_EQ(rig.Axes()->count(), 0);
    EXPECT_EQ(rig.Text("lineEdit_7"), QString());
    EXPECT_EQ(rig.Text("lineEdit_gazIp"), QString());

    rig.Open();
    EXPECT_EQ(Items(rig.Axes()), kSampleAxes);
    EXPECT_EQ(rig.Axes()->currentIndex(), 0);
    ExpectTexts(rig, kSampleTexts);
    setuptest::SaveGrab(rig.page, QStringLiteral("ParamConfigUI"));

    // The page shows the last read, not the files: a file changed since
    // then shows only after the next read.
    rig.home.WriteFile(QStringLiteral("/config/product.ini"), QStringLiteral("[paper]\npaperThickness=9\n"));
    // The file now says 9, but without another ReadAllConfig() the page has to go on showing 0.2.
    rig.page.InitParamConfig();
    EXPECT_EQ(rig.Text("lineEdit_paperThickness"), QStringLiteral("0.2"));
}

TEST(ParamConfigUI, NumbersShowSixSignificantDigitsAndIntegersInDecimal)
{
    Rig rig;
    // WriteFile() replaces the sample's file as a whole, so these keys are all that camera.ini
    // contains when it is read.
    rig.home.WriteFile(QStringLiteral("/config/camera.ini"),
                       QStringLiteral("[camera]\nIP= 10.0.0.5\nport=8001\ncameraX=1234567\n"
                                      "cameraY=0.00001234\nonePixelTomm=3.14159265\n"));
    rig.home.WriteFile(QStringLiteral("/config/mirror.ini"),
                       QStringLiteral("[mirrorPos]\nmirrorX=-0.5\nmirrorY=999999\nmirrorStep=0.0001\n"));
    rig.Open();
    // The values sit on both sides of the limits for six significant digits. 999999 has exactly
    // six digits and stays plain, while 1234567 has seven and becomes 1.23457e+06. 0.0001 is the
    // smallest power of ten still written out; 0.00001234 goes to the exponent form. The port is
    // an integer and is shown with all its digits.
    ExpectTexts(rig, {{"lineEdit_28", "8001"},
                      {"lineEdit_18", "1.23457e+06"},
                      {"lineEdit_19", "1.234e-05"},
                      {"lineEdit_20", "3.14159"},
                      {"lineEdit_3", "-0.5"},
                      {"lineEdit_6", "999999"},
                      {"lineEdit_25", "0.0001"}});
}

TEST(ParamConfigUI, ChoosingAnAxisShowsItsValues)
{
    Rig rig;
    // The first axis carries a Chinese name, shown as text.
    rig.NameAxis(QStringLiteral("axisX"), QStringLiteral("激光平台X轴"));
    rig.Open();
    EXPECT_EQ(rig.Axes()->itemText(0), QStringLiteral("激光平台X轴"));

    rig.Axes()->setCurrentIndex(5);  // axisSaparateY
    // Only the 500 proves the switch here: -4 and 17 are also the values of axisX, which was shown
    // before.
    ExpectTexts(rig, {{"lineEdit_13", "500"}, {"lineEdit_14", "-4"}, {"lineEdit_12", "17"}});
    rig.Axes()->setCurrentIndex(2);  // axisZ
    EXPECT_EQ(rig.Text("lineEdit_13"), QStringLiteral("59"));
    // Going back has to bring up the first axis's own 400 again, so looking at other axes must not
    // have altered its values.
    rig.Axes()->setCurrentIndex(0);
    EXPECT_EQ(rig.Text("lineEdit_13"), QStringLiteral("400"));
}

TEST(ParamConfigUI, WithoutFilesNineEmptyNamesZerosAndEmptyTexts)
{
    Rig rig(false);
    rig.Open();
    // The list has nine entries even without axis.ini, one for each axis in kSampleAxes.
    // QVector<QString>(9) makes nine null strings, which compare equal to empty ones.
    EXPECT_EQ(Items(rig.Axes()), QStringList(QVector<QString>(9).toList()));
    for (const auto &t : kSampleTexts) {
        // Address fields stay empty where number fields show 0. The search is case-sensitive, so
        // both spellings are needed: "IP" finds lineEdit_cleanMachineIP and "Ip" finds
        // lineEdit_gazIp. The camera's address is in lineEdit_27, whose name gives no hint, so it
        // is named outright.
        const bool text = QByteArray(t.first).contains("IP") || QByteArray(t.first).contains("Ip")
            || QByteArray(t.first) == "lineEdit_27";
        EXPECT_EQ(rig.Text(t.first), text ? QString() : QStringLiteral("0")) << t.first;
    }

    // An axis without a name has no group to go to.
    const guitest::BoxSeen box = Press(rig.page, "pushButton_setAxisParam");
    EXPECT_TRUE(box.answered);
    EXPECT_EQ(box.text, QStringLiteral("轴名称为空，未保存"));
    // The refused save must not leave a new file behind either.
    EXPECT_FALSE(rig.home.Exists(QStringLiteral("/config/axis.ini")));
}

// Each button saves exactly its own keys, the page then shows the file's
// values again: typed texts of other groups are dropped and the first axis
// is shown, whichever axis was saved.
TEST(ParamConfigUI, EachButtonSavesOnlyItsGroupAndRefreshesThePage)
{
    // One row for each save button. Since changed is compared with the full difference between the
    // files before and after, a text typed in a row has to differ from the sample's value;
    // otherwise its key would not appear in the difference and the row would fail.
    struct Case {
        const char *button;
        int axis;      // axis chosen before typing
        Texts typed;   // texts typed into the group
        Keys changed;  // the keys the save changes, "file:group/key"
        Texts shown;   // what the group shows afterwards
    };
    // Numbers are stored in the form the page shows, not as typed: "2.50" becomes 2.5 and "151.50"
    // becomes 151.5. The load position and the camera position share the group perPos but have
    // separate buttons, so their rows also check that the other pair keeps its values. Rows that
    // do not save an axis select index 4, so that the return to index 0 can be seen.
    const Case cases[] = {
        {"pushButton_setAxisParam", 2,
         {{"lineEdit_7", "1.25"}, {"lineEdit_8", "2.50"}, {"lineEdit_9", "150"}, {"lineEdit_10", "0.75"},
          {"lineEdit_11", "0.8"}, {"lineEdit_15", "25"}, {"lineEdit_16", "6"}, {"lineEdit_12", "33"},
          {"lineEdit_13", "58.5"}, {"lineEdit_14", "-2"}, {"lineEdit_17", "2000"}},
         {{"/config/axis.ini:axisZ/workAcc", "1.25"}, {"/config/axis.ini:axisZ/workDec", "2.5"},
          {"/config/axis.ini:axisZ/workMoveSpeed", "150"}, {"/config/axis.ini:axisZ/homeAcc", "0.75"},
          {"/config/axis.ini:axisZ/homeDec", "0.8"}, {"/config/axis.ini:axisZ/homeStartSpeed", "25"},
          {"/config/axis.ini:axisZ/homeEndSpeed", "6"}, {"/config/axis.ini:axisZ/homeModel", "33"},
          {"/config/axis.ini:axisZ/positiveLimit", "58.5"}, {"/config/axis.ini:axisZ/negativeLimit", "-2"},
          {"/config/axis.ini:axisZ/pulseTo1mm", "2000"}},
         // back on axisX
         {{"lineEdit_7", "1"}, {"lineEdit_13", "400"}, {"lineEdit_17", "1000"}}},
        {"pushButton_setCameraAttr", 4,
         {{"lineEdit_27", "192.168.1.20"}, {"lineEdit_28", "7101"}, {"lineEdit_18", "151.50"},
          {"lineEdit_19", "119.25"}, {"lineEdit_20", "4.5"}},
         {{"/config/camera.ini:camera/IP", "192.168.1.20"}, {"/config/camera.ini:camera/port", "7101"},
          {"/config/camera.ini:camera/cameraX", "151.5"}, {"/config/camera.ini:camera/cameraY", "119.25"},
          {"/config/camera.ini:camera/onePixelTomm", "4.5"}},
         {{"lineEdit_27", "192.168.1.20"}, {"lineEdit_28", "7101"}, {"lineEdit_18", "151.5"}}},
        {"pushButton_setMirrorPos", 4,
         {{"lineEdit_3", "61.5"}, {"lineEdit_6", "-19.5"}, {"lineEdit_25", "0.5"}},
         {{"/config/mirror.ini:mirrorPos/mirrorX", "61.5"}, {"/config/mirror.ini:mirrorPos/mirrorY", "-19.5"},
          {"/config/mirror.ini:mirrorPos/mirrorStep", "0.5"}},
         {{"lineEdit_3", "61.5"}, {"lineEdit_6", "-19.5"}, {"lineEdit_25", "0.5"}}},
        {"pushButton_setLoadPos", 4,
         {{"lineEdit_36", "11.5"}, {"lineEdit_37", "12.5"}},
         {{"/config/perPos.ini:perPos/loadPosX", "11.5"}, {"/config/perPos.ini:perPos/loadPosY", "12.5"}},
         {{"lineEdit_36", "11.5"}, {"lineEdit_37", "12.5"}, {"lineEdit_38", "150"}}},
        {"pushButton_setCameraAbsPos", 4,
         {{"lineEdit_38", "151"}, {"lineEdit_39", "121.75"}},
         {{"/config/perPos.ini:perPos/moveToCameraPosX", "151"},
          {"/config/perPos.ini:perPos/moveToCameraPosy", "121.75"}},
         {{"lineEdit_36", "10"}, {"lineEdit_38", "151"}, {"lineEdit_39", "121.75"}}},
        {"pushButton_setSapaatePos", 4,
         {{"lineEdit_saparatePutGlassAxisY", "301"}, {"lineEdit_saparatePutGlassAxisZ", "12.5"},
          {"lineEdit_saparateTakePaperAxisY", "21"}, {"lineEdit_saparateTakePaperAxisZ", "15.5"},
          {"lineEdit_saparatePtAxisY", "151"}, {"lineEdit_saparatePtAxisZ", "10.5"},
          {"lineEdit_saparateAxisZSafePos", "1"}, {"lineEdit_saparateTiltAxisYDis", "2.5"},
          {"lineEdit_transformerMoveDownDis", "801"}, {"lineEdit_glassAxisZInitPos", "50.5"},
          {"lineEdit_paperZAxisInitPos", "11"}},
         {{"/config/perPos.ini:saparate/saparatePutGlassAxisY", "301"},
          {"/config/perPos.ini:saparate/saparatePutGlassAxisZ", "12.5"},
          {"/config/perPos.ini:saparate/saparateTakePaperAxisY", "21"},
          {"/config/perPos.ini:saparate/saparateTakePaperAxisZ", "15.5"},
          {"/config/perPos.ini:saparate/saparatePtAxisY", "151"},
          {"/config/perPos.ini:saparate/saparatePtAxisZ", "10.5"},
          {"/config/perPos.ini:saparate/saparateAxisZSafePos", "1"},
          {"/config/perPos.ini:saparate/saparateTiltAxisYDis", "2.5"},
          {"/config/perPos.ini:saparate/transformerMoveDownDis", "801"},
          {"/config/perPos.ini:saparate/glassAxisZInitPos", "50.5"},
          {"/config/perPos.ini:saparate/paperZAxisInitPos", "11"}},
         {{"lineEdit_saparatePutGlassAxisY", "301"}, {"lineEdit_paperZAxisInitPos", "11"}}},
        {"pushButton_setProductParam", 4,
         {{"lineEdit_paperThickness", "0.25"}},
         {{"/config/product.ini:paper/paperThickness", "0.25"}},
         {{"lineEdit_paperThickness", "0.25"}}},
        {"pushButton_setCleanMachine", 4,
         {{"lineEdit_cleanMachineIP", "127.0.0.2"}, {"lineEdit_cleanMachineport", "7103"}},
         {{"/config/cleanMachine.ini:cleanMachine/cleanMachineIP", "127.0.0.2"},
          {"/config/cleanMachine.ini:cleanMachine/cleanMachineport", "7103"}},
         {{"lineEdit_cleanMachineIP", "127.0.0.2"}, {"lineEdit_cleanMachineport", "7103"}}},
        {"pushButton_setGaz", 4,
         {{"lineEdit_gazIp", "127.0.0.3"}, {"lineEdit_gazPort", "7102"}},
         {{"/config/gaz.ini:gaz/gazIP", "127.0.0.3"}, {"/config/gaz.ini:gaz/gazPort", "7102"}},
         {{"lineEdit_gazIp", "127.0.0.3"}, {"lineEdit_gazPort", "7102"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        // A new Rig for each row gives it a new copy of the sample, so the saves of one row do not
        // reach the next.
        Rig rig;
        rig.Open();
        const Keys before = rig.AllKeys();
        // The axis has to be chosen before typing, because selecting one fills the axis fields and
        // would overwrite the typed texts.
        rig.Axes()->setCurrentIndex(c.axis);
        rig.Type(c.typed);
        // Unsaved texts of two other groups.
        const char *other = QByteArray(c.button) == "pushButton_setProductParam" ? "lineEdit_3"
                                                                                  : "lineEdit_paperThickness";
        // The field must belong to a group the button does not save. That is the paper thickness,
        // except for the product button, which saves it; there a mirror field takes its place.
        rig.Edit(other)->setText(QStringLiteral("999"));
        // lineEdit_7 is an axis field. In the axis row it already holds a typed value that is to
        // be saved, so the stray text goes in only for the other buttons.
        if (QByteArray(c.button) != "pushButton_setAxisParam")
            rig.Edit("lineEdit_7")->setText(QStringLiteral("999"));

        const guitest::BoxSeen box = Press(rig.page, c.button);
        EXPECT_TRUE(box.answered);
        EXPECT_EQ(box.title, QStringLiteral("提示"));
        EXPECT_EQ(box.text, kSaved);

        // An exact match: the stray 999 must not have reached any file, and no key outside the
        // group may differ.
        EXPECT_EQ(Changed(before, rig.AllKeys()), c.changed);
        EXPECT_EQ(rig.Axes()->currentIndex(), 0);
        ExpectTexts(rig, c.shown);
        EXPECT_NE(rig.Text(other), QStringLiteral("999"));
        // In the axis row the field never held 999; there the expected "1" among the shown texts
        // does the checking.
        EXPECT_NE(rig.Text("lineEdit_7"), QStringLiteral("999"));
    }
}

TEST(ParamConfigUI, AnAxisIsSavedIntoTheGroupItWasReadFrom)
{
    Rig rig;
    // Only the displayed name changes; the group in the file is still [axisY]. This makes the two
    // differ, so a save that used the name as the group would be noticed.
    rig.NameAxis(QStringLiteral("axisY"), QStringLiteral("Y轴"));
    rig.Open();
    const Keys before = rig.AllKeys();

    rig.Axes()->setCurrentIndex(1);
    // An assertion that ends the test, since the steps below would prove nothing if the renaming
    // had not taken effect.
    ASSERT_EQ(rig.Axes()->currentText(), QStringLiteral("Y轴"));
    rig.Edit("lineEdit_7")->setText(QStringLiteral("3.5"));
    EXPECT_EQ(Press(rig.page, "pushButton_setAxisParam").text, kSaved);

    // Only the values of [axisY] changed (its name is written as it is);
    // no group named after the axis appeared.
    EXPECT_EQ(Changed(before, rig.AllKeys()), (Keys{{"/config/axis.ini:axisY/workAcc", "3.5"}}));
    // The save put the selection back on the first axis, so the saved one has to be chosen again
    // to see its new value.
    rig.Axes()->setCurrentIndex(1);
    EXPECT_EQ(rig.Text("lineEdit_7"), QStringLiteral("3.5"));
}

// Two groups whose axes carry the same name: each entry of the list shows
// and saves the axis of its own group, never the other one's values.
TEST(ParamConfigUI, AxesSharingANameEachShowAndSaveTheirOwnGroup)
{
    Rig rig;
    // Now [axisX] and [axisZ] both carry the name axisX. The entries at index 0 and 2 look the
    // same, and only their position tells them apart.
    rig.NameAxis(QStringLiteral("axisZ"), QStringLiteral("axisX"));
    rig.Open();
    ASSERT_EQ(rig.Axes()->itemText(2), QStringLiteral("axisX"));

    EXPECT_EQ(rig.Text("lineEdit_13"), QStringLiteral("400"));  // [axisX]
    rig.Axes()->setCurrentIndex(2);
    EXPECT_EQ(rig.Text("lineEdit_13"), QStringLiteral("59"));  // [axisZ]

    const Keys before = rig.AllKeys();
    // The page is still on index 2, so the 7 belongs to [axisZ]. A lookup by name would find
    // [axisX] first and write it there.
    rig.Edit("lineEdit_7")->setText(QStringLiteral("7"));
    EXPECT_EQ(Press(rig.page, "pushButton_setAxisParam").text, kSaved);
    EXPECT_EQ(Changed(before, rig.AllKeys()), (Keys{{"/config/axis.ini:axisZ/workAcc", "7"}}));
    EXPECT_EQ(rig.Text("lineEdit_7"), QStringLiteral("1"));  // back on [axisX]
}

TEST(ParamConfigUI, IntegerAndPulseFieldsConvertAsTyped)
{
    struct Case {
        const char *edit;
        QString typed;
        const char *key;
        QString stored;
    };
    // homeModel is read as an integer: "1.5" is not one and gives 0 rather than 1, while spaces
    // around 18 do no harm. pulseTo1mm is read as a decimal number and then cut towards zero:
    // 1000.9 gives 1000, -7.9 gives -7 and not -8, and 2.5e3 gives 2500.
    const Case cases[] = {
        {"lineEdit_12", "1.5", "/config/axis.ini:axisX/homeModel", "0"},
        {"lineEdit_12", " 18 ", "/config/axis.ini:axisX/homeModel", "18"},
        {"lineEdit_17", "1000.9", "/config/axis.ini:axisX/pulseTo1mm", "1000"},
        {"lineEdit_17", "-7.9", "/config/axis.ini:axisX/pulseTo1mm", "-7"},
        {"lineEdit_17", "2.5e3", "/config/axis.ini:axisX/pulseTo1mm", "2500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Rig rig;
        rig.Open();
        rig.Edit(c.edit)->setText(c.typed);
        EXPECT_EQ(Press(rig.page, "pushButton_setAxisParam").text, kSaved);
        // ReadKeys() gives keys without the file name, so section(':', 1) takes what follows the
        // first colon, for example "axisX/homeModel". at() fails on a missing key instead of
        // yielding an empty value.
        EXPECT_EQ(rig.home.ReadKeys(QStringLiteral("/config/axis.ini")).at(QString(c.key).section(':', 1)),
                  c.stored);
        // Works without selecting an axis again, because these rows save axisX, the axis the page
        // returns to after a save.
        EXPECT_EQ(rig.Text(c.edit), c.stored);
    }

    // A port typed with a decimal point is saved as 0, as integers are read.
    Rig rig;
    rig.Open();
    // The same conversion as for homeModel, in another group: the text is a valid number, so the
    // save goes through, but it is not an integer, so 0 is stored.
    rig.Edit("lineEdit_gazPort")->setText(QStringLiteral("1.5"));
    EXPECT_EQ(Press(rig.page, "pushButton_setGaz").text, kSaved);
    EXPECT_EQ(rig.home.ReadKeys(QStringLiteral("/config/gaz.ini")).at(QStringLiteral("gaz/gazPort")),
              QStringLiteral("0"));
}

// A field that holds no finite number saves nothing and names the field;
// the page keeps what was typed so that it can be corrected.
TEST(ParamConfigUI, AFieldThatIsNotANumberSavesNothingAndSaysWhich)
{
    // field is the label the message quotes, not the object name or the key in the file.
    struct Case {
        const char *button;
        const char *edit;
        QString typed;
        QString field;
    };
    // "inf" and "nan" can be parsed as numbers but are not finite, and 1e999 is too large for a
    // double. "12,5" fails because of its comma. 1e12 is finite, yet too large for a 32-bit pulse
    // count. "x" is refused for the integer homeModel, whereas the test above has "1.5" accepted
    // there: the text must be a number first and is only then read as an integer.
    const Case cases[] = {
        {"pushButton_setAxisParam", "lineEdit_13", "", "正限位"},
        {"pushButton_setAxisParam", "lineEdit_13", "abc", "正限位"},
        {"pushButton_setAxisParam", "lineEdit_13", "inf", "正限位"},
        {"pushButton_setAxisParam", "lineEdit_14", "nan", "负限位"},
        {"pushButton_setAxisParam", "lineEdit_7", "1e999", "工作加速度"},
        {"pushButton_setAxisParam", "lineEdit_9", "12,5", "工作运动速度"},
        {"pushButton_setAxisParam", "lineEdit_17", "1e12", "1mm对应脉冲个数"},
        {"pushButton_setAxisParam", "lineEdit_12", "x", "回原模式"},
        {"pushButton_setCameraAttr", "lineEdit_28", "port", "端口"},
        {"pushButton_setLoadPos", "lineEdit_37", "-", "工作台上料位置（y）"},
        {"pushButton_setCameraAbsPos", "lineEdit_38", "", "相机绝对位置（x）"},
        {"pushButton_setSapaatePos", "lineEdit_paperZAxisInitPos", "十", "纸张Z轴：一批纸位置"},
        {"pushButton_setProductParam", "lineEdit_paperThickness", "0.2mm", "纸张厚度"},
        {"pushButton_setCleanMachine", "lineEdit_cleanMachineport", "", "Port"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.edit << " '" << c.typed.toStdString() << "'");
        Rig rig;
        rig.Open();
        const Keys before = rig.AllKeys();
        // Just one field of the group is spoiled; the others keep their valid sample values.
        rig.Edit(c.edit)->setText(c.typed);
        const guitest::BoxSeen box = Press(rig.page, c.button);
        EXPECT_TRUE(box.answered);
        EXPECT_EQ(box.text, QStringLiteral("“%1”的输入不是有效数字，未保存").arg(c.field));
        // An empty difference: one bad field holds back the whole group, including the valid
        // fields next to it.
        EXPECT_EQ(Changed(before, rig.AllKeys()), Keys());
        // The refresh that follows a save must not happen here, or the typed text would be
        // replaced by the stored value.
        EXPECT_EQ(rig.Text(c.edit), c.typed);
    }
}

TEST(ParamConfigUI, ASaveThatIsNotWrittenSaysSoAndShowsTheFileValues)
{
    Rig rig;
    rig.Open();
    const Keys before = rig.AllKeys();
    rig.Edit("lineEdit_20")->setText(QStringLiteral("4.5"));

    // Declared outside the block so that the result can be checked after the write failure has
    // ended.
    guitest::BoxSeen box;
    {
        // Lives only for the press. The block ends its lifetime before the files are read again
        // below.
        const FileWritesFail fullDisk;
        box = Press(rig.page, "pushButton_setCameraAttr");
    }

    EXPECT_TRUE(box.answered);
    EXPECT_EQ(box.text, QStringLiteral("设置失败：配置文件未能写入"));
    // The failed write must also leave the existing contents whole, with no key emptied or lost.
    EXPECT_EQ(Changed(before, rig.AllKeys()), Keys());
    // Unlike a refused input, a failed write does refresh the page: the typed 4.5 is gone and the
    // 5 from the file is back.
    EXPECT_EQ(rig.Text("lineEdit_20"), QStringLiteral("5"));
}

TEST(ParamConfigUI, PaperCountResetAsksFirstAndShowsNothingAfter)
{
    struct Case {
        const char *answer;
        const char *count;
    };
    // The count starts at 17, so a reset can be told from no reset. Cancelling and closing the box
    // with Escape must both leave it; only the confirming button sets it to 0.
    const Case cases[] = {{"取消", "17"}, {"<Escape>", "17"}, {"确认", "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // Rig is not used because this test needs a program directory with a database. The order
        // is the same as there: application, directory, page.
        setuptest::Application app;
        hubtest::ProgramHome home;
        home.MakeDatabase(QStringLiteral("UPDATE PaperManage SET paperCount = 17;"));
        ParamConfigUI page;
        page.show();
        // A text that is no number, in a field that has nothing to do with the reset. It would be
        // lost if the reset refreshed the page.
        Child<QLineEdit>(page, "lineEdit_7")->setText(QStringLiteral("typed"));

        // Has to be set up before the press, so that a further box following the confirmation
        // would be caught. The confirmation itself has no OK button.
        const auto after = guitest::AnswerNextBox(QStringLiteral("OK"), 1000);
        const guitest::BoxSeen box = Press(page, "pushButton_paperCountReset", QString::fromUtf8(c.answer));
        EXPECT_TRUE(box.answered);
        EXPECT_EQ(box.title, QStringLiteral("提示"));
        EXPECT_EQ(box.text, QStringLiteral("确认纸张计数复位吗？ 该操作只用于调试中"));
        // Compared as sets, because the order of the two buttons does not matter.
        EXPECT_EQ(QSet<QString>(box.buttons.begin(), box.buttons.end()),
                  (QSet<QString>{QStringLiteral("确认"), QStringLiteral("取消")}));
        EXPECT_EQ(home.Query(QStringLiteral("SELECT paperCount FROM PaperManage;")), QString::fromUtf8(c.count));

        // No box may follow, whichever answer was given; unlike the save buttons, the reset does
        // not report success.
        EXPECT_FALSE(after->answered) << "no box after the reset";
        EXPECT_EQ(Child<QLineEdit>(page, "lineEdit_7")->text(), QStringLiteral("typed"));
    }
}
