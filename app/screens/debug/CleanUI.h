#ifndef CLEANUI_H
#define CLEANUI_H

#include <QWidget>

namespace Ui {
class CleanUI;
}

// Step page of the cleaning station: a placeholder, the cleaning machine
// runs its program on its own. No button, nothing started.
class CleanUI : public QWidget
{
    Q_OBJECT

public:
    explicit CleanUI(QWidget *parent = nullptr);
    ~CleanUI() override;

private:
    Ui::CleanUI *ui;
};

#endif  // CLEANUI_H
