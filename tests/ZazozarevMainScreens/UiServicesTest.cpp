#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "RunTipUI.h"

#include "GuiTestSupport.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <thread>

namespace {

// What the run tip went through, in order: "show:<text>" and "hide".
class TipWatcher : public QObject
{
public:
    explicit TipWatcher(RunTipUI *tip)
        : m_tip(tip)
    {
        tip->installEventFilter(this);
    }
    ~TipWatcher() override { m_tip->removeEventFilter(this); }

    QStringList seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            seen << QStringLiteral("show:") + TipText(m_tip);
        else if (event->type() == QEvent::Hide)
            seen << QStringLiteral("hide");
        return false;
    }

public:
    static QString TipText(RunTipUI *tip) { return tip->findChild<QLabel *>(QStringLiteral("label"))->text(); }

private:
    RunTipUI *m_tip;
};

}  // namespace

class UiServicesTest : public QObject
{
    Q_OBJECT

private:
    GlobalFuncCenter *center = nullptr;
    RunTipUI *tip = nullptr;

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(Zazozarev);
        center = GlobalFuncCenter::getInstance();
        tip = center->RunTip();
        QVERIFY(tip);
    }

    void cleanup()
    {
        center->SendRunTip(RUN_TIP_END);
        QCoreApplication::processEvents();
        QVERIFY(!tip->isVisible());
    }

    void runTipForm()
    {
        QCOMPARE(tip->windowTitle(), QStringLiteral("RunTipUI"));
        QCOMPARE(tip->windowModality(), Qt::ApplicationModal);
        QVERIFY(tip->isWindow());
        QCOMPARE(tip->size(), QSize(681, 391));
        QVERIFY(!tip->isVisible());
        QCOMPARE(TipWatcher::TipText(tip), QString::fromUtf8("设备运行中，请等待"));
        auto *button = tip->findChild<QPushButton *>(QStringLiteral("pushButton"));
        QVERIFY(button);
        QCOMPARE(button->text(), QString::fromUtf8("停止运行"));
        QCOMPARE(button->geometry(), QRect(240, 210, 181, 51));
        QCOMPARE(button->font().pointSize(), 12);
        QVERIFY(button->font().bold());
        auto *picture = tip->findChild<QLabel *>(QStringLiteral("label_2"));
        QVERIFY(picture);
        QVERIFY(!picture->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(picture->size(), QSize(80, 80));
        auto *text = tip->findChild<QLabel *>(QStringLiteral("label"));
        QCOMPARE(text->font().pointSize(), 14);
        QVERIFY(text->font().bold());
    }

    // Both texts are queued before the GUI thread looks at them; they must
    // still be handled in the order sent.
    void runTipFromWorkerInOrder()
    {
        TipWatcher watcher(tip);
        std::thread worker([this]() {
            center->SendRunTip(QStringLiteral("first"));
            center->SendRunTip(RUN_TIP_RUNNING);
            center->SendRunTip(RUN_TIP_END);
        });
        worker.join();
        QVERIFY(watcher.seen.isEmpty());
        QVERIFY(!tip->isVisible());
        QCoreApplication::processEvents();
        QCOMPARE(watcher.seen, (QStringList{QStringLiteral("show:first"), QStringLiteral("hide")}));
        QCOMPARE(TipWatcher::TipText(tip), RUN_TIP_RUNNING);
        QVERIFY(!tip->isVisible());
    }

    // Only exactly "END" hides; anything else is a text to show.
    void runTipTexts_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("shown");
        const QString running = RUN_TIP_RUNNING;
        QTest::newRow("end lower case") << QStringList{QStringLiteral("end")} << true << QStringLiteral("end");
        QTest::newRow("END with a space") << QStringList{QStringLiteral("END ")} << true << QStringLiteral("END ");
        QTest::newRow("END while hidden") << QStringList{RUN_TIP_END} << false << running;
        QTest::newRow("second text replaces the first")
            << QStringList{running, QStringLiteral("回原中")} << true << QString::fromUtf8("回原中");
        QTest::newRow("shown then hidden") << QStringList{QStringLiteral("a"), RUN_TIP_END} << false << QStringLiteral("a");
        QTest::newRow("hidden then shown again")
            << QStringList{QStringLiteral("a"), RUN_TIP_END, QStringLiteral("b")} << true << QStringLiteral("b");
    }

    void runTipTexts()
    {
        QFETCH(QStringList, texts);
        QFETCH(bool, visible);
        QFETCH(QString, shown);
        center->SendRunTip(RUN_TIP_RUNNING);
        center->SendRunTip(RUN_TIP_END);
        for (const QString &text : texts)
            center->SendRunTip(text);  // on the GUI thread: handled at once
        QCOMPARE(tip->isVisible(), visible);
        QCOMPARE(TipWatcher::TipText(tip), shown);
    }

    // The frame's close control only hides the tip; the next text brings it back.
    void closedTipShowsAgain()
    {
        center->SendRunTip(RUN_TIP_RUNNING);
        QVERIFY(tip->isVisible());
        QVERIFY(tip->close());
        QVERIFY(!tip->isVisible());
        center->SendRunTip(QStringLiteral("again"));
        QVERIFY(tip->isVisible());
        QCOMPARE(TipWatcher::TipText(tip), QStringLiteral("again"));
    }
};

QTEST_MAIN(UiServicesTest)
#include "UiServicesTest.moc"
