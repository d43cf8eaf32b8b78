// The recipe page and its editor, driven as an operator would: the real
// buttons are clicked and the real message boxes answered, and what reached
// the recipe directory is read back from the files.
#include "GlobalDataCenter.h"
#include "GlobalFuncCenter.h"
#include "ReadConfigFile.h"
#include "RecipeAttrUI.h"
#include "RecipeManageUI.h"

#include "FileWritesFail.h"
#include "GuiTestSupport.h"
#include "TestHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

namespace {

QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

using Fields = std::map<QString, QString>;  // line edit name -> text

// Every line edit of the editor, PPID first.
const char *const kEditNames[] = {
    "lineEdit_ppid", "lineEdit_workSpeed", "lineEdit_emptySpeed", "lineEdit_openFrontDelay",
    "lineEdit_openBackDelay", "lineEdit_closeFrontDelay", "lineEdit_closeBackDelay",
    "lineEdit_drTime", "lineEdit_laserFreq", "lineEdit_laserPower", "lineEdit_laserRealPower",
    "lineEdit_cameraModuleID", "lineEdit_cassMappingBak", "lineEdit_laserFocus",
    "lineEdit_layserScanSpacing", "lineEdit_forceThreshold", "lineEdit_saparateTFMoveDis",
    "lineEdit_glassThickness", "lineEdit_scanDiameter", "lineEdit_scanLineWidth",
    "lineEdit_scanReserved"};

// A recipe file that the fill accepts, with the given PPID's values marked.
QString RecipeFile(const QString &template_, double laserPower, double laserFocus,
                   double forceThreshold, const QString &cass = QStringLiteral("1111"))
{
    return QStringLiteral("[camera]\ncameraModuleID=%1\n[laser]\nworkSpeed=1000\nlaserPower=%2\n"
                          "[normal]\nlaserFocus=%3\nlayserScanSpacing=0.5\nscanDiameter=100\n"
                          "scanLineWidth=0.5\nscanReserved=0\n[cass]\ncassMappingBak=%5\n"
                          "[saparate]\nforceThreshold=%4\n")
        .arg(template_)
        .arg(laserPower, 0, 'g', 17)
        .arg(laserFocus, 0, 'g', 17)
        .arg(forceThreshold, 0, 'g', 17)
        .arg(cass);
}

// Values an operator types for a new recipe that every check accepts.
Fields GoodRecipe(const QString &ppid)
{
    return {{"lineEdit_ppid", ppid},
            {"lineEdit_workSpeed", "1000"},
            {"lineEdit_laserPower", "30"},
            {"lineEdit_cameraModuleID", "T1"},
            {"lineEdit_layserScanSpacing", "0.5"},
            {"lineEdit_scanDiameter", "100"},
            {"lineEdit_scanLineWidth", "0.5"},
            {"lineEdit_scanReserved", "0"}};
}

RecipeAttr ReadBack(const QString &ppid)
{
    ReadConfigFile reader;
    RecipeAttr recipe;
    recipe.PPID = ppid;
    reader.ReadRecipe(recipe);
    return recipe;
}

}  // namespace

class RecipeScreensTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> home;
    std::unique_ptr<RecipeManageUI> page;

    // The page's editor: a window of its own, so found among the top-level
    // widgets (each case has one page and so one editor).
    RecipeAttrUI *Editor() const
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *editor = qobject_cast<RecipeAttrUI *>(w))
                return editor;
        }
        return nullptr;
    }
    QLineEdit *Edit(const QString &name) const { return Editor()->findChild<QLineEdit *>(name); }
    // What every field of the editor holds.
    Fields Shown() const
    {
        Fields shown;
        for (const char *name : kEditNames)
            shown[QString::fromLatin1(name)] = Edit(name)->text();
        return shown;
    }
    QAbstractButton *EditorButton(const char *name) const
    {
        return Editor()->findChild<QAbstractButton *>(QString::fromLatin1(name));
    }
    QTableWidget *Table() const { return page->findChild<QTableWidget *>(QStringLiteral("tableWidget")); }
    QAbstractButton *RowButton(int row, int column) const
    {
        return qobject_cast<QAbstractButton *>(Table()->cellWidget(row, column));
    }
    int RowOf(const QString &ppid) const
    {
        for (int row = 0; row < Table()->rowCount(); ++row) {
            if (Table()->item(row, 0) && Table()->item(row, 0)->text() == ppid)
                return row;
        }
        return -1;
    }
    QStringList ListedPPIDs() const
    {
        QStringList ppids;
        for (int row = 0; row < Table()->rowCount(); ++row)
            ppids << Table()->item(row, 0)->text();
        return ppids;
    }

    void Type(const Fields &fields)
    {
        for (const auto &f : fields) {
            QLineEdit *edit = Edit(f.first);
            QVERIFY2(edit, qPrintable(f.first));
            edit->setText(f.second);
        }
    }

    // Presses "确认" in the editor and answers the box that follows with
    // "OK"; returns what the box said (empty when no box came up).
    QString Confirm(int boxTimeoutMs = 10000)
    {
        auto seen = guitest::AnswerNextBox(QStringLiteral("OK"), boxTimeoutMs);
        EditorButton("pushButton_ensure")->click();
        guitest::WaitUntil([&]() { return seen->answered; }, boxTimeoutMs);
        return seen->answered ? seen->text : QString();
    }

    // A picture of the tip box the operator gets with this text.
    void SaveBoxScreenshot(const QString &text, const QString &name)
    {
        QTimer::singleShot(100, this, [name]() {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            guitest::SaveScreenshot(box, name);
            box->accept();
        });
        GlobalFuncCenter::getInstance()->ShowTipBox(text);
    }

    // Adds a recipe through the add button; returns the box's text.
    QString Add(const Fields &fields)
    {
        page->findChild<QAbstractButton *>(QStringLiteral("pushButton_addRecipe"))->click();
        Type(fields);
        return Confirm();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(Zazozarev);
        GlobalFuncCenter::getInstance();
    }

    void init()
    {
        home.reset(new TestHome);
        page.reset(new RecipeManageUI);
        page->resize(1423, 1056);
        page->show();
    }

    void cleanup()
    {
        page.reset();
        QVERIFY(!Editor());
        home.reset();
    }

    // The page reads no file before the main window refreshes it; its table
    // has nine columns from the start.
    void constructedPageIsEmptyUntilRefreshed()
    {
        home->CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
        page.reset(new RecipeManageUI);
        QCOMPARE(Table()->rowCount(), 0);
        QCOMPARE(Table()->columnCount(), 9);
        QHeaderView *header = Table()->horizontalHeader();
        QCOMPARE(header->sectionSize(0), 250);
        QCOMPARE(header->sectionResizeMode(0), QHeaderView::Fixed);
        for (int column = 1; column < 9; ++column)
            QCOMPARE(header->sectionResizeMode(column), QHeaderView::Stretch);
        QVERIFY(Editor());
        QVERIFY(!Editor()->isVisible());
        QVERIFY(!Editor()->parent());

        page->RefreshRecipeTable();
        QCOMPARE(ListedPPIDs(), QStringList{QStringLiteral("Sample")});
    }

    void emptyDirectoryKeepsTheHeaders()
    {
        page->RefreshRecipeTable();
        QCOMPARE(Table()->rowCount(), 0);
        QStringList headers;
        for (int column = 0; column < Table()->columnCount(); ++column)
            headers << Table()->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{S("PPID"), S("相机模板ID属性"), S("标刻属性"), S("料盒属性"),
                                       S("通用属性"), S("剥离属性"), S("7"), S("8"), S("9")}));
    }

    // Cells as the files hold them, numbers with six significant digits, in
    // the recipe list's order; a file added on disk shows at the next refresh.
    void refreshListsTheFiles()
    {
        home->WriteFile(QStringLiteral("/recipe/b.ini"), RecipeFile("T2", 1500000, 0, 12.5));
        home->WriteFile(QStringLiteral("/recipe/A.ini"), RecipeFile("T1", 600000, 2.5, 2000, S("满空")));
        page->RefreshRecipeTable();
        QCOMPARE(ListedPPIDs(), (QStringList{"A", "b"}));

        const QStringList rowA{"A", "T1", "600000......", S("满空"), "2.5......", "2000......"};
        const QStringList rowB{"b", "T2", "1.5e+06......", "1111", "0......", "12.5......"};
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(Table()->item(0, column)->text(), rowA[column]);
            QCOMPARE(Table()->item(1, column)->text(), rowB[column]);
        }
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(RowButton(row, 6)->text(), S("查询"));
            QCOMPARE(RowButton(row, 7)->text(), S("修改"));
            QCOMPARE(RowButton(row, 8)->text(), S("删除"));
        }
        QVERIFY(Table()->editTriggers() == QAbstractItemView::NoEditTriggers);

        home->WriteFile(QStringLiteral("/recipe/a0.ini"), RecipeFile("T3", 1, 1, 1));
        QCOMPARE(ListedPPIDs(), (QStringList{"A", "b"}));
        page->RefreshRecipeTable();
        QCOMPARE(ListedPPIDs(), (QStringList{"A", "a0", "b"}));
        QVERIFY(guitest::SaveScreenshot(page.get(), QStringLiteral("RecipeManageUI")));
    }

    // The add button opens an empty editor with every field editable; the
    // typed recipe reaches its file as typed (texts untrimmed, numbers read
    // in the C form, unreadable ones as 0) and is listed.
    void addStoresTheTypedRecipe()
    {
        page->RefreshRecipeTable();
        page->findChild<QAbstractButton *>(QStringLiteral("pushButton_addRecipe"))->click();
        QVERIFY(Editor()->isVisible());
        QCOMPARE(Editor()->windowModality(), Qt::ApplicationModal);
        for (const char *name : kEditNames) {
            QVERIFY2(Edit(name)->isEnabled(), name);
            QVERIFY2(Edit(name)->text().isEmpty(), name);
        }
        Type({{"lineEdit_ppid", S("配方甲")},
              {"lineEdit_workSpeed", "1234.5"},
              {"lineEdit_emptySpeed", " 2000 "},
              {"lineEdit_openFrontDelay", "1,5"},
              {"lineEdit_openBackDelay", "abc"},
              {"lineEdit_closeBackDelay", "1e3"},
              {"lineEdit_drTime", "-7"},
              {"lineEdit_laserFreq", "50"},
              {"lineEdit_laserPower", "600000"},
              {"lineEdit_laserRealPower", "29.5"},
              {"lineEdit_cameraModuleID", " T-01 a"},
              {"lineEdit_cassMappingBak", S(" 满空,满 ")},
              {"lineEdit_laserFocus", "2.5"},
              {"lineEdit_layserScanSpacing", "0.5"},
              {"lineEdit_forceThreshold", "2000"},
              {"lineEdit_saparateTFMoveDis", "20"},
              {"lineEdit_glassThickness", "0.7"},
              {"lineEdit_scanDiameter", "100"},
              {"lineEdit_scanLineWidth", "0.25"},
              {"lineEdit_scanReserved", "3"}});
        QVERIFY(guitest::SaveScreenshot(Editor(), QStringLiteral("RecipeAttrUI")));
        QCOMPARE(Confirm(), S("操作完成"));
        QVERIFY(!Editor()->isVisible());

        QVERIFY(home->Exists(S("/recipe/配方甲.ini")));
        const RecipeAttr r = ReadBack(S("配方甲"));
        QCOMPARE(r.workSpeed, 1234.5);
        QCOMPARE(r.emptySpeed, 2000.0);
        QCOMPARE(r.openFrontDelay, 0.0);
        QCOMPARE(r.openBackDelay, 0.0);
        QCOMPARE(r.closeFrontDelay, 0.0);
        QCOMPARE(r.closeBackDelay, 1000.0);
        QCOMPARE(r.drTime, -7.0);
        QCOMPARE(r.laserFreq, 50.0);
        QCOMPARE(r.laserPower, 600000.0);
        QCOMPARE(r.laserRealPower, 29.5);
        QCOMPARE(r.cameraModuleID, S(" T-01 a"));
        QCOMPARE(r.cassMappingBak, S(" 满空,满 "));
        QCOMPARE(r.laserFocus, 2.5);
        QCOMPARE(r.layserScanSpacing, 0.5);
        QCOMPARE(r.forceThreshold, 2000.0);
        QCOMPARE(r.saparateTFMoveDis, 20.0);
        QCOMPARE(r.glassThickness, 0.7);
        QCOMPARE(r.scanDiameter, 100.0);
        QCOMPARE(r.scanLineWidth, 0.25);
        QCOMPARE(r.scanReserved, 3.0);
        // The scan geometry lives in group "normal" beside the other two.
        const auto keys = home->ReadKeys(S("/recipe/配方甲.ini"));
        QCOMPARE(keys.at("normal/scanDiameter"), QStringLiteral("100"));

        const int row = RowOf(S("配方甲"));
        QVERIFY(row >= 0);
        QCOMPARE(Table()->item(row, 2)->text(), QStringLiteral("600000......"));
        QCOMPARE(Table()->item(row, 3)->text(), S(" 满空,满 "));

        // The next add starts empty again.
        page->findChild<QAbstractButton *>(QStringLiteral("pushButton_addRecipe"))->click();
        QVERIFY(Edit("lineEdit_ppid")->text().isEmpty());
        EditorButton("pushButton_cancel")->click();
    }

    // A PPID that can't be the recipe's own file name is refused, and
    // nothing at all reaches the program directory; the editor comes back
    // with everything as typed, and a corrected PPID is then stored.
    void unusablePPIDsAreRefused_data()
    {
        QTest::addColumn<QString>("ppid");
        QTest::addColumn<QString>("message");
        const QString separator = S("“PPID”的输入不能包含“/”或“\\”，未保存");
        const QString dot = S("“PPID”的输入不能包含“.”，未保存");
        QTest::newRow("empty") << QString() << S("PPID不能为空");
        QTest::newRow("slash") << S("a/b") << separator;
        QTest::newRow("parent by slash") << S("../outside") << separator;
        QTest::newRow("backslash") << S("..\\outside") << separator;
        QTest::newRow("dot") << S("v1.2") << dot;
        QTest::newRow("leading dot") << S(".hidden") << dot;
    }

    void unusablePPIDsAreRefused()
    {
        QFETCH(QString, ppid);
        QFETCH(QString, message);
        page->RefreshRecipeTable();
        page->findChild<QAbstractButton *>(QStringLiteral("pushButton_addRecipe"))->click();
        Type(GoodRecipe(ppid));
        Type({{"lineEdit_openFrontDelay", "12.5"}, {"lineEdit_cassMappingBak", S(" 满空 ")}});
        const Fields typed = Shown();
        QCOMPARE(Confirm(), message);
        QCOMPARE(home->AllFiles(), QStringList());
        QCOMPARE(QDir(home->Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList());
        QCOMPARE(Table()->rowCount(), 0);
        QVERIFY(Editor()->isVisible());
        QVERIFY(Shown() == typed);
        QVERIFY(Edit("lineEdit_ppid")->isEnabled());

        Type({{"lineEdit_ppid", S("改正")}});
        QCOMPARE(Confirm(), S("操作完成"));
        QVERIFY(!Editor()->isVisible());
        QCOMPARE(ReadBack(S("改正")).openFrontDelay, 12.5);
        QCOMPARE(ReadBack(S("改正")).cassMappingBak, S(" 满空 "));
    }

    // Blanks are a name like any other.
    void blankPPIDIsStored()
    {
        page->RefreshRecipeTable();
        QCOMPARE(Add(GoodRecipe(QStringLiteral("  "))), S("操作完成"));
        QVERIFY(home->Exists(QStringLiteral("/recipe/  .ini")));
        QCOMPARE(ListedPPIDs(), QStringList{QStringLiteral("  ")});
    }

    // Values the machine could not use are refused before anything is
    // stored, naming the field: a time the marking card can't be given as a
    // 32-bit integer, scan geometry that is no positive number or gives no
    // usable fill.
    void unusableValuesAreRefused_data()
    {
        QTest::addColumn<QStringList>("changes");  // "lineEdit_x=text"
        QTest::addColumn<QString>("message");
        const QString range = S("“%1”的输入超出-2147483648到2147483647的范围，未保存");
        const QString notNumber = S("“%1”的输入不是有效数字，未保存");
        const QString notPositive = S("“%1”的输入不是大于0的数字，未保存");
        const QString lines =
            S("“激光扫描直径(mm)”、“激光扫描线宽(mm)”和“激光解键合间隔”给出的扫描线数不在1到1000000之间，未保存");
        const struct {
            const char *edit;
            const char *caption;
        } times[] = {{"lineEdit_openFrontDelay", "开光前延时(us)"},
                     {"lineEdit_openBackDelay", "开光后延时(us)"},
                     {"lineEdit_closeFrontDelay", "观光前延时(us)"},
                     {"lineEdit_closeBackDelay", "观光后延时(us)"},
                     {"lineEdit_drTime", "拐点延时(us)"}};
        for (const auto &t : times) {
            for (const char *value : {"1e12", "-1e12", "3e9", "2147483648", "-2147483649"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(t.edit, value)))
                    << QStringList{QStringLiteral("%1=%2").arg(t.edit, value)} << range.arg(S(t.caption));
            for (const char *value : {"nan", "inf", "-inf"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(t.edit, value)))
                    << QStringList{QStringLiteral("%1=%2").arg(t.edit, value)} << notNumber.arg(S(t.caption));
        }
        // The first refused field in the form's order is the one named.
        QTest::newRow("two times")
            << QStringList{"lineEdit_drTime=nan", "lineEdit_openBackDelay=5e9"} << range.arg(S("开光后延时(us)"));
        const QString diameter = notPositive.arg(S("激光扫描直径(mm)"));
        const QString width = notPositive.arg(S("激光扫描线宽(mm)"));
        QTest::newRow("diameter 0") << QStringList{"lineEdit_scanDiameter=0"} << diameter;
        QTest::newRow("diameter empty") << QStringList{"lineEdit_scanDiameter="} << diameter;
        QTest::newRow("diameter negative") << QStringList{"lineEdit_scanDiameter=-100"} << diameter;
        QTest::newRow("diameter inf") << QStringList{"lineEdit_scanDiameter=inf"} << diameter;
        QTest::newRow("diameter nan") << QStringList{"lineEdit_scanDiameter=nan"} << diameter;
        QTest::newRow("width 0") << QStringList{"lineEdit_scanLineWidth=0"} << width;
        QTest::newRow("width unreadable") << QStringList{"lineEdit_scanLineWidth=0,5"} << width;
        QTest::newRow("reserved inf") << QStringList{"lineEdit_scanReserved=-inf"} << notNumber.arg(S("激光扫描预留值"));
        QTest::newRow("millions of lines")
            << QStringList{"lineEdit_scanDiameter=300", "lineEdit_scanLineWidth=0.00005",
                           "lineEdit_layserScanSpacing=0.00002"}
            << lines;
        QTest::newRow("line too wide for the wafer")
            << QStringList{"lineEdit_scanDiameter=1", "lineEdit_scanLineWidth=1"} << lines;
        QTest::newRow("gap cancels the width") << QStringList{"lineEdit_layserScanSpacing=-0.5"} << lines;
        QTest::newRow("gap no number") << QStringList{"lineEdit_layserScanSpacing=nan"} << lines;
    }

    void unusableValuesAreRefused()
    {
        QFETCH(QStringList, changes);
        QFETCH(QString, message);
        Fields changed;
        for (const QString &change : changes) {
            const int eq = change.indexOf(QLatin1Char('='));
            changed[change.left(eq)] = change.mid(eq + 1);
        }
        page->RefreshRecipeTable();
        Fields fields = GoodRecipe(QStringLiteral("R1"));
        for (const auto &c : changed)
            fields[c.first] = c.second;
        page->findChild<QAbstractButton *>(QStringLiteral("pushButton_addRecipe"))->click();
        Type(fields);
        Fields typed = Shown();
        QCOMPARE(Confirm(), message);
        QCOMPARE(home->AllFiles(), QStringList());
        // The editor is back with the whole typed recipe, for the named field
        // to be corrected.
        QVERIFY(Editor()->isVisible());
        QVERIFY(Shown() == typed);
        const bool pictured = QLatin1String(QTest::currentDataTag()) == QLatin1String("lineEdit_drTime 3e9");
        if (pictured) {
            QVERIFY(guitest::SaveScreenshot(Editor(), QStringLiteral("RecipeAttrUI_refusedAdd")));
            SaveBoxScreenshot(message, QStringLiteral("RecipeAttrUI_refusalBox"));
        }
        EditorButton("pushButton_cancel")->click();

        // A modify is held to the same rules and leaves the file as it was;
        // the editor comes back with what was typed, still in modify mode,
        // and the corrected recipe is stored under its own PPID.
        QCOMPARE(Add(GoodRecipe(QStringLiteral("R1"))), S("操作完成"));
        const QByteArray stored = home->ReadFile(QStringLiteral("/recipe/R1.ini"));
        RowButton(RowOf(QStringLiteral("R1")), 7)->click();
        Type(changed);
        Type({{"lineEdit_workSpeed", "1500"}});
        typed = Shown();
        QCOMPARE(Confirm(), message);
        QCOMPARE(home->ReadFile(QStringLiteral("/recipe/R1.ini")), stored);
        QVERIFY(Editor()->isVisible());
        QVERIFY(Shown() == typed);
        QVERIFY(!Edit("lineEdit_ppid")->isEnabled());
        if (pictured)
            QVERIFY(guitest::SaveScreenshot(Editor(), QStringLiteral("RecipeAttrUI_refusedModify")));

        const Fields good = GoodRecipe(QStringLiteral("R1"));
        for (const auto &c : changed)
            Edit(c.first)->setText(good.count(c.first) ? good.at(c.first) : QString());
        QCOMPARE(Confirm(), S("操作完成"));
        QVERIFY(!Editor()->isVisible());
        QCOMPARE(ReadBack(QStringLiteral("R1")).workSpeed, 1500.0);
        QCOMPARE(home->AllFiles(), QStringList{QStringLiteral("/recipe/R1.ini")});
    }

    // The largest and smallest times the marking card takes are stored as
    // typed.
    void timesAtTheLimitsAreStored()
    {
        page->RefreshRecipeTable();
        Fields fields = GoodRecipe(QStringLiteral("T"));
        fields["lineEdit_openFrontDelay"] = "2147483647";
        fields["lineEdit_openBackDelay"] = "-2147483648";
        fields["lineEdit_closeFrontDelay"] = "2147483647";
        fields["lineEdit_closeBackDelay"] = "-2147483648";
        fields["lineEdit_drTime"] = "2147483647";
        QCOMPARE(Add(fields), S("操作完成"));
        const RecipeAttr r = ReadBack(QStringLiteral("T"));
        QCOMPARE(r.openFrontDelay, 2147483647.0);
        QCOMPARE(r.openBackDelay, -2147483648.0);
        QCOMPARE(r.closeFrontDelay, 2147483647.0);
        QCOMPARE(r.closeBackDelay, -2147483648.0);
        QCOMPARE(r.drTime, 2147483647.0);
    }

    // Template ids are taken as typed, whatever their letters; a recipe
    // whose file holds one outside ASCII can be changed in any field.
    void templateIdsAreTakenAsTyped()
    {
        page->RefreshRecipeTable();
        for (const QString &id : {S("模板甲"), S("é1"), S("T\t1")}) {
            Fields fields = GoodRecipe(QStringLiteral("I"));
            fields["lineEdit_cameraModuleID"] = id;
            QCOMPARE(Add(fields), S("操作完成"));
            QCOMPARE(ReadBack(QStringLiteral("I")).cameraModuleID, id);
        }

        home->WriteFile(QStringLiteral("/recipe/H.ini"), RecipeFile(S("模板甲"), 30, 2.5, 2000));
        page->RefreshRecipeTable();
        RowButton(RowOf(QStringLiteral("H")), 7)->click();
        QCOMPARE(Edit("lineEdit_cameraModuleID")->text(), S("模板甲"));
        Type({{"lineEdit_forceThreshold", "1500"}});
        QCOMPARE(Confirm(), S("操作完成"));
        QCOMPARE(ReadBack(QStringLiteral("H")).forceThreshold, 1500.0);
        QCOMPARE(ReadBack(QStringLiteral("H")).cameraModuleID, S("模板甲"));
        QCOMPARE(Table()->item(RowOf(QStringLiteral("H")), 1)->text(), S("模板甲"));
    }

    // The boundary of the fill: exactly a million lines is a recipe.
    void aMillionLinesAreAccepted()
    {
        page->RefreshRecipeTable();
        Fields fields = GoodRecipe(QStringLiteral("M"));
        fields["lineEdit_scanDiameter"] = "300";
        fields["lineEdit_scanLineWidth"] = "0.0002";
        fields["lineEdit_layserScanSpacing"] = "0.0001";
        QCOMPARE(Add(fields), S("操作完成"));
        QCOMPARE(ReadBack("M").scanLineWidth, 0.0002);
    }

    // "查询" shows the stored recipe with every field disabled; its "确认"
    // closes the editor and stores nothing, without a message.
    void queryShowsTheRecipeDisabled()
    {
        home->WriteFile(QStringLiteral("/recipe/Q.ini"),
                        RecipeFile("T7", 1234567, 0.00001, 2000));
        page->RefreshRecipeTable();
        const QByteArray before = home->ReadFile(QStringLiteral("/recipe/Q.ini"));
        RowButton(0, 6)->click();
        QVERIFY(Editor()->isVisible());
        for (const char *name : kEditNames)
            QVERIFY2(!Edit(name)->isEnabled(), name);
        QCOMPARE(Edit("lineEdit_ppid")->text(), QStringLiteral("Q"));
        QCOMPARE(Edit("lineEdit_cameraModuleID")->text(), QStringLiteral("T7"));
        QCOMPARE(Edit("lineEdit_laserPower")->text(), QStringLiteral("1.23457e+06"));
        QCOMPARE(Edit("lineEdit_laserFocus")->text(), QStringLiteral("1e-05"));
        QCOMPARE(Edit("lineEdit_scanDiameter")->text(), QStringLiteral("100"));
        QCOMPARE(Edit("lineEdit_emptySpeed")->text(), QStringLiteral("0"));

        QCOMPARE(Confirm(300), QString());
        QVERIFY(!Editor()->isVisible());
        QCOMPARE(home->ReadFile(QStringLiteral("/recipe/Q.ini")), before);
        // The editor handed the shown values on all the same.
        QCOMPARE(Editor()->GetRecipe().PPID, QStringLiteral("Q"));
    }

    // "修改" opens the recipe with only its PPID locked; the change is stored
    // under the same PPID, and a value of more than six digits comes back
    // rounded even though it was not touched.
    void modifyStoresUnderTheSamePPID()
    {
        home->WriteFile(QStringLiteral("/recipe/M.ini"), RecipeFile("T1", 1234567, 2.5, 2000));
        home->WriteFile(QStringLiteral("/recipe/N.ini"), RecipeFile("T2", 30, 0, 2000));
        page->RefreshRecipeTable();
        RowButton(RowOf("M"), 7)->click();
        QVERIFY(Editor()->isVisible());
        QVERIFY(!Edit("lineEdit_ppid")->isEnabled());
        for (const char *name : kEditNames) {
            if (QLatin1String(name) != QLatin1String("lineEdit_ppid"))
                QVERIFY2(Edit(name)->isEnabled(), name);
        }
        Type({{"lineEdit_workSpeed", "1500"}, {"lineEdit_cameraModuleID", "T9"}});
        QCOMPARE(Confirm(), S("操作完成"));
        QVERIFY(!Editor()->isVisible());

        const RecipeAttr r = ReadBack("M");
        QCOMPARE(r.workSpeed, 1500.0);
        QCOMPARE(r.cameraModuleID, QStringLiteral("T9"));
        QCOMPARE(r.laserPower, 1234570.0);
        QCOMPARE(r.laserFocus, 2.5);
        QCOMPARE(home->AllFiles(), (QStringList{"/recipe/M.ini", "/recipe/N.ini"}));
        QCOMPARE(Table()->item(RowOf("M"), 1)->text(), QStringLiteral("T9"));
        QCOMPARE(ReadBack("N").cameraModuleID, QStringLiteral("T2"));
    }

    // "取消" keeps the recipe; "确认" removes its file and rebuilds the table
    // without a message, once the button's own click has been handled. The
    // rebuilt rows act on what they show.
    void deleteAsksFirst()
    {
        for (const char *ppid : {"A", "B", "C"})
            home->WriteFile(QStringLiteral("/recipe/%1.ini").arg(ppid), RecipeFile(ppid, 1, 1, 1));
        page->RefreshRecipeTable();

        auto cancel = guitest::AnswerNextBox(S("取消"));
        RowButton(1, 8)->click();
        QVERIFY(cancel->answered);
        QCOMPARE(cancel->text, S("是否确认删除"));
        QCOMPARE(cancel->buttons.size(), 2);
        QCoreApplication::processEvents();
        QVERIFY(home->Exists("/recipe/B.ini"));
        QCOMPARE(ListedPPIDs(), (QStringList{"A", "B", "C"}));

        QPointer<QAbstractButton> pressed = RowButton(1, 8);
        bool destroyedInClick = false;
        // The connection goes with this function's locals: the button may
        // only be deleted after a check has returned early.
        QObject watcher;
        connect(pressed.data(), &QObject::destroyed, &watcher, [&]() { destroyedInClick = true; });
        auto confirm = guitest::AnswerNextBox(S("确认"));
        pressed->click();
        QVERIFY(confirm->answered);
        QVERIFY2(!destroyedInClick, "the pressed button was destroyed inside its own click");
        QVERIFY(pressed);
        QCOMPARE(Table()->rowCount(), 3);  // rebuilt only after the click
        QVERIFY(!home->Exists("/recipe/B.ini"));
        QVERIFY(guitest::WaitUntil([&]() { return Table()->rowCount() == 2 && !pressed; }));
        QVERIFY(!pressed);
        QCOMPARE(ListedPPIDs(), (QStringList{"A", "C"}));
        // No message follows the deletion.
        auto none = guitest::AnswerNextBox(QStringLiteral("OK"), 300);
        QTest::qWait(400);
        QVERIFY(!none->answered);

        RowButton(1, 6)->click();
        QCOMPARE(Edit("lineEdit_ppid")->text(), QStringLiteral("C"));
        EditorButton("pushButton_cancel")->click();
    }

    // A row whose recipe was removed after the table was built opens nothing
    // and removes nothing before it rebuilds the table.
    void rowOfAVanishedRecipe()
    {
        home->WriteFile(QStringLiteral("/recipe/A.ini"), RecipeFile("T1", 1, 1, 1));
        page->RefreshRecipeTable();
        QFile::remove(home->Path() + "/recipe/A.ini");
        GlobalDataCenter::getInstance()->m_readConfigFile.ReadAllRecipe();
        RowButton(0, 6)->click();
        QVERIFY(!Editor()->isVisible());
        RowButton(0, 7)->click();
        QVERIFY(!Editor()->isVisible());
        auto confirm = guitest::AnswerNextBox(S("确认"));
        RowButton(0, 8)->click();
        QVERIFY(confirm->answered);
        QVERIFY(guitest::WaitUntil([&]() { return Table()->rowCount() == 0; }));
    }

    // A recipe file that could not be written is not reported as done, and
    // the table shows what the files hold.
    void unwrittenSaveIsReported()
    {
        const QString failed = S("保存失败：Recipe文件未能写入");
        // A directory in the file's place: the recipe list skips it and no
        // writer can replace it, even one running as root.
        QVERIFY(QDir().mkpath(home->Path() + "/recipe/W.ini"));
        page->RefreshRecipeTable();
        QCOMPARE(Add(GoodRecipe("W")), failed);
        QCOMPARE(Table()->rowCount(), 0);

        // A full disk under a modify.
        home->WriteFile(QStringLiteral("/recipe/M.ini"), RecipeFile("T1", 30, 0, 2000));
        page->RefreshRecipeTable();
        const QByteArray stored = home->ReadFile(QStringLiteral("/recipe/M.ini"));
        RowButton(0, 7)->click();
        Type({{"lineEdit_laserPower", "45"}});
        {
            FileWritesFail full;
            QCOMPARE(Confirm(), failed);
        }
        QCOMPARE(home->ReadFile(QStringLiteral("/recipe/M.ini")), stored);
        QCOMPARE(Table()->item(0, 2)->text(), QStringLiteral("30......"));
    }

    // The editor on its own: the form, the modes, clearing and closing.
    void editorForm()
    {
        RecipeAttrUI editor;
        QCOMPARE(editor.windowTitle(), QStringLiteral("RecipeAttrUI"));
        QCOMPARE(editor.windowModality(), Qt::ApplicationModal);
        QCOMPARE(editor.size(), QSize(1326, 1027));
        QVERIFY(!editor.isVisible());
        const QStringList captions{S("激光扫描直径(mm)"), S("激光扫描线宽(mm)"), S("激光扫描预留值"),
                                   S("激光E频率(Hz)(50000-600000)"), S("剥离属性")};
        QStringList shown;
        for (QLabel *label : editor.findChildren<QLabel *>())
            shown << label->text();
        for (const QString &caption : captions)
            QVERIFY2(shown.contains(caption), qPrintable(caption));
        for (const char *name : kEditNames) {
            auto *edit = editor.findChild<QLineEdit *>(name);
            QVERIFY2(edit && edit->isEnabled() && !edit->validator() && edit->inputMask().isEmpty(), name);
        }
    }

    void editorModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("ppidEnabled");
        QTest::addColumn<bool>("othersEnabled");
        // Each case starts from the query mode, every field disabled.
        QTest::newRow("add") << 1 << true << true;
        QTest::newRow("delete: no change") << 2 << false << false;
        QTest::newRow("modify") << 3 << false << true;
        QTest::newRow("query") << 4 << false << false;
        QTest::newRow("0: no change") << 0 << false << false;
        QTest::newRow("5: no change") << 5 << false << false;
    }

    void editorModes()
    {
        QFETCH(int, mode);
        QFETCH(bool, ppidEnabled);
        QFETCH(bool, othersEnabled);
        RecipeAttrUI editor;
        editor.SetMode(4);
        editor.SetMode(mode);
        for (const char *name : kEditNames) {
            const bool expected = QLatin1String(name) == QLatin1String("lineEdit_ppid") ? ppidEnabled : othersEnabled;
            QVERIFY2(editor.findChild<QLineEdit *>(name)->isEnabled() == expected, name);
        }
        QVERIFY(editor.findChild<QAbstractButton *>("pushButton_ensure")->isEnabled());
        QVERIFY(editor.findChild<QAbstractButton *>("pushButton_cancel")->isEnabled());
    }

    // "关闭" and the frame's close control hide the editor and hand nothing
    // on; ClearAll empties disabled fields too.
    void editorCloseAndClear()
    {
        RecipeAttrUI editor;
        int sent = 0;
        connect(&editor, &RecipeAttrUI::signal_sendEnsureRecipe, this, [&]() { ++sent; });
        RecipeAttr recipe;
        recipe.PPID = QStringLiteral("P");
        recipe.glassThickness = 0.7;
        editor.SetMode(4);
        editor.ShowRecipe(recipe);
        QVERIFY(editor.isVisible());
        QCOMPARE(editor.findChild<QLineEdit *>("lineEdit_glassThickness")->text(), QStringLiteral("0.7"));
        editor.findChild<QAbstractButton *>("pushButton_ensure")->click();
        QCOMPARE(sent, 1);
        QCOMPARE(editor.GetRecipe().glassThickness, 0.7);

        editor.SetMode(1);
        editor.findChild<QLineEdit *>("lineEdit_glassThickness")->setText("9");
        editor.findChild<QAbstractButton *>("pushButton_cancel")->click();
        QVERIFY(!editor.isVisible());
        QCOMPARE(sent, 1);
        QCOMPARE(editor.GetRecipe().glassThickness, 0.7);

        editor.show();
        QVERIFY(editor.close());
        QVERIFY(!editor.isVisible());
        QCOMPARE(sent, 1);

        editor.SetMode(4);
        editor.ClearAll();
        for (const char *name : kEditNames)
            QVERIFY2(editor.findChild<QLineEdit *>(name)->text().isEmpty(), name);
        QVERIFY(!editor.findChild<QLineEdit *>("lineEdit_ppid")->isEnabled());
    }
};

QTEST_MAIN(RecipeScreensTest)
#include "RecipeScreensTest.moc"
