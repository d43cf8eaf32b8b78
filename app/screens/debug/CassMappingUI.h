#ifndef CASSMAPPINGUI_H
#define CASSMAPPINGUI_H

#include "CassMappingManage.h"

#include <QStringList>
#include <QStringListModel>
#include <QWidget>

#include <vector>

class QPushButton;

namespace Ui {
class CassMappingUI;
}

// First step page: the recipe for single steps, the robot's map of the
// cassette at station 1 and the cassette layer the station step pages work
// on. It writes the single-step values of GlobalDataCenter and announces the
// recipe and the layer to the single-step page. Everything runs on the GUI
// thread, the scan included.
class CassMappingUI : public QWidget
{
    Q_OBJECT

public:
    // Reads no file and talks to no device: InitCassMapping does that.
    explicit CassMappingUI(QWidget *parent = nullptr);
    ~CassMappingUI() override;

    // The refresh made each time the single-step page is shown: no layer,
    // the recipe files re-read with the first recipe chosen, every layer
    // button disabled, the wafer kind read from the cassette sensors.
    void InitCassMapping();

signals:
    void signal_sendCurRecipePPID(QString ppid);
    void signal_sendCurLayer(int curlayer);

public slots:
    void slot_recipeChange(int index);
    void slot_cassMapping();
    void slot_selectCurLayer();

private:
    Ui::CassMappingUI *ui;
    QStringList m_allRecipePPIDList;
    QStringListModel m_recipeModel;
    std::vector<QPushButton *> m_layerButtonList;
    CassMappingManage m_cassMappingManage;
};

#endif  // CASSMAPPINGUI_H
