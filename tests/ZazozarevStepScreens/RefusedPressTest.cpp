// Every press that would move the machine, on every page that has one,
// while the machine is held by another action or by the automatic cycle:
// the operator gets the busy box at once, on the GUI thread, and nothing
// else happens (no run tip, no worker, no device traffic, the page as it
// was). One simulated machine and one set of pages serve the whole table,
// as in the program, where the pages live as long as the process.
#include "StepScreensCommon.h"

#include "MachineRig.h"

#include "CassMappingUI.h"
#include "CassToPtUI.h"
#include "CleanToCassUI.h"
#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "MachineActionLock.h"
#include "OneReturnWafer.h"
#include "PtToSaparateUI.h"
#include "PtWorkUI.h"
#include "SaparateToClean.h"
#include "SaparateWorkUI.h"
#include "StationStepPage.h"
#include "TransformerUI.h"

#include "GuiTestSupport.h"
#include "SimCylinderBus.h"
#include "SimLaserSource.h"
#include "SimCleaner.h"
#include "ch365_sim.h"
#include "gts_sim.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

using namespace steptest;

namespace {

struct PageButtons
{
    const char *page;
    std::vector<const char *> buttons;
};

// The presses that take the machine, page by page.
const std::vector<PageButtons> &MachinePresses()
{
    static const std::vector<PageButtons> presses = {
        {"CassToPtUI", kCassToPtSteps},
        {"PtWorkUI", kPtWorkSteps},
        {"PtToSaparateUI", kPtToSaparateSteps},
        {"SaparateWorkUI", kSaparateWorkSteps},
        {"SaparateToClean", kSaparateToCleanSteps},
        {"CleanToCassUI", kCleanToCassSteps},
        {"CassMappingUI", {"pushButton_cassMapping"}},
        {"OneReturnWafer", {"pushButton_returnWafer"}},
        {"TransformerUI",
         {"pushButton_absZazozarevPT", "pushButton_absSaparatePT", "pushButton_absLeftTop", "pushButton_absRightTop",
          "pushButton_absLeftBottom", "pushButton_absRightButtom"}},
    };
    return presses;
}

// What the operator can see of a page: every button's style and whether it
// takes a press, every line edit's and combo box's text, and a station
// step page's stored action number.
QStringList LookOf(QWidget *page)
{
    QStringList look;
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>()) {
        look << button->objectName() + QLatin1Char(' ') + button->text() + QLatin1Char(' ')
                    + button->styleSheet() + (button->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
    }
    for (QLineEdit *edit : page->findChildren<QLineEdit *>())
        look << edit->objectName() + QLatin1Char(' ') + edit->text();
    for (QComboBox *combo : page->findChildren<QComboBox *>())
        look << combo->objectName() + QLatin1Char(' ') + combo->currentText();
    if (auto *steps = qobject_cast<StationStepPage *>(page))
        look << QStringLiteral("action %1").arg(steps->ActionType());
    return look;
}

// Everything the devices were asked since the last clear: the step traffic
// and, beyond it, every call to the motion card and the laser-enable card
// (reads too), every byte on the cylinder line, the laser source's
// commands and the cleaning machine's requests.
QString AllTraffic(MachineRig &rig)
{
    QString all = QString::fromStdString(TrafficOf(rig));
    if (!gtssim::Journal().empty())
        all += QStringLiteral("motion card: %1 calls\n").arg(gtssim::Journal().size());
    if (!ch365sim::journal().empty())
        all += QStringLiteral("laser-enable card: %1 calls\n").arg(ch365sim::journal().size());
    if (rig.Cylinders().ReceivedCount() != 0)
        all += QStringLiteral("cylinder line: %1 bytes\n").arg(rig.Cylinders().ReceivedCount());
    if (!rig.Laser().Commands().empty())
        all += QStringLiteral("laser: %1 commands\n").arg(rig.Laser().Commands().size());
    if (!rig.Cleaner().requests().isEmpty())
        all += QStringLiteral("cleaner: %1 requests\n").arg(rig.Cleaner().requests().size());
    return all;
}

// The machine held for one row: by a manual action, or by the cycle.
class Holder
{
public:
    explicit Holder(bool cycle) : m_cycle(cycle)
    {
        m_taken = cycle ? MachineActionLock::TryTakeForCycle() : (m_action = MachineActionHold::TryTake()).IsHeld();
    }
    ~Holder()
    {
        if (m_cycle && m_taken)
            MachineActionLock::ReleaseCycle();
    }
    bool Taken() const { return m_taken; }

private:
    bool m_cycle;
    bool m_taken = false;
    MachineActionHold m_action;
};

}  // namespace

class RefusedPressTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        PrepareScreens();
        m_rig = std::make_unique<MachineRig>();
        QVERIFY2(m_rig->Ready(), m_rig->Problems().c_str());

        m_pages["CassToPtUI"] = std::make_unique<CassToPtUI>();
        m_pages["PtWorkUI"] = std::make_unique<PtWorkUI>();
        m_pages["PtToSaparateUI"] = std::make_unique<PtToSaparateUI>();
        m_pages["SaparateWorkUI"] = std::make_unique<SaparateWorkUI>();
        m_pages["SaparateToClean"] = std::make_unique<SaparateToClean>();
        m_pages["CleanToCassUI"] = std::make_unique<CleanToCassUI>();
        m_pages["OneReturnWafer"] = std::make_unique<OneReturnWafer>();

        // Refreshed and not scanned: every layer is disabled, and a scan
        // (which does not ask the robot) would show only by enabling them.
        auto cass = std::make_unique<CassMappingUI>();
        cass->InitCassMapping();
        m_pages["CassMappingUI"] = std::move(cass);

        // Strokes the cylinders take: only a refusal keeps them still.
        auto cylinders = std::make_unique<TransformerUI>();
        for (QLineEdit *edit : cylinders->findChildren<QLineEdit *>())
            edit->setText(QStringLiteral("1500"));
        m_pages["TransformerUI"] = std::move(cylinders);

        // Values with which every step would run, had it started.
        GlobalDataCenter::getInstance()->m_curWaferType = WAFER_KIND_BARE;
        GlobalDataCenter::getInstance()->m_curCassLayer = 5;
        QVERIFY(!MachineActionLock::IsHeld());
    }

    void cleanupTestCase()
    {
        m_pages.clear();
        m_rig.reset();
    }

    void refusedPress_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("cycle");
        for (const PageButtons &presses : MachinePresses()) {
            for (const char *button : presses.buttons) {
                for (bool cycle : {false, true}) {
                    const QString name = QStringLiteral("%1 %2 held by %3")
                                             .arg(QLatin1String(presses.page), QLatin1String(button),
                                                  cycle ? QStringLiteral("the cycle") : QStringLiteral("an action"));
                    QTest::newRow(name.toUtf8().constData())
                        << QString::fromLatin1(presses.page) << QString::fromLatin1(button) << cycle;
                }
            }
        }
    }

    void refusedPress()
    {
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(bool, cycle);
        QWidget *shown = m_pages.at(page).get();
        auto *pressed = shown->findChild<QAbstractButton *>(button);
        QVERIFY(pressed);
        QVERIFY(pressed->isEnabled());
        const QStringList before = LookOf(shown);

        Holder holder(cycle);
        QVERIFY(holder.Taken());
        m_rig->ClearRecords();
        TipRecorder tip;
        BoxWatcher boxes;
        auto box = guitest::AnswerNextBox(QStringLiteral("OK"), 5000);
        pressed->click();
        // Answered before the press returned: the press's own box, opened
        // on the GUI thread by the slot itself.
        QVERIFY(box->answered);
        QCOMPARE(box->title, QString::fromUtf8("提示"));
        QCOMPARE(box->text, RUN_TIP_RUNNING);
        QCOMPARE(box->buttons, QStringList{QStringLiteral("OK")});

        // Anything a worker had been started for would show by now.
        guitest::WaitUntil([] { return false; }, 200);
        QCOMPARE(boxes.boxes, 1);
        QCOMPARE(tip.seen, QStringList());
        QCOMPARE(AllTraffic(*m_rig), QString());
        QCOMPARE(LookOf(shown), before);
        QVERIFY(MachineActionLock::IsHeld());
    }

    // Once the holder has let go the machine is free: a refused press keeps
    // no hold of its own.
    void cleanup() { QVERIFY(!MachineActionLock::IsHeld()); }

private:
    std::unique_ptr<MachineRig> m_rig;
    std::map<QString, std::unique_ptr<QWidget>> m_pages;
};

QTEST_MAIN(RefusedPressTest)
#include "RefusedPressTest.moc"
