#ifndef RECIPEATTRUI_H
#define RECIPEATTRUI_H

#include "RecipeAttr.h"

#include <QLineEdit>
#include <QWidget>

#include <vector>

namespace Ui {
class RecipeAttrUI;
}

// The recipe editor: an application-modal window in which the operator types
// a new recipe, looks at a stored one or changes one. It checks nothing and
// writes nothing; on "确认" it copies its fields into the recipe it holds and
// says so by signal_sendEnsureRecipe, and the recipe page takes it from there.
// The page remembers which operation it opened the editor for; SetMode only
// decides which fields can be edited.
class RecipeAttrUI : public QWidget
{
    Q_OBJECT

public:
    // Modes of SetMode, the recipe page's operation numbers.
    static constexpr int MODE_ADD = 1;
    static constexpr int MODE_MODIFY = 3;
    static constexpr int MODE_QUERY = 4;

    explicit RecipeAttrUI(QWidget *parent = nullptr);
    ~RecipeAttrUI() override;

    // Empties every field, disabled ones too; the held recipe and the
    // enabled state stay.
    void ClearAll();
    // Fills every field from the recipe and shows the window; the held
    // recipe is not changed.
    void ShowRecipe(const RecipeAttr &recipe);
    // 1 enables every field, 3 every field but the PPID, 4 none; any other
    // value changes nothing. The buttons always work.
    void SetMode(int mode);
    // A copy of the recipe of the last confirmation.
    RecipeAttr GetRecipe() const;
    // The caption the form shows beside the field's line edit, the name by
    // which the operator knows the field; empty for a field it does not show.
    QString CaptionOf(QString RecipeAttr::*field) const;
    QString CaptionOf(double RecipeAttr::*field) const;

signals:
    void signal_sendEnsureRecipe();

public slots:
    void slot_ensureRecicpe();
    void slot_cancel();

private:
    Ui::RecipeAttrUI *ui;
    // Every line edit, PPID first; owned by the window.
    std::vector<QLineEdit *> m_lineEditList;
    RecipeAttr m_recipe;
};

#endif  // RECIPEATTRUI_H
