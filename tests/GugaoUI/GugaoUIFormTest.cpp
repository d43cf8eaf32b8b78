// The page's form and what the page class adds to it, before any device
// initialisation.
#include "GugaoUIFixture.h"

#include "GuiTestSupport.h"

#include "GlobalDefine.h"
#include "MachineActionLock.h"
#include "RunTipUI.h"
#include "gts_sim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QBoxLayout>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>

#include <set>

namespace {

// Sorted, because findChildren returns tree order. Names starting with "qt_" belong to helper
// widgets Qt creates inside its own controls. Duplicates stay in the list, so a name used twice
// fails the comparison too.
template <class T>
QStringList NamesOf(const QWidget *page)
{
    QStringList names;
    for (T *w : page->findChildren<T *>()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            names << w->objectName();
    }
    names.sort();
    return names;
}

// Number 1 stands for the bare stem: {1, 2} with "label" gives "label" and "label_2".
QStringList Numbered(const QString &stem, std::initializer_list<int> numbers)
{
    QStringList names;
    for (int n : numbers)
        names << (n == 1 ? stem : stem + QStringLiteral("_%1").arg(n));
    return names;
}

QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Three single sensors plus five boxes for each of three cassettes, 18 in all.
const QStringList kSensorBoxes = {
    "checkBox_sensorPaper", "checkBox_sensorGlass", "checkBox_sensorRegular",
    "checkBox_cass1Ring1",  "checkBox_cass1Ring2",  "checkBox_cass1Wafer1",
    "checkBox_cass1Wafer2", "checkBox_cass1Wafer3", "checkBox_cass2Ring1",
    "checkBox_cass2Ring2",  "checkBox_cass2Wafer1", "checkBox_cass2Wafer2",
    "checkBox_cass2Wafer3", "checkBox_cass3Ring1",  "checkBox_cass3Ring2",
    "checkBox_cass3Wafer1", "checkBox_cass3Wafer2", "checkBox_cass3Wafer3"};

const QStringList kStepBoxes = {"comboBox",    "comboBox_2",  "comboBox_7",  "comboBox_8",
                                "comboBox_9",  "comboBox_10", "comboBox_11", "comboBox_12"};

// Eight fields against the nine in kValueFields; the two groups differ in size, height and whether
// they are enabled.
const QStringList kPositionFields = {"lineEdit_4",  "lineEdit_5",  "lineEdit_6",  "lineEdit_12",
                                     "lineEdit_13", "lineEdit_14", "lineEdit_15", "lineEdit_16"};

// Listed in the row order of the axis grid, not by number: lineEdit_17 sits in the fifth row,
// between lineEdit_7 and lineEdit_8.
const QStringList kValueFields = {"lineEdit",   "lineEdit_2", "lineEdit_3", "lineEdit_7", "lineEdit_17",
                                  "lineEdit_8", "lineEdit_9", "lineEdit_10", "lineEdit_11"};

// The order counts here: it is compared unsorted with the order of declaration in the page class.
// The spelling and letter case count as well, since the button names are built from these strings.
const QStringList kSlots = {
    "slot_xAbs", "slot_xRel", "slot_xHome", "slot_yAbs", "slot_yRel", "slot_yHome",
    "slot_zAbs", "slot_zRel", "slot_zHome", "slot_regularAbs", "slot_regularRel", "slot_regularHome",
    "slot_pushPinAbs", "slot_pushPinRel", "slot_pushPinHome", "slot_SaparateYAbs", "slot_SaparateYRel",
    "slot_SaparateYHome", "slot_SaparateZAbs", "slot_SaparateZRel", "slot_SaparateZHome",
    "slot_paperZAbs", "slot_paperZRel", "slot_paperZHome", "slot_glassZAbs", "slot_glassZRel",
    "slot_glassZHome", "slot_xLeft", "slot_xRight", "slot_yPrev", "slot_yBehind", "slot_zTop",
    "slot_zDown", "slot_tight", "slot_loose", "slot_front", "slot_back", "slot_saparateYPrev",
    "slot_saparateYbehind", "slot_saparateZTop", "slot_saparateZDown", "slot_saparatePaperZTop",
    "slot_saparatePaperZDown", "slot_saparateGlassZTop", "slot_saparateGlassZDown", "slot_PtOpenFas",
    "slot_PtCloseFas"};

// Buttons the form keeps although nothing is behind them yet.
const QStringList kIdleButtons = {"pushButton_allHome", "pushButton_12", "pushButton_13", "pushButton_14",
                                  "pushButton_15",      "pushButton_16", "pushButton_17", "pushButton",
                                  "pushButton_2",       "pushButton_3",  "pushButton_4",  "pushButton_5",
                                  "pushButton_6",       "pushButton_7",  "pushButton_8",  "pushButton_9"};

// Expected font of one widget, looked up by object name whatever its class.
struct FontCase {
    const char *name;
    int pointSize;
    bool bold;
};

}  // namespace

