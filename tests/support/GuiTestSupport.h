// Helpers of the screen tests: the application object and answering the
// modal boxes that a button press opens, by the text of one of their buttons.
#ifndef GUITESTSUPPORT_H
#define GUITESTSUPPORT_H

#include <QString>
#include <QStringList>

class QWidget;

#include <functional>
#include <memory>

namespace guitest {

// Creates the QApplication once, on the offscreen platform unless
// QT_QPA_PLATFORM already names one. Call it before anything makes a
// QCoreApplication (hubtest::EnsureApplication does when none exists).
void EnsureApplication();

// What a box answered by AnswerNextBox showed.
struct BoxSeen
{
    bool answered = false;  // a box came up and the button was clicked
    QString title;
    QString text;
    QStringList buttons;    // captions of its buttons, in layout order
};

// Arms a timer on the GUI thread that waits up to timeoutMs for the next
// application-modal box and clicks its button captioned `button` (the
// standard OK button answers to "OK"; "<Escape>" presses Escape, "<Close>"
// closes the window). Returns at once; the record is filled when the box is
// answered. Call it before the press that opens the box.
std::shared_ptr<BoxSeen> AnswerNextBox(const QString &button, int timeoutMs = 10000);

// Runs the event loop until `done` returns true or timeoutMs passes;
// returns what `done` last said.
bool WaitUntil(const std::function<bool()> &done, int timeoutMs = 10000);

// Where screenshots of a test run go: $ZZ_SCREENSHOT_DIR when set, else the
// folder "screenshots" under the working directory (the build's bin folder
// under CTest). Created when missing.
QString ScreenshotDir();

// Saves widget->grab() as <ScreenshotDir>/<name>.png; false when the picture
// is empty or the file cannot be written.
bool SaveScreenshot(QWidget *widget, const QString &name);

}  // namespace guitest

#endif  // GUITESTSUPPORT_H
