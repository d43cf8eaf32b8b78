#ifndef PARAMCONFIGUI_H
#define PARAMCONFIGUI_H

#include <QString>
#include <QWidget>

namespace Ui {
class ParamConfigUI;
}

// The parameter page: every value of the machine's configuration files in
// line edits, saved one group at a time through the configuration writer of
// GlobalDataCenter, and the paper-count reset. The widgets are the page's
// only state; InitParamConfig refills them from the last read of the files.
// The groups keep their fixed places on a form of its own size inside a
// scroll area, since the form is taller than the main window's page stack.
class ParamConfigUI : public QWidget
{
    Q_OBJECT

public:
    explicit ParamConfigUI(QWidget *parent = nullptr);
    ~ParamConfigUI() override;

    // Fills every field from the configuration last read (no file is read)
    // and shows the first axis.
    void InitParamConfig();

private slots:
    void slot_axisChange(int index);
    void slot_setAxisParam();
    void slot_setCameraAttr();
    void slot_setMirrorPos();
    void slot_setLoadPos();
    void slot_setCameraAbsPos();
    void slot_setSapaatePos();
    void slot_setProductParam();
    void slot_setpaperCountReset();
    void slot_setCleanMachine();
    void slot_setGaz();

private:
    // After a save: hands the serial ports of the re-read configuration to
    // the devices, refills the page and tells the operator whether the file
    // was written.
    void ShowSaved(bool written);

    Ui::ParamConfigUI *ui;
};

#endif  // PARAMCONFIGUI_H