TEST_F(GugaoUITest, FormHoldsEveryNamedWidget)
{
    MakePage();
    EXPECT_EQ(m_page->objectName(), QStringLiteral("GugaoUI"));
    EXPECT_EQ(m_page->windowTitle(), QStringLiteral("GugaoUI"));
    EXPECT_EQ(m_page->size(), QSize(1870, 1014));

    QStringList buttons;
    // mid(5) cuts off "slot_", so slot_xAbs becomes pushButton_xAbs. A slot renamed without its
    // button therefore shows up as a missing name.
    for (const QString &slot : kSlots)
        buttons << QStringLiteral("pushButton_") + slot.mid(5);
    buttons << kIdleButtons;
    // 47 buttons with a slot and 16 without. This checks the expected list itself before it is
    // compared with the form.
    EXPECT_EQ(buttons.size(), 63);
    EXPECT_EQ(NamesOf<QPushButton>(m_page.get()), Sorted(buttons));

    const QStringList labels = Sorted(Numbered(QStringLiteral("label"),
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
         26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(NamesOf<QLabel>(m_page.get()), labels);
    EXPECT_EQ(NamesOf<QLineEdit>(m_page.get()), Sorted(kValueFields + kPositionFields));
    EXPECT_EQ(NamesOf<QCheckBox>(m_page.get()), Sorted(kSensorBoxes));
    EXPECT_EQ(NamesOf<QComboBox>(m_page.get()), Sorted(kStepBoxes));

    // The page's own slots, in their order; every one has its button.
    const QMetaObject *meta = m_page->metaObject();
    // Starting at methodOffset leaves out what QWidget and its bases declare.
    QStringList slotNames;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Slot)
            slotNames << QString::fromLatin1(meta->method(i).name());
    }
    EXPECT_EQ(slotNames, kSlots);
    // The range also covers signals and invokable methods. Since 47 slots were just matched, a
    // total of 47 leaves room for neither.
    EXPECT_EQ(meta->methodCount() - meta->methodOffset(), 47) << "no signals of its own";
}

