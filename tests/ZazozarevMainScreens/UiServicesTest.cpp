/*
 * Exercises the services that the screens reach through GlobalFuncCenter: the run tip, the message
 * boxes, the lock on machine actions, the highlighting of step buttons and the alignment place for
 * a wafer kind. The centre and its one run tip are shared by the tests, and cleanup() hides the
 * tip after each of them. Calls from the GUI thread take effect at once, while those from a worker
 * wait in the event queue until the test processes events. Because a box blocks its caller, the
 * answer to it is arranged before it is opened.
 */
#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "MyMessageBox.h"
#include "RunTipUI.h"

#include "GuiTestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

// What the run tip went through, in order: "show:<text>" and "hide".
class TipWatcher : public QObject
{
public:
    // The tip is borrowed and must outlive the watcher, since the destructor still calls it to
    // take the filter off again.
    explicit TipWatcher(RunTipUI *tip)
        : m_tip(tip)
    {
        tip->installEventFilter(this);
    }
    ~TipWatcher() override { m_tip->removeEventFilter(this); }

    // Changing the text of a tip that is already visible causes no show event and so leaves no
    // entry here.
    QStringList seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The text is read at the moment of the show event, so an entry also proves that the text
        // was set before the tip appeared, with no stale text shown first.
        if (event->type() == QEvent::Show)
            seen << QStringLiteral("show:") + TipText(m_tip);
        else if (event->type() == QEvent::Hide)
            seen << QStringLiteral("hide");
        // False passes the event on, so that the tip behaves as it would unwatched.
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
    // Neither pointer is owned. Both are set once in initTestCase and stay the same for all tests,
    // so state left in the tip carries over from one to the next.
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

    // Runs after each test and after each row of a data-driven one. Processing events also handles
    // anything a worker queued, and the check stops a visible modal tip from spoiling the next
    // test. The tip's text is not reset.
    void cleanup()
    {
        center->SendRunTip(RUN_TIP_END);
        QCoreApplication::processEvents();
        QVERIFY(!tip->isVisible());
    }

    void runTipForm()
    {
        // Declared first among the tests because it looks at the form's own initial text, which
        // any later SendRunTip would replace.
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
        QCOMPARE(text->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(tip->findChild<QWidget *>(QStringLiteral("layoutWidget"))->geometry(), QRect(150, 80, 371, 82));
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
        // Joining shows that the worker could finish without the GUI thread's help. Nothing has
        // been handled yet, because no events were processed in the meantime.
        QVERIFY(watcher.seen.isEmpty());
        QVERIFY(!tip->isVisible());
        QCoreApplication::processEvents();
        // The second text arrived while the tip was visible, so it appears in the label below but
        // gives no second show entry.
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
        // Puts the tip into a known state, hidden with the running text, whatever the previous row
        // left. The row "END while hidden" relies on this, as it expects that text to be
        // unchanged.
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
        // The tip must survive being closed: the same pointer is used again below and by the tests
        // that follow.
        QVERIFY(tip->close());
        QVERIFY(!tip->isVisible());
        center->SendRunTip(QStringLiteral("again"));
        QVERIFY(tip->isVisible());
        QCOMPARE(TipWatcher::TipText(tip), QStringLiteral("again"));
    }

    void confirmBox_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirm") << QString::fromUtf8("确认") << true;
        QTest::newRow("cancel") << QString::fromUtf8("取消") << false;
        QTest::newRow("escape key") << QStringLiteral("<Escape>") << false;
        QTest::newRow("frame close") << QStringLiteral("<Close>") << false;
    }

