#ifndef MACHINEDRAWINGUI_H
#define MACHINEDRAWINGUI_H

#include <QWidget>

namespace Ui {
class MachineDrawingUI;
}

// The titled drawing of the machine seen from above.
class MachineDrawingUI : public QWidget
{
    Q_OBJECT

public:
    explicit MachineDrawingUI(QWidget *parent = nullptr);
    ~MachineDrawingUI() override;

private:
    Ui::MachineDrawingUI *ui;
};

#endif  // MACHINEDRAWINGUI_H
