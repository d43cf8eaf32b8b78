#ifndef RECIPEMANAGEUI_H
#define RECIPEMANAGEUI_H

#include "RecipeAttr.h"
#include "RecipeAttrUI.h"

#include <QPushButton>
#include <QTableWidgetItem>
#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class RecipeManageUI;
}

// The recipe page: a table of the recipe files, one row per recipe with its
// query, modify and delete buttons, and an add button. It opens its one
// recipe editor for add, query and modify, and stores what the operator
// confirms through the configuration reader of GlobalDataCenter. Everything
// runs on the GUI thread.
class RecipeManageUI : public QWidget
{
    Q_OBJECT

public:
    // The recipe operation last started on the page.
    static constexpr int OPERATE_ADD = RecipeAttrUI::MODE_ADD;
    static constexpr int OPERATE_DELETE = 2;
    static constexpr int OPERATE_MODIFY = RecipeAttrUI::MODE_MODIFY;
    static constexpr int OPERATE_QUERY = RecipeAttrUI::MODE_QUERY;

    // Reads no recipe file: the table stays empty until the first refresh.
    explicit RecipeManageUI(QWidget *parent = nullptr);
    ~RecipeManageUI() override;

    // Re-reads the recipe files and rebuilds the table from the new list.
    void RefreshRecipeTable();

public slots:
    void slot_setAddRecipe();
    void slot_recvEnsureRecipe();

private:
    void SetUpColumns();
    // Every listed recipe whose PPID is the text of the row's first cell.
    std::vector<RecipeAttr> RecipesOfRow(int row) const;
    void OpenRow(int row, int operation);
    void DeleteRow(int row);
    void Store(const RecipeAttr &recipe, int operation);

    Ui::RecipeManageUI *ui;
    // A window of its own (no parent), kept as long as the page.
    std::unique_ptr<RecipeAttrUI> m_recipeAttrUI;
    // The cells and buttons of the current rows, row after row. The table
    // holds them too: a cell destroyed through its list takes itself out of
    // the table, a button released by its list is destroyed later, once the
    // table's clear has taken it out, so the lists are emptied first.
    std::vector<std::shared_ptr<QTableWidgetItem>> m_tableItemList;
    std::vector<std::shared_ptr<QPushButton>> m_tableButtonList;
    // Set by every path that opens the editor, read by its confirmation.
    int m_operateType;
};

#endif  // RECIPEMANAGEUI_H
