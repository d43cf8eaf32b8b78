#ifndef RUNTIPUI_H
#define RUNTIPUI_H

#include <QString>
#include <QWidget>

namespace Ui {
class RunTipUI;
}

// The window that tells the operator the machine is working; while it is
// shown the program's other windows take no input.
class RunTipUI : public QWidget
{
    Q_OBJECT

public:
    explicit RunTipUI(QWidget *parent = nullptr);
    ~RunTipUI() override;

    void SetTipText(const QString &text);

private:
    Ui::RunTipUI *ui;
};

#endif  // RUNTIPUI_H
