#ifndef ONESTEPDEBUGUI_H
#define ONESTEPDEBUGUI_H

#include <QString>
#include <QWidget>

#include <vector>

class CassMappingUI;
class CassToPtUI;
class CleanToCassUI;
class CleanUI;
class OneReturnWafer;
class PtToSaparateUI;
class PtWorkUI;
class QPushButton;
class SaparateToClean;
class SaparateWorkUI;

namespace Ui {
class OneStepDebugUI;
}

// The single-step page: nine navigation buttons on the left, the step pages
// in a stack on the right, and above them the recipe, wafer kind, cassette
// layer and wafer position chosen for single steps.
class OneStepDebugUI : public QWidget
{
    Q_OBJECT

public:
    // Builds the form and the nine step pages; reads no file and talks to
    // no device (InitOneStepDebug does, when the page is shown).
    explicit OneStepDebugUI(QWidget *parent = nullptr);
    ~OneStepDebugUI() override;

    // Called by the main window each time its page button shows this page:
    // refreshes the cassette page (recipe files, layer, wafer kind) and the
    // kind and layer labels.
    void InitOneStepDebug();

public slots:
    void slot_cassMapping();
    void slot_setCassToPt();
    void slot_setPtWork();
    void slot_setPtToSaparate();
    void slot_setSaparateWork();
    void slot_setSaparateToClean();
    void slot_setCleanWork();
    void slot_setCleanToCass();
    void slot_setOneReturnWafer();
    void slot_recvCurRecipePPID(QString ppid);
    void slot_recvCurLayer(int curLayer);

private:
    void InitPages();
    void SetCurButton(QPushButton *button);
    void ShowPage(QWidget *page, QPushButton *button);

    Ui::OneStepDebugUI *ui;
    CassMappingUI *m_cassMappingUI;
    CassToPtUI *m_cassToPtUI;
    PtWorkUI *m_ptWorkUI;
    PtToSaparateUI *m_ptToSaparateUI;
    SaparateWorkUI *m_saparateWorkUI;
    SaparateToClean *m_saparateToClean;
    CleanUI *m_cleanUI;
    CleanToCassUI *m_cleanToCassUI;
    OneReturnWafer *m_oneReturnWafer;
    std::vector<QPushButton *> m_stepButtonList;
};

#endif  // ONESTEPDEBUGUI_H