TEST_F(GugaoUITest, FormCaptionsFontsAndSizes)
{
    MakePage();
    // Returns null for an unknown name without recording a failure, unlike Button and Field of the
    // fixture.
    const auto label = [&](const char *name) { return m_page->findChild<QLabel *>(QString::fromLatin1(name)); };
    const std::pair<const char *, const char *> captions[] = {
        {"label_6", "轴运动控制"},          {"label", "解键合工作台运动控制"},
        {"label_35", "（准直）规整轴"},      {"label_2", "剥离工作台运动控制"},
        {"label_3", "（工作台）X轴(0mm-400mm)"}, {"label_5", "（工作台）Z轴(-50mm-0mm)"},
        {"label_36", "（准直）推针轴"},      {"label_15", "（剥离）放玻璃片Z轴"},
        {"label_28", "（剥离）放玻璃片Z轴"}, {"label_21", "传感器实时数据"},
        {"label_22", "Cass1"},              {"label_7", "轴实际位置"},
        {"label_20", "（剥离）放玻璃片Z轴"}, {"label_30", "IO设置"},
        {"label_31", "平台开关气"},          {"label_34", "TextLabel"},
        {"label_29", "快捷到位"}};
    // Stops at the first missing label, because the next line dereferences it. fromUtf8 is needed
    // for the Chinese literals.
    for (const auto &c : captions) {
        ASSERT_NE(label(c.first), nullptr) << c.first;
        EXPECT_EQ(label(c.first)->text(), QString::fromUtf8(c.second)) << c.first;
    }
    const std::pair<const char *, const char *> buttonCaptions[] = {
        {"pushButton_xAbs", "绝对运动"}, {"pushButton_glassZRel", "相对运动"},
        {"pushButton_pushPinHome", "回原"}, {"pushButton_allHome", "一键回原"},
        {"pushButton_xLeft", "左"}, {"pushButton_xRight", "右"}, {"pushButton_yPrev", "前"},
        {"pushButton_yBehind", "后"}, {"pushButton_tight", "紧"}, {"pushButton_loose", "松"},
        {"pushButton_front", "前"}, {"pushButton_back", "后"}, {"pushButton_saparateZTop", "上"},
        {"pushButton_saparateGlassZDown", "下"}, {"pushButton_PtOpenFas", "设置"},
        {"pushButton_17", "关闭"}, {"pushButton_9", "PushButton"}};
    for (const auto &c : buttonCaptions)
        EXPECT_EQ(Button(c.first)->text(), QString::fromUtf8(c.second)) << c.first;
    EXPECT_EQ(m_page->findChild<QCheckBox *>(QStringLiteral("checkBox_cass3Wafer2"))->text(),
              QString::fromUtf8("检测晶圆2"));

    // Titles: bold 13 pt on the light background, fixed height.
    for (const char *name : {"label_6", "label", "label_35", "label_2", "label_25", "label_21", "label_7",
                             "label_30", "label_29", "label_22"}) {
        QLabel *title = label(name);
        EXPECT_EQ(title->font().pointSize(), 13) << name;
        EXPECT_TRUE(title->font().bold()) << name;
        EXPECT_EQ(title->styleSheet(), QStringLiteral("background-color: rgb(220, 255, 255);")) << name;
        // QByteArray compares the characters; comparing the two pointers would depend on how the
        // literals are stored. With minimum and maximum equal, the layout cannot stretch or shrink
        // the title.
        const int height = QByteArray(name) == "label_22" ? 30 : 40;
        EXPECT_EQ(title->minimumHeight(), height) << name;
        EXPECT_EQ(title->maximumHeight(), height) << name;
    }
    EXPECT_EQ(label("label_6")->alignment(), Qt::AlignCenter);
    EXPECT_EQ(label("label_22")->alignment(), Qt::AlignCenter);
    EXPECT_NE(label("label_25")->alignment(), Qt::AlignCenter);

    // Samples of the styles in use: 13 pt and 10 pt, bold for captions, buttons and check boxes,
    // plain for input fields and step boxes.
    const FontCase fonts[] = {
        {"label_3", 13, true},        {"label_31", 13, true},       {"pushButton_xAbs", 13, true},
        {"pushButton_zTop", 13, true}, {"pushButton_allHome", 13, true}, {"lineEdit_17", 13, false},
        {"comboBox_12", 13, false},   {"checkBox_sensorPaper", 10, true}, {"label_8", 10, true},
        {"pushButton_PtCloseFas", 10, true}, {"pushButton_5", 10, true}, {"lineEdit_16", 10, false}};
    for (const FontCase &f : fonts) {
        // Searching as QWidget lets one loop cover labels, buttons, fields and boxes. The font
        // read is the resolved one, so it makes no difference whether it was set on the widget or
        // inherited.
        auto *w = m_page->findChild<QWidget *>(QString::fromLatin1(f.name));
        ASSERT_NE(w, nullptr) << f.name;
        EXPECT_EQ(w->font().pointSize(), f.pointSize) << f.name;
        EXPECT_EQ(w->font().bold(), f.bold) << f.name;
    }

    // "pushButton_allHome" is the exception at 400 px, as it stands beside the rows of the axis
    // grid.
    for (QPushButton *b : m_page->findChildren<QPushButton *>())
        EXPECT_EQ(b->minimumHeight(), b->objectName() == "pushButton_allHome" ? 400 : 40) << b->objectName().toStdString();
    for (const QString &name : kValueFields) {
        QLineEdit *field = m_page->findChild<QLineEdit *>(name);
        EXPECT_EQ(field->minimumSize(), QSize(100, 40)) << name.toStdString();
        EXPECT_TRUE(field->isEnabled()) << name.toStdString();
    }
    // The position fields show values only: they take no input or focus.
    for (const QString &name : kPositionFields) {
        QLineEdit *field = m_page->findChild<QLineEdit *>(name);
        // Disabled, not merely read-only: a read-only field could still take the focus.
        EXPECT_FALSE(field->isEnabled()) << name.toStdString();
        EXPECT_EQ(field->minimumHeight(), 30) << name.toStdString();
        EXPECT_TRUE(field->text().isEmpty()) << name.toStdString();
    }
}