    void confirmBox()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmed);
        // Has to come before ShowConfirmBox, which returns only when the box is closed; nothing
        // after that call could answer it.
        auto seen = guitest::AnswerNextBox(answer);
        const bool result = center->ShowConfirmBox(QString::fromUtf8("确定要回原吗？"));
        QVERIFY(seen->answered);
        QCOMPARE(result, confirmed);
        QCOMPARE(seen->title, QString::fromUtf8("提示"));
        QCOMPARE(seen->text, QString::fromUtf8("确定要回原吗？"));
        // The order counts as well, with the confirming button first.
        QCOMPARE(seen->buttons, (QStringList{QString::fromUtf8("确认"), QString::fromUtf8("取消")}));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void tipBoxReturnsWhenClosed()
    {
        // "OK" is Qt's own button text without a translation loaded, unlike the captions of the
        // confirm box, which the program supplies.
        auto seen = guitest::AnswerNextBox(QStringLiteral("OK"));
        center->ShowTipBox(QString::fromUtf8("初始化完成"));
        QVERIFY(seen->answered);
        QCOMPARE(seen->title, QString::fromUtf8("提示"));
        QCOMPARE(seen->text, QString::fromUtf8("初始化完成"));
        QCOMPARE(seen->buttons, QStringList{QStringLiteral("OK")});
    }

    // A worker's box comes up on the GUI thread; the worker does not wait for
    // the operator.
    void tipBoxFromWorker()
    {
        auto seen = guitest::AnswerNextBox(QStringLiteral("OK"));
        // Written by the worker and read after join(), which orders the two accesses, so a plain
        // bool will do.
        bool sent = false;
        std::thread worker([&] {
            center->SendTipBox(QString::fromUtf8("X轴目标位置超出软限位"));
            sent = true;
        });
        worker.join();
        QVERIFY(sent);
        // The box cannot have been answered yet, as the GUI thread has only been waiting in
        // join(). WaitUntil then lets events run, which opens the box and answers it.
        QVERIFY(!seen->answered);
        QVERIFY(guitest::WaitUntil([&] { return seen->answered; }));
        QCOMPARE(seen->title, QString::fromUtf8("提示"));
        QCOMPARE(seen->text, QString::fromUtf8("X轴目标位置超出软限位"));
    }

    // A press takes the machine when it is free, silently; while another
    // action holds it the operator is told, and the holder keeps it.
    void takeMachineAction()
    {
        {
            // The wait of 400 ms below outlasts the 300 given here, so a box that came up late
            // would also be noticed, and the helper is no longer waiting when the next one is set
            // up.
            auto seen = guitest::AnswerNextBox(QStringLiteral("OK"), 300);
            MachineActionHold hold = center->TakeMachineAction();
            QVERIFY(hold.IsHeld());
            QVERIFY(MachineActionLock::IsHeld());
            QTest::qWait(400);
            QVERIFY(!seen->answered);
        }
        // The hold was destroyed at the end of the block, and that alone must free the machine.
        QVERIFY(!MachineActionLock::IsHeld());

        MachineActionHold other = MachineActionHold::TryTake();
        QVERIFY(other.IsHeld());
        auto seen = guitest::AnswerNextBox(QStringLiteral("OK"));
        // Returns after the operator has closed the box, so the answer can be checked on the next
        // line. The result is an empty hold, not an error.
        MachineActionHold refused = center->TakeMachineAction();
        QVERIFY(seen->answered);
        QCOMPARE(seen->text, RUN_TIP_RUNNING);
        QVERIFY(!refused.IsHeld());
        // Releasing an empty hold must do nothing. If it cleared the lock, a refused press would
        // free the machine under the action still running.
        refused.Release();
        QVERIFY(MachineActionLock::IsHeld());
        other.Release();
        QVERIFY(!MachineActionLock::IsHeld());
    }

    // The box the operator sees: its font, style and icon, looked at while it
    // is up (the zero timer runs as soon as the box's own loop starts, before
    // the answer's polling timer).
    void messageBoxLook()
    {
        QFont font;
        QString style;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&]() {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // Without a message box the variables keep their initial values, and the check for a
            // non-empty style fails further down.
            if (!box)
                return;
            font = box->font();
            style = box->styleSheet();
            icon = box->icon();
            guitest::SaveScreenshot(box, QStringLiteral("MyMessageBox-confirm"));
        });
        auto seen = guitest::AnswerNextBox(QString::fromUtf8("取消"));
        center->ShowConfirmBox(QString::fromUtf8("确定要开始运行吗？"));
        QVERIFY(seen->answered);
        QVERIFY(!style.isEmpty());
        QCOMPARE(font.pointSize(), 13);
        QCOMPARE(icon, QMessageBox::Information);
        // Compared character by character, with the tabs and the semicolon between the two rules
        // as part of the expected text.
        QCOMPARE(style, QString::fromLatin1("QPushButton { min-width: 60px; min-height: 40px;font-size: 20px; }; "
                                            "\t\t\tQLabel#qt_msgbox_icon_label { width: 256px; height: 256px; }"));
    }

    // The box as built, before Qt's own layout sizes it for showing.
    void messageBoxBuilt()
    {
        MyMessageBox box(QString::fromUtf8("提示"), QString::fromUtf8("料盒异常，请检测"));
        QCOMPARE(box.windowTitle(), QString::fromUtf8("提示"));
        QCOMPARE(box.text(), QString::fromUtf8("料盒异常，请检测"));
        QCOMPARE(box.size(), QSize(800, 200));
        QCOMPARE(box.font().pointSize(), 13);
        // The constructor adds no buttons; those seen in the confirm box are put in afterwards.
        QVERIFY(box.buttons().isEmpty());
    }

    void stepButtonHighlight()
    {
        QPushButton a, b, c, stranger;
        std::vector<QPushButton *> group{&a, &b, &c};
        const QString yellow = QStringLiteral("background-color: rgb(255, 242, 0);");
        const QString blue = QStringLiteral("background-color: rgb(168, 221, 255);");
        // Each call restyles the whole group, so the button selected before goes back to blue
        // without anyone remembering it: after &b and then &c the styles are blue, blue, yellow.
        center->SetStepButtonSelected(group, &b);
        QCOMPARE((QStringList{a.styleSheet(), b.styleSheet(), c.styleSheet()}), (QStringList{blue, yellow, blue}));
        center->SetStepButtonSelected(group, &c);
        QCOMPARE((QStringList{a.styleSheet(), b.styleSheet(), c.styleSheet()}), (QStringList{blue, blue, yellow}));
        // A button outside the group matches none of its members, so all of them turn blue, and
        // the stranger itself is not styled.
        center->SetStepButtonSelected(group, &stranger);
        QCOMPARE((QStringList{a.styleSheet(), b.styleSheet(), c.styleSheet()}), (QStringList{blue, blue, blue}));
        QVERIFY(stranger.styleSheet().isEmpty());
    }

    void alignmentPlaceOfWaferKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("place");
        // The casts make the values plain ints, because QTest insists that a streamed value has
        // exactly the type of its column.
        QTest::newRow("iron ring") << 0 << int(POS_ALIGN_RING);
        QTest::newRow("bare") << 1 << int(POS_ALIGN_BARE);
        QTest::newRow("2") << 2 << int(POS_INVALID);
        QTest::newRow("3") << 3 << int(POS_INVALID);
        QTest::newRow("-1") << -1 << int(POS_INVALID);
    }

    void alignmentPlaceOfWaferKind()
    {
        QFETCH(int, kind);
        QFETCH(int, place);
        QCOMPARE(GlobalFuncCenter::PosOfWaferType(kind), place);
    }

    // From a worker, with no GUI thread involved at all.
    void alignmentPlaceFromWorker()
    {
        // The initial zeros differ from both expected places, so a worker that wrote nothing would
        // be noticed. The results are read after join().
        int places[2] = {0, 0};
        std::thread worker([&]() {
            places[0] = GlobalFuncCenter::PosOfWaferType(0);
            places[1] = GlobalFuncCenter::PosOfWaferType(1);
        });
        worker.join();
        // Literal numbers pin the values themselves: together with the rows above they fix
        // POS_ALIGN_RING at 4 and POS_ALIGN_BARE at 5.
        QCOMPARE(places[0], 4);
        QCOMPARE(places[1], 5);
    }

    void runTipScreenshot()
    {
        // Leaves the tip visible for the picture; cleanup() hides it again.
        center->SendRunTip(RUN_TIP_RUNNING);
        QVERIFY(guitest::SaveScreenshot(tip, QStringLiteral("RunTipUI")));
    }
};

QTEST_MAIN(UiServicesTest)
#include "UiServicesTest.moc"
