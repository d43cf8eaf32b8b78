#ifndef CASSUI_H
#define CASSUI_H

#include <QList>
#include <QWidget>

#include <memory>

class MyCassLayerRect;
class QGraphicsScene;
class QGraphicsView;

namespace Ui {
class CassUI;
}

// The two cassette stations of the main page, 25 slots each, top slot 25.
class CassUI : public QWidget
{
    Q_OBJECT

public:
    explicit CassUI(QWidget *parent = nullptr);
    ~CassUI() override;

    void InitCassLayers();

private:
    void FillColumn(QGraphicsView *view, QGraphicsScene *scene, QList<std::shared_ptr<MyCassLayerRect>> &layers);

    Ui::CassUI *ui;
    // The lists own the slot rectangles; the scenes only show them.
    QList<std::shared_ptr<MyCassLayerRect>> m_cass1Layers;
    QList<std::shared_ptr<MyCassLayerRect>> m_cass3Layers;
    QGraphicsScene *m_cass1Scene;
    QGraphicsScene *m_cass3Scene;
};

#endif  // CASSUI_H