namespace {

// The layout that holds the widget itself, searched from `layout` down.
QLayout *HolderOf(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    // indexOf sees direct items only, so the layout returned is the innermost one, whose spacing
    // or stretches the test wants.
    if (layout->indexOf(widget) >= 0)
        return layout;
    // An item that holds a widget or a spacer has no layout and yields null, which ends that
    // branch at the check above. Layouts inside a child widget are not entered.
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *found = HolderOf(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

// One number per item in layout order. Spacers count as items, so an added spacer changes the
// result too.
std::vector<int> Stretches(QBoxLayout *box)
{
    std::vector<int> stretches;
    for (int i = 0; i < box->count(); ++i)
        stretches.push_back(box->stretch(i));
    return stretches;
}

// Goes by columns, not items: a grid of 9 rows and 5 columns gives five numbers.
std::vector<int> ColumnStretches(QGridLayout *grid)
{
    std::vector<int> stretches;
    for (int c = 0; c < grid->columnCount(); ++c)
        stretches.push_back(grid->columnStretch(c));
    return stretches;
}

}  // namespace

// The arrangement: two columns 6 : 4, 50 px apart, their groups 30 px apart
// and stretched 6 : 2 : 2 and 5 : 3 : 2, and the axis grid's rows and columns.
TEST_F(GugaoUITest, FormArrangement)
{
    MakePage();
    // qobject_cast gives null for another layout class, so the assertions on these pointers also
    // check the direction of each box.
    auto *top = qobject_cast<QHBoxLayout *>(m_page->layout());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->spacing(), 6);
    EXPECT_EQ(top->contentsMargins(), QMargins(11, 11, 11, 11));
    // The outer layout is a plain frame around one nested layout; the count is checked before its
    // first item is used.
    ASSERT_EQ(top->count(), 1);
    auto *columns = qobject_cast<QHBoxLayout *>(top->itemAt(0)->layout());
    ASSERT_NE(columns, nullptr);
    EXPECT_EQ(columns->spacing(), 50);
    EXPECT_EQ(Stretches(columns), (std::vector<int>{6, 4}));
    auto *left = qobject_cast<QVBoxLayout *>(columns->itemAt(0)->layout());
    auto *right = qobject_cast<QVBoxLayout *>(columns->itemAt(1)->layout());
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(left->spacing(), 30);
    EXPECT_EQ(Stretches(left), (std::vector<int>{6, 2, 2}));
    EXPECT_EQ(right->spacing(), 30);
    EXPECT_EQ(Stretches(right), (std::vector<int>{5, 3, 2}));

    // Found through one of its buttons instead of by a path of indexes, so extra nesting around
    // the grid does not break the test.
    auto *axisGrid = qobject_cast<QGridLayout *>(HolderOf(top, Button("pushButton_xAbs")));
    ASSERT_NE(axisGrid, nullptr);
    // Caption, value field, then the absolute, relative and homing buttons.
    EXPECT_EQ(ColumnStretches(axisGrid), (std::vector<int>{4, 3, 1, 1, 1}));
    const char *captions[] = {"label_3", "label_4", "label_5", "label_11", "label_36",
                              "label_12", "label_13", "label_14", "label_15"};
    const char *fields[] = {"lineEdit", "lineEdit_2", "lineEdit_3", "lineEdit_7", "lineEdit_17",
                            "lineEdit_8", "lineEdit_9", "lineEdit_10", "lineEdit_11"};
    const char *stems[] = {"x", "y", "z", "regular", "pushPin", "SaparateY", "SaparateZ", "paperZ", "glassZ"};
    // The three arrays run in parallel. Row 3 takes label_11, lineEdit_7 and the stem "regular",
    // so its buttons are pushButton_regularAbs, pushButton_regularRel and pushButton_regularHome.
    for (int row = 0; row < 9; ++row) {
        const QString stem = QStringLiteral("pushButton_") + QString::fromLatin1(stems[row]);
        QWidget *cells[] = {m_page->findChild<QLabel *>(QString::fromLatin1(captions[row])),
                            Field(fields[row]),
                            m_page->findChild<QPushButton *>(stem + QStringLiteral("Abs")),
                            m_page->findChild<QPushButton *>(stem + QStringLiteral("Rel")),
                            m_page->findChild<QPushButton *>(stem + QStringLiteral("Home"))};
        for (int column = 0; column < 5; ++column) {
            ASSERT_NE(cells[column], nullptr) << row << "," << column;
            // Starting at -1, a position that was not filled in cannot pass for row 0 or column 0.
            int r = -1, c = -1, rs = 0, cs = 0;
            const int index = axisGrid->indexOf(cells[column]);
            // indexOf returns -1 for a widget outside the grid, and getItemPosition needs a valid
            // index.
            ASSERT_GE(index, 0) << row << "," << column;
            axisGrid->getItemPosition(index, &r, &c, &rs, &cs);
            EXPECT_EQ(r, row) << cells[column]->objectName().toStdString();
            EXPECT_EQ(c, column) << cells[column]->objectName().toStdString();
        }
    }
    // "一键回原" stands beside the grid, in the row below the title.
    EXPECT_EQ(HolderOf(top, Button("pushButton_allHome"))->indexOf(axisGrid), 0);

    // The laser-table jogs and the alignment jogs share a row 7 : 3.
    auto *jogRow = qobject_cast<QHBoxLayout *>(left->itemAt(1)->layout());
    ASSERT_NE(jogRow, nullptr);
    EXPECT_EQ(Stretches(jogRow), (std::vector<int>{7, 3}));
    // The name "label" is the title of the debonding table's group, so its holder is the grid to
    // measure.
    auto *tableJogs = qobject_cast<QGridLayout *>(HolderOf(top, m_page->findChild<QLabel *>(QStringLiteral("label"))));
    ASSERT_NE(tableJogs, nullptr);
    EXPECT_EQ(ColumnStretches(tableJogs), (std::vector<int>{7, 3}));

    // The sensor rows stand 30 px apart, the sensor and position groups too.
    auto *sensors = qobject_cast<QGridLayout *>(HolderOf(top, m_page->findChild<QCheckBox *>(QStringLiteral("checkBox_sensorPaper"))));
    ASSERT_NE(sensors, nullptr);
    EXPECT_EQ(sensors->verticalSpacing(), 30);
    auto *sensorRow = qobject_cast<QHBoxLayout *>(right->itemAt(0)->layout());
    ASSERT_NE(sensorRow, nullptr);
    EXPECT_EQ(sensorRow->spacing(), 30);
}

TEST_F(GugaoUITest, StepBoxesShareOneListWithOneMillimetreSelected)
{
    MakePage();
    // The order is part of the check, because selections go by index: 0 is "100" and 2 is "1".
    const QStringList steps = {"100", "10", "1", "0.1", "0.01", "0.001"};
    QAbstractItemModel *model = StepBox("comboBox")->model();
    for (const QString &name : kStepBoxes) {
        QComboBox *box = m_page->findChild<QComboBox *>(name);
        EXPECT_EQ(box->minimumHeight(), 40);
        // Compares addresses: two models with equal entries would fail. Sharing means that a
        // change to the list shows in the eight boxes at once.
        EXPECT_EQ(box->model(), model) << name.toStdString();
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, steps) << name.toStdString();
        EXPECT_EQ(box->currentText(), QStringLiteral("1")) << name.toStdString();
    }
    // One model, but each box keeps its own selection.
    StepBox("comboBox_7")->setCurrentIndex(0);
    // The first box was moved to index 0, "100"; its neighbour must still show "1".
    EXPECT_EQ(StepBox("comboBox_8")->currentText(), QStringLiteral("1"));
}

