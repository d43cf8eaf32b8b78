#include "CassUI.h"

#include "GlobalDefine.h"
#include "MyCassLayerRect.h"
#include "ui_CassUI.h"

#include <QBrush>
#include <QGraphicsScene>

namespace {
const int kColumnHeight = 510;
const int kColumnWidth = 510;
}  // namespace

CassUI::CassUI(QWidget *parent)
    : QWidget(parent),
      ui(new Ui::CassUI),
      m_cass1Scene(new QGraphicsScene()),
      m_cass3Scene(new QGraphicsScene())
{
    ui->setupUi(this);
    InitCassLayers();
}

CassUI::~CassUI()
{
    // A scene deletes the items it still holds; the rectangles belong to the
    // lists, so they go first (each leaves its scene) and the scenes after.
    m_cass1Layers.clear();
    m_cass3Layers.clear();
    delete m_cass1Scene;
    delete m_cass3Scene;
    delete ui;
}

void CassUI::InitCassLayers()
{
    FillColumn(ui->graphicsView_cass1, m_cass1Scene, m_cass1Layers);
    FillColumn(ui->graphicsView_cass3, m_cass3Scene, m_cass3Layers);
}

void CassUI::FillColumn(QGraphicsView *view, QGraphicsScene *scene, QList<std::shared_ptr<MyCassLayerRect>> &layers)
{
    const int layerHeight = kColumnHeight / CASS_SLOT_COUNT;
    for (int i = 0; i < CASS_SLOT_COUNT; ++i) {
        auto layer = std::make_shared<MyCassLayerRect>(0, layerHeight * i, kColumnWidth, layerHeight);
        layer->setBrush(QBrush(CASS_SLOT_COLOR));
        layer->SetSlotNumber(CASS_SLOT_COUNT - i);
        layers.append(layer);
        scene->addItem(layer.get());
        view->setScene(scene);
    }
}
