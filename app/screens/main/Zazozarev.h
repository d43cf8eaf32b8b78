#ifndef ZAZOZAREV_H
#define ZAZOZAREV_H

#include "RunThreadManage.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

class GugaoUI;
class MainInterfaceUI;
class OneStepDebugUI;
class ParamConfigUI;
class QPushButton;
class QWidget;
class RecipeManageUI;
class TransformerUI;

namespace Ui {
class ZazozarevClass;
}

// The program's one window: the title row with the maker's logo and the six
// page buttons above the page stack. It loads the whole configuration and
// every recipe and creates the UI services on the GUI thread before any page
// exists, so that every page and worker finds them ready.
class Zazozarev : public QMainWindow
{
    Q_OBJECT

public:
    // `periods` are the automatic cycle's polls, handed to the main page
    // (the product's by default).
    explicit Zazozarev(QWidget *parent = nullptr, const CyclePeriods &periods = CyclePeriods());
    // Ends the automatic cycle's workers with the main page, then waits for
    // every other machine action still working on a thread of its own (an
    // initialisation, a single step, a manual move) before the pages and
    // the application go.
    ~Zazozarev() override;

    // The application's style sheet from the resources
    // (":/Zazozarev/style/global.qss"); empty when it cannot be opened.
    static QString ProgramStyleSheet();

    void InitPages();
    void SetCurButton(QPushButton *button);

private slots:
    void slot_setmainInterface();
    void slot_setRecipeManage();
    void slot_setOneStepDebug();
    void slot_setGugao();
    void slot_transformer();
    void slot_paramConfig();

private:
    // Shows the page and highlights its button.
    void ShowPage(QWidget *page, QPushButton *button);

    std::unique_ptr<Ui::ZazozarevClass> ui;
    const CyclePeriods m_cyclePeriods;
    MainInterfaceUI *m_mainInterfaceUI;
    RecipeManageUI *m_recipeManageUI;
    OneStepDebugUI *m_oneStepDebugUI;
    GugaoUI *m_gugaoUI;
    TransformerUI *m_transformerUI;
    ParamConfigUI *m_paramConfigUI;
    std::vector<QPushButton *> m_pageButtonList;
};

#endif  // ZAZOZAREV_H
