#include "RecipeManageUI.h"

#include "ui_RecipeManageUI.h"

#include "GlobalDataCenter.h"
#include "GlobalFuncCenter.h"
#include "MarkerHelper.h"
#include "ReadConfigFile.h"
#include "RunActionCommand.h"

#include <QHeaderView>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int kColumnCount = 9;
constexpr int kPPIDColumnWidth = 250;
constexpr int kQueryColumn = 6;
constexpr int kModifyColumn = 7;
constexpr int kDeleteColumn = 8;

const QString kEmptyPPIDText = QString::fromUtf8("PPID不能为空");
const QString kDoneText = QString::fromUtf8("操作完成");
const QString kConfirmDeleteText = QString::fromUtf8("是否确认删除");
// Refusals name the field by its caption on the editor, as the parameter
// page does.
const QString kSeparatorPPIDText = QString::fromUtf8("“%1”的输入不能包含“/”或“\\”，未保存");
const QString kDotPPIDText = QString::fromUtf8("“%1”的输入不能包含“.”，未保存");
const QString kNotANumberText = QString::fromUtf8("“%1”的输入不是有效数字，未保存");
const QString kOutOfRangeText = QString::fromUtf8("“%1”的输入超出%2到%3的范围，未保存");
const QString kNotPositiveText = QString::fromUtf8("“%1”的输入不是大于0的数字，未保存");
const QString kScanLinesText =
    QString::fromUtf8("“%1”、“%2”和“%3”给出的扫描线数不在1到1000000之间，未保存");
const QString kNotWrittenText = QString::fromUtf8("保存失败：Recipe文件未能写入");

ReadConfigFile &Recipes()
{
    return GlobalDataCenter::getInstance()->m_readConfigFile;
}

QString NumberCell(double value)
{
    return QString::number(value, 'g', 6) + QStringLiteral("......");
}

// Why a new recipe's PPID can't be its file name; empty when it can.
QString RefusalOfPPID(const RecipeAttrUI &editor, const QString &ppid)
{
    if (ppid.isEmpty())
        return kEmptyPPIDText;
    const QString caption = editor.CaptionOf(&RecipeAttr::PPID);
    if (!ReadConfigFile::IsValidPPID(ppid))
        return kSeparatorPPIDText.arg(caption);
    // The recipe list names a file by its name up to the first ".", so such a
    // recipe would be listed, chosen and deleted as another one.
    if (ppid.contains(QLatin1Char('.')))
        return kDotPPIDText.arg(caption);
    return QString();
}

// Why the recipe's values can't be stored; empty when they can. Only values
// the machine could not use are refused, the first in the form's order.
QString RefusalOfValues(const RecipeAttrUI &editor, const RecipeAttr &recipe)
{
    // The marking card is given these as 32-bit integers.
    for (double RecipeAttr::*time : RunActionCommand::MarkTimeFields()) {
        const double value = recipe.*time;
        if (!std::isfinite(value))
            return kNotANumberText.arg(editor.CaptionOf(time));
        if (!RunActionCommand::FitsMarkTime(value))
            return kOutOfRangeText.arg(editor.CaptionOf(time))
                .arg(std::numeric_limits<int32_t>::min())
                .arg(std::numeric_limits<int32_t>::max());
    }
    for (double RecipeAttr::*size : {&RecipeAttr::scanDiameter, &RecipeAttr::scanLineWidth}) {
        if (!(std::isfinite(recipe.*size) && recipe.*size > 0.0))
            return kNotPositiveText.arg(editor.CaptionOf(size));
    }
    // The fill does not read the reserved size, so any number does for it.
    if (!std::isfinite(recipe.scanReserved))
        return kNotANumberText.arg(editor.CaptionOf(&RecipeAttr::scanReserved));
    // A fill with no line, or with more than the fill generates, would fail
    // every laser pass of the recipe.
    if (MarkerHelper().chordFillLineCount(recipe.scanDiameter, recipe.scanLineWidth,
                                          recipe.layserScanSpacing) < 1)
        return kScanLinesText.arg(editor.CaptionOf(&RecipeAttr::scanDiameter),
                                  editor.CaptionOf(&RecipeAttr::scanLineWidth),
                                  editor.CaptionOf(&RecipeAttr::layserScanSpacing));
    return QString();
}

}  // namespace

RecipeManageUI::RecipeManageUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::RecipeManageUI),
      m_recipeAttrUI(new RecipeAttrUI(nullptr)),
      m_operateType(OPERATE_ADD)
{
    ui->setupUi(this);
    SetUpColumns();
    QHeaderView *header = ui->tableWidget->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->resizeSection(0, kPPIDColumnWidth);

    connect(ui->pushButton_addRecipe, SIGNAL(clicked()), this, SLOT(slot_setAddRecipe()));
    connect(m_recipeAttrUI.get(), SIGNAL(signal_sendEnsureRecipe()), this,
            SLOT(slot_recvEnsureRecipe()));
}

RecipeManageUI::~RecipeManageUI()
{
    delete ui;
}

void RecipeManageUI::SetUpColumns()
{
    ui->tableWidget->setColumnCount(kColumnCount);
    // Columns 6 to 8 keep the default header text, their number from 1.
    ui->tableWidget->setHorizontalHeaderLabels(
        {QStringLiteral("PPID"), QString::fromUtf8("相机模板ID属性"), QString::fromUtf8("标刻属性"),
         QString::fromUtf8("料盒属性"), QString::fromUtf8("通用属性"), QString::fromUtf8("剥离属性")});
}

