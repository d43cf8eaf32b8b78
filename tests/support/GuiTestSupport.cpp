/*
 * Drives Qt widgets from a test with nobody at the screen. EnsureApplication comes first, since
 * widgets and events need its application object. AnswerNextBox arms a polling timer that fires
 * inside the open box's own event loop, where modalBox finds the box and fill copies its captions.
 * WaitUntil pumps events until a condition holds, and SaveScreenshot stores what a widget draws.
 */
#include "GuiTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace guitest {

void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv for its whole life, so both are static, as is
    // the application, which is never deleted.
    static int argc = 1;
    static char name[] = "ZazozarevGuiTests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

namespace {

QWidget *modalBox()
{
    QWidget *w = QApplication::activeModalWidget();
    if (w && w->isVisible() && qobject_cast<QDialog *>(w))
        return w;
    return nullptr;
}

void fill(BoxSeen &seen, QWidget *box)
{
    seen.title = box->windowTitle();
    // Only a message box has a text to record; for another dialog seen.text stays empty and the
    // captions come from its child buttons.
    if (auto *message = qobject_cast<QMessageBox *>(box)) {
        seen.text = message->text();
        for (QAbstractButton *b : message->buttons())
            seen.buttons << b->text();
    } else {
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>())
            seen.buttons << b->text();
    }
}

}  // namespace

std::shared_ptr<BoxSeen> AnswerNextBox(const QString &button, int timeoutMs)
{
    auto seen = std::make_shared<BoxSeen>();
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(20);
    // The lambda holds the record and the clock by shared pointer, so both outlive this call even
    // if the caller drops its copy.
    QObject::connect(timer, &QTimer::timeout, timer, [=]() {
        if (clock->elapsed() > timeoutMs) {
            timer->deleteLater();
            return;
        }
        QWidget *box = modalBox();
        if (!box)
            return;
        // Recorded before the answer, because closing the box may destroy it.
        fill(*seen, box);
        if (button == QLatin1String("<Escape>")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (button == QLatin1String("<Close>")) {
            box->close();
        } else {
            QAbstractButton *target = nullptr;
            for (QAbstractButton *b : box->findChildren<QAbstractButton *>()) {
                if (b->text() == button && b->isVisible())
                    target = b;
            }
            if (!target)
                return;  // not this box's button yet; keep waiting
            target->click();
        }
        seen->answered = true;
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
    return seen;
}

bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // Asks once more at the deadline, so a condition met during the last sleep still counts.
        if (deadline.hasExpired())
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QString ScreenshotDir()
{
    QString dir = qEnvironmentVariable("ZZ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    return dir;
}

bool SaveScreenshot(QWidget *widget, const QString &name)
{
    const QPixmap picture = widget->grab();
    if (picture.isNull())
        return false;
    return picture.save(ScreenshotDir() + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG");
}

}  // namespace guitest
