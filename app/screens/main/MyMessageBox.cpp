/*
 * Builds a message box with a fixed type size and large buttons, ready for the caller to show.
 */
#include "MyMessageBox.h"

#include <QFont>

MyMessageBox::MyMessageBox(const QString &title, const QString &text, QWidget *parent)
    : QMessageBox(parent)
{
    setText(text);
    setWindowTitle(title);
    resize(800, 200);
    // Copying the current font keeps its family; only the point size changes.
    QFont boxFont = font();
    boxFont.setPointSize(13);
    setFont(boxFont);
    setStyleSheet(QString::fromLatin1("QPushButton { min-width: 60px; min-height: 40px;font-size: 20px; }; "
                                      "\t\t\tQLabel#qt_msgbox_icon_label { width: 256px; height: 256px; }"));
}