TEST_F(GugaoUITest, SensorBoxesShowTheNoPictureWithoutACheckMark)
{
    MakePage();
    // Checked first, so a missing resource is told apart from a box without its icon.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/Zazozarev/style/logo_no.png")));
    for (const QString &name : kSensorBoxes) {
        QCheckBox *box = m_page->findChild<QCheckBox *>(name);
        // A pixmap is asked for because an icon made from an unreadable file is not null itself;
        // only its picture is.
        EXPECT_FALSE(box->icon().pixmap(QSize(32, 32)).isNull()) << name.toStdString();
        // A zero-sized indicator hides the tick square and leaves the picture and the text.
        EXPECT_EQ(box->styleSheet(), QStringLiteral("QCheckBox::indicator { width: 0px; height: 0px; }"))
            << name.toStdString();
        EXPECT_FALSE(box->isChecked()) << name.toStdString();
    }
}

// Nothing is behind them: no worker, no run tip, nothing reaches the card.
TEST_F(GugaoUITest, ButtonsWithoutAnActionDoNothing)
{
    // The card is not opened in this test, so no initialisation calls can fill the journal checked
    // at the end.
    MakePage();
    for (const QString &name : kValueFields)
        m_page->findChild<QLineEdit *>(name)->setText(QStringLiteral("5"));
    for (const QString &name : kIdleButtons) {
        QPushButton *button = Button(name.toLatin1().constData());
        // click() does nothing on a disabled button, which would make the press below pass for the
        // wrong reason.
        EXPECT_TRUE(button->isEnabled()) << name.toStdString();
        // Each press listens for 150 ms, so the 16 buttons take about 2.4 s.
        PressExpectingNothing(name.toLatin1().constData());
    }
    EXPECT_TRUE(gtssim::Journal().empty());
    EXPECT_FALSE(Tip()->isVisible());
}

