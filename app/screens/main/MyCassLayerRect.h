#ifndef MYCASSLAYERRECT_H
#define MYCASSLAYERRECT_H

#include <QGraphicsRectItem>
#include <QObject>

// One slot of a cassette column: a filled rectangle labelled "Slot:N".
class MyCassLayerRect : public QObject, public QGraphicsRectItem
{
    Q_OBJECT

public:
    MyCassLayerRect(qreal x, qreal y, qreal width, qreal height, QGraphicsItem *parent = nullptr);

    void SetSlotNumber(int slot) { m_slotNumber = slot; }
    int SlotNumber() const { return m_slotNumber; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    int m_slotNumber;
};

#endif  // MYCASSLAYERRECT_H
