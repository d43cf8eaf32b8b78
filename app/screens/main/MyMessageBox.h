#ifndef MYMESSAGEBOX_H
#define MYMESSAGEBOX_H

#include <QMessageBox>
#include <QString>

class QWidget;

// The program's message box: one size, font and button style everywhere, so
// that operators in gloves can hit its buttons on the touch screen.
class MyMessageBox : public QMessageBox
{
public:
    MyMessageBox(const QString &title, const QString &text, QWidget *parent = nullptr);
};

#endif  // MYMESSAGEBOX_H
