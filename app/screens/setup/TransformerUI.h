#ifndef TRANSFORMERUI_H
#define TRANSFORMERUI_H

#include "TransformerExport.h"

#include <QWidget>

class QLineEdit;

namespace Ui {
class TransformerUI;
}

// The cylinder page: sends one of the six electric cylinders to a stroke
// typed by hand. The move runs on the GUI thread and shows no result.
class TransformerUI : public QWidget
{
    Q_OBJECT

public:
    explicit TransformerUI(QWidget *parent = nullptr);
    ~TransformerUI() override;

private slots:
    void slot_absZazozarevPT();
    void slot_absSaparatePT();
    void slot_absLeftTop();
    void slot_absRightTop();
    void slot_absLeftBottom();
    void slot_absRightButtom();

private:
    void MoveTo(TransformerExport::TransformerPos cylinder, const QLineEdit *strokeEdit);

    Ui::TransformerUI *ui;
};

#endif  // TRANSFORMERUI_H