TEST_F(GugaoUITest, RefreshIsStartedAndJoinedAndTheDestructorStopsIt)
{
    MakePage();
    // Stopping with no worker must return at once, and so must the second of the two stops below.
    m_page->StopRefresh();    // never started
    m_page->StartRefresh();
    m_page->StartRefresh();   // shown again: the previous worker is joined first
    m_page->StopRefresh();
    m_page->StopRefresh();
    m_page->StartRefresh();
    // Lets the worker started last run for a while, so that the checks look at the page during a
    // refresh, not before it.
    guitest::WaitUntil([] { return false; }, 50);
    // Nothing feeds the position fields or the sensor pictures yet.
    for (const QString &name : kPositionFields)
        EXPECT_TRUE(m_page->findChild<QLineEdit *>(name)->text().isEmpty()) << name.toStdString();
    for (const QString &name : kSensorBoxes)
        EXPECT_FALSE(m_page->findChild<QCheckBox *>(name)->icon().isNull()) << name.toStdString();
    // Closing the program while the page is shown: the worker started last
    // is joined before its handle goes.
    m_page.reset();
    // Getting here is the result: a join that hangs or a worker left running at destruction would
    // stop the program earlier.
    SUCCEED();
}

TEST_F(GugaoUITest, PageGrab)
{
    MakePage();
    m_page->show();
    ASSERT_TRUE(guitest::WaitUntil([&] { return m_page->isVisible(); }));
    // Being visible does not mean that layout and painting are done; the event loop runs on for
    // 100 ms before the picture is taken.
    guitest::WaitUntil([] { return false; }, 100);
    // Showing a window activates its layout, which enlarges it if the contents need more room. An
    // unchanged size means that the form fits.
    EXPECT_EQ(m_page->size(), QSize(1870, 1014));
    EXPECT_TRUE(guitest::SaveScreenshot(m_page.get(), QStringLiteral("GugaoUI")));
    // Nothing may be squeezed below what the form asks for.
    for (QPushButton *b : m_page->findChildren<QPushButton *>())
        EXPECT_GE(b->height(), b->minimumHeight()) << b->objectName().toStdString();
    // Fields are checked by width and buttons by height, the directions in which the side-by-side
    // columns and the stacked rows would squeeze them.
    for (QLineEdit *f : m_page->findChildren<QLineEdit *>())
        EXPECT_GE(f->width(), f->minimumWidth()) << f->objectName().toStdString();
}
