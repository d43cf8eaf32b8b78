#include "CassMappingUI.h"
#include "ui_CassMappingUI.h"

#include "GlobalDataCenter.h"
#include "GlobalDefine.h"
#include "GlobalFuncCenter.h"
#include "MachineActionLock.h"
#include "RecipeAttr.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace {
const char kChosenLayerStyle[] = "QPushButton { background-color: rgb(200, 0, 0);}";
const char kLayerStyle[] = "QPushButton { background-color: rgb(168, 221, 255);}";
}  // namespace

CassMappingUI::CassMappingUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::CassMappingUI),
      m_recipeModel(nullptr),
      m_cassMappingManage(nullptr)
{
    ui->setupUi(this);
    ui->comboBox->setModel(&m_recipeModel);
    connect(ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CassMappingUI::slot_recipeChange);
    connect(ui->pushButton_cassMapping, &QPushButton::clicked, this, &CassMappingUI::slot_cassMapping);
    m_layerButtonList = {ui->pushButton_1,  ui->pushButton_2,  ui->pushButton_3,  ui->pushButton_4,
                         ui->pushButton_5,  ui->pushButton_6,  ui->pushButton_7,  ui->pushButton_8,
                         ui->pushButton_9,  ui->pushButton_10, ui->pushButton_11, ui->pushButton_12,
                         ui->pushButton_13, ui->pushButton_14, ui->pushButton_15, ui->pushButton_16,
                         ui->pushButton_17, ui->pushButton_18, ui->pushButton_19, ui->pushButton_20,
                         ui->pushButton_21, ui->pushButton_22, ui->pushButton_23, ui->pushButton_24,
                         ui->pushButton_25};
    for (QPushButton *button : m_layerButtonList)
        connect(button, &QPushButton::clicked, this, &CassMappingUI::slot_selectCurLayer);
}

CassMappingUI::~CassMappingUI()
{
    delete ui;
}

void CassMappingUI::InitCassMapping()
{
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    data->m_curCassLayer = -1;
    data->m_curWaferType = WAFER_KIND_REFRESHING;

    m_allRecipePPIDList.clear();
    data->m_readConfigFile.ReadAllRecipe();
    for (const RecipeAttr &recipe : data->m_readConfigFile.GetRecipeList())
        m_allRecipePPIDList.append(recipe.PPID);
    // The list is loaded quietly and the first entry then chosen through the
    // recipe slot, as an operator's choice would be: once per refresh, also
    // when the same list is loaded again. The model is the combo box's own
    // since construction.
    {
        const QSignalBlocker quiet(ui->comboBox);
        m_recipeModel.setStringList(m_allRecipePPIDList);
        ui->comboBox->setCurrentIndex(0);
    }
    if (ui->comboBox->count() > 0)
        slot_recipeChange(0);

    for (QPushButton *button : m_layerButtonList) {
        button->setEnabled(false);
        button->setStyleSheet(QString::fromLatin1(kLayerStyle));
    }

    data->m_curWaferType = m_cassMappingManage.GetWaferType();
}

void CassMappingUI::slot_recipeChange(int)
{
    const QString ppid = ui->comboBox->currentText();
    GlobalDataCenter *data = GlobalDataCenter::getInstance();
    // Two recipe files may give the same PPID: each one is taken in turn.
    for (const RecipeAttr &recipe : data->m_readConfigFile.GetRecipeList()) {
        if (recipe.PPID != ppid)
            continue;
        data->SetCurRecipe(recipe);
        emit signal_sendCurRecipePPID(ppid);
    }
}

void CassMappingUI::slot_cassMapping()
{
    std::vector<char> map;
    bool mapped = false;
    {
        // The scan is a robot action: while a step, the one-key return or
        // the cycle holds the machine it starts nothing, says so, and
        // leaves the layers as the last scan found them.
        const MachineActionHold hold = GlobalFuncCenter::getInstance()->TakeMachineAction();
        if (!hold)
            return;
        mapped = m_cassMappingManage.MappingCass(POS_CASS_1, map);
    }
    if (!mapped) {
        GlobalFuncCenter::getInstance()->ShowTipBox(QString::fromUtf8("料盒扫描异常，请查看"));
        return;
    }
    if (map.size() > static_cast<size_t>(CASS_SLOT_COUNT))
        return;
    for (size_t i = 0; i < map.size(); ++i)
        m_layerButtonList[i]->setEnabled(map[i] == 1);
}

void CassMappingUI::slot_selectCurLayer()
{
    auto *clicked = qobject_cast<QPushButton *>(sender());
    if (!clicked)
        return;
    const int layer = clicked->text().toInt();
    GlobalDataCenter::getInstance()->m_curCassLayer = layer;
    for (QPushButton *button : m_layerButtonList) {
        if (button->text() == clicked->text()) {
            button->setStyleSheet(QString::fromLatin1(kChosenLayerStyle));
            emit signal_sendCurLayer(layer);
        } else {
            button->setStyleSheet(QString::fromLatin1(kLayerStyle));
        }
    }
}
