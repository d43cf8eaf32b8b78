// The entry under the pointer in a drop-down list must stay readable under
// the program's style sheet: its general white background would otherwise
// also fill the highlighted row, behind the platform's white highlighted
// text. Checked on the pixels of the opened list of the program's window.
#include "GuiTestSupport.h"
#include "SqliteTool.h"
#include "TestHome.h"

#include "MachineActionLock.h"
#include "Zazozarev.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <map>
#include <memory>

namespace {

// The light blue of the page buttons, behind black text.
const QRgb kHighlightBackground = qRgb(168, 221, 255);
const QRgb kPlainBackground = qRgb(255, 255, 255);

// Text counts as visible where enough pixels stand this far from the row's
// background in luminance (0-255); anti-aliased edges are left out.
constexpr int kTextContrast = 100;
constexpr int kMinTextPixels = 15;
// The darkest text pixel of a row is at least this dark: black text.
constexpr int kDarkText = 60;

int Luminance(QRgb c)
{
    return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000;
}

bool Near(QRgb a, QRgb b, int tolerance = 8)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
        && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

struct RowLook
{
    QRgb background = 0;  // the most frequent colour of the row
    int textPixels = 0;   // pixels far from it in luminance
    int darkestLuminance = 255;
};

RowLook LookOf(const QImage &image, const QRect &row)
{
    std::map<QRgb, int> counts;
    const QRect inside = row.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    RowLook look;
    int most = 0;
    for (const auto &entry : counts) {
        if (entry.second > most) {
            most = entry.second;
            look.background = entry.first;
        }
    }
    const int backgroundLuminance = Luminance(look.background);
    for (const auto &entry : counts) {
        const int luminance = Luminance(entry.first);
        if (qAbs(luminance - backgroundLuminance) > kTextContrast) {
            look.textPixels += entry.second;
            look.darkestLuminance = qMin(look.darkestLuminance, luminance);
        }
    }
    return look;
}

QString Describe(const RowLook &look)
{
    return QStringLiteral("background rgb(%1, %2, %3), %4 text pixels, darkest luminance %5")
        .arg(qRed(look.background))
        .arg(qGreen(look.background))
        .arg(qBlue(look.background))
        .arg(look.textPixels)
        .arg(look.darkestLuminance);
}

}  // namespace

class DropDownHighlightTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void highlightedEntryReadable_data();
    void highlightedEntryReadable();

private:
    QStackedWidget *Pages() const { return m_window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget")); }

    TestHome m_home;
    std::unique_ptr<Zazozarev> m_window;
};

void DropDownHighlightTest::initTestCase()
{
    Q_INIT_RESOURCE(Zazozarev);
    m_home.CopyTree(QStringLiteral(ZZ_SAMPLE_HOME));
    // A second recipe, so that the recipe list has an entry besides the
    // highlighted one.
    const QByteArray sample = m_home.ReadFile(QStringLiteral("/recipe/Sample.ini"));
    QVERIFY(!sample.isEmpty());
    m_home.WriteFile(QStringLiteral("/recipe/Thin.ini"), QString::fromUtf8(sample));
    QVERIFY(QDir().mkpath(m_home.Path() + QStringLiteral("/database")));
    QVERIFY(sqlitetool::Run(m_home.Path() + QStringLiteral("/database/Zazozarev.db"), sqlitetool::SchemaSql()).Ok());

    // As main() does it.
    qApp->setStyleSheet(Zazozarev::ProgramStyleSheet());
    QVERIFY(!qApp->styleSheet().isEmpty());
    m_window.reset(new Zazozarev());
    m_window->resize(1920, 1200);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // The main page lists the recipes at the press of "初始化设备"; without
    // a machine the initialisation then fails with a box.
    auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 60000);
    m_window->findChild<QPushButton *>(QStringLiteral("pushButton_initDevice"))->click();
    QVERIFY(guitest::WaitUntil([&] { return box->answered && !MachineActionLock::IsHeld(); }, 60000));
}

void DropDownHighlightTest::cleanupTestCase()
{
    if (m_window)
        m_window->close();
    m_window.reset();
    qApp->setStyleSheet(QString());
}

void DropDownHighlightTest::highlightedEntryReadable_data()
{
    QTest::addColumn<QString>("pageButton");
    QTest::addColumn<QString>("comboBox");
    // false: the entry the list opens on (the current one) is highlighted;
    // true: the pointer moves on to the next entry.
    QTest::addColumn<bool>("pointer");
    QTest::addColumn<QString>("screenshot");
    QTest::newRow("main page recipe, opened") << "pushButton_mainInterface"
                                              << "comboBox" << false << "DropDown-mainRecipe-opened";
    QTest::newRow("main page recipe, pointer") << "pushButton_mainInterface"
                                               << "comboBox" << true << "DropDown-mainRecipe-pointer";
    QTest::newRow("parameter page axis, pointer") << "pushButton_paramConfig"
                                                  << "comboBox_2" << true << "DropDown-paramAxis-pointer";
    QTest::newRow("motion page step, pointer") << "pushButton_gugao"
                                               << "comboBox" << true << "DropDown-motionStep-pointer";
}

void DropDownHighlightTest::highlightedEntryReadable()
{
    QFETCH(QString, pageButton);
    QFETCH(QString, comboBox);
    QFETCH(bool, pointer);
    QFETCH(QString, screenshot);

    m_window->findChild<QPushButton *>(pageButton)->click();
    QTest::qWait(50);
    auto *combo = Pages()->currentWidget()->findChild<QComboBox *>(comboBox);
    QVERIFY(combo);
    QVERIFY2(combo->count() >= 2, qPrintable(QString::number(combo->count())));
    QVERIFY(combo->currentIndex() >= 0);

    combo->showPopup();
    QAbstractItemView *view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    auto rowIndex = [&](int row) { return view->model()->index(row, combo->modelColumn(), view->rootIndex()); };
    int highlighted = combo->currentIndex();
    if (pointer) {
        highlighted = (highlighted + 1) % combo->count();
        const QPoint over = view->visualRect(rowIndex(highlighted)).center();
        QMouseEvent move(QEvent::MouseMove, over, view->viewport()->mapToGlobal(over), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::qWait(50);
    }
    QCOMPARE(view->currentIndex().row(), highlighted);
    const int plain = highlighted == 0 ? 1 : 0;

    const QImage image = view->viewport()->grab().toImage();
    QVERIFY(guitest::SaveScreenshot(view->window(), screenshot));
    const QRect highlightedRow = view->visualRect(rowIndex(highlighted));
    const QRect plainRow = view->visualRect(rowIndex(plain));
    combo->hidePopup();

    const RowLook lit = LookOf(image, highlightedRow);
    QVERIFY2(Near(lit.background, kHighlightBackground), qPrintable(Describe(lit)));
    QVERIFY2(lit.textPixels >= kMinTextPixels, qPrintable(Describe(lit)));
    QVERIFY2(lit.darkestLuminance < kDarkText, qPrintable(Describe(lit)));

    // The other entries as they always were: dark text on white.
    const RowLook other = LookOf(image, plainRow);
    QVERIFY2(Near(other.background, kPlainBackground), qPrintable(Describe(other)));
    QVERIFY2(other.textPixels >= kMinTextPixels, qPrintable(Describe(other)));
    QVERIFY2(other.darkestLuminance < kDarkText, qPrintable(Describe(other)));
}

QTEST_MAIN(DropDownHighlightTest)
#include "DropDownHighlightTest.moc"