void RecipeManageUI::RefreshRecipeTable()
{
    m_tableItemList.clear();
    m_tableButtonList.clear();
    ui->tableWidget->clearContents();

    Recipes().ReadAllRecipe();
    const std::vector<RecipeAttr> recipes = Recipes().GetRecipeList();

    ui->tableWidget->setRowCount(static_cast<int>(recipes.size()));
    SetUpColumns();

    for (int row = 0; row < static_cast<int>(recipes.size()); ++row) {
        const RecipeAttr &recipe = recipes[static_cast<size_t>(row)];
        const QString cells[] = {recipe.PPID, recipe.cameraModuleID, NumberCell(recipe.laserPower),
                                 recipe.cassMappingBak, NumberCell(recipe.laserFocus),
                                 NumberCell(recipe.forceThreshold)};
        int column = 0;
        for (const QString &text : cells) {
            auto item = std::make_shared<QTableWidgetItem>(text);
            ui->tableWidget->setItem(row, column++, item.get());
            m_tableItemList.push_back(item);
        }

        const struct {
            int column;
            const char *caption;
        } buttons[] = {{kQueryColumn, "查询"}, {kModifyColumn, "修改"}, {kDeleteColumn, "删除"}};
        for (const auto &b : buttons) {
            // A cell widget destroyed outright stays in the view's own
            // bookkeeping, which the next layout pass then walks; released
            // with deleteLater it lives until the table's clear has taken it
            // out of the view.
            std::shared_ptr<QPushButton> button(new QPushButton(QString::fromUtf8(b.caption)),
                                                [](QPushButton *p) { p->deleteLater(); });
            ui->tableWidget->setCellWidget(row, b.column, button.get());
            m_tableButtonList.push_back(button);
        }
        const size_t first = m_tableButtonList.size() - 3;
        connect(m_tableButtonList[first].get(), &QPushButton::clicked, this,
                [this, row]() { OpenRow(row, OPERATE_QUERY); });
        connect(m_tableButtonList[first + 1].get(), &QPushButton::clicked, this,
                [this, row]() { OpenRow(row, OPERATE_MODIFY); });
        connect(m_tableButtonList[first + 2].get(), &QPushButton::clicked, this,
                [this, row]() { DeleteRow(row); });
    }
}

std::vector<RecipeAttr> RecipeManageUI::RecipesOfRow(int row) const
{
    std::vector<RecipeAttr> matching;
    const QTableWidgetItem *cell = ui->tableWidget->item(row, 0);
    if (!cell)
        return matching;
    for (const RecipeAttr &recipe : Recipes().GetRecipeList()) {
        if (recipe.PPID == cell->text())
            matching.push_back(recipe);
    }
    return matching;
}

void RecipeManageUI::OpenRow(int row, int operation)
{
    m_operateType = operation;
    for (const RecipeAttr &recipe : RecipesOfRow(row)) {
        m_recipeAttrUI->SetMode(operation);
        m_recipeAttrUI->ShowRecipe(recipe);
    }
}

void RecipeManageUI::DeleteRow(int row)
{
    if (!GlobalFuncCenter::getInstance()->ShowConfirmBox(kConfirmDeleteText))
        return;
    m_operateType = OPERATE_DELETE;
    for (const RecipeAttr &recipe : RecipesOfRow(row))
        Recipes().DeleteRecipe(recipe);
    // The pressed button is one of the rows about to be rebuilt: rebuild once
    // its click has been handled, not inside it.
    QMetaObject::invokeMethod(this, &RecipeManageUI::RefreshRecipeTable, Qt::QueuedConnection);
}

void RecipeManageUI::slot_setAddRecipe()
{
    m_operateType = OPERATE_ADD;
    m_recipeAttrUI->SetMode(RecipeAttrUI::MODE_ADD);
    m_recipeAttrUI->ClearAll();
    m_recipeAttrUI->show();
}

void RecipeManageUI::slot_recvEnsureRecipe()
{
    m_recipeAttrUI->hide();
    if (m_operateType != OPERATE_ADD && m_operateType != OPERATE_MODIFY)
        return;
    const RecipeAttr recipe = m_recipeAttrUI->GetRecipe();
    // The PPID can't be changed on modify, so only an add can bring a bad one.
    QString refusal = m_operateType == OPERATE_ADD ? RefusalOfPPID(*m_recipeAttrUI, recipe.PPID) : QString();
    if (refusal.isEmpty())
        refusal = RefusalOfValues(*m_recipeAttrUI, recipe);
    if (!refusal.isEmpty()) {
        GlobalFuncCenter::getInstance()->ShowTipBox(refusal);
        // The editor comes back as the operator left it, every field as
        // typed, so that only the named field needs correcting; the
        // operation it was opened for stays.
        m_recipeAttrUI->show();
        return;
    }
    Store(recipe, m_operateType);
}

void RecipeManageUI::Store(const RecipeAttr &recipe, int operation)
{
    GlobalFuncCenter *boxes = GlobalFuncCenter::getInstance();
    const bool written = operation == OPERATE_ADD ? Recipes().AddRecipe(recipe)
                                                  : Recipes().ModifyRecipe(recipe);
    RefreshRecipeTable();
    boxes->ShowTipBox(written ? kDoneText : kNotWrittenText);
}
