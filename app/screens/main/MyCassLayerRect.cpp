/*
 * Draws one cassette slot as its rectangle with the slot number in small type at its centre.
 */
#include "MyCassLayerRect.h"

#include <QFont>
#include <QPainter>

MyCassLayerRect::MyCassLayerRect(qreal x, qreal y, qreal width, qreal height, QGraphicsItem *parent)
    : QObject(nullptr),
      QGraphicsRectItem(x, y, width, height, parent),
      m_slotNumber(0)
{
}

void MyCassLayerRect::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The base class fills the rectangle first, so the label lies on top of it.
    QGraphicsRectItem::paint(painter, option, widget);
    painter->setFont(QFont(QStringLiteral("Arial"), 7));
    const QString text = QStringLiteral("Slot:") + QString::number(m_slotNumber);
    const QRectF area = rect();
    const QRectF bounds = painter->boundingRect(area, Qt::AlignCenter, text);
    // Centres the measured text box on the rectangle: a 40 wide label in a 100 wide slot starting
    // at 0 begins at 50 - 20 = 30.
    const QRectF target(area.center().x() - bounds.width() / 2, area.center().y() - bounds.height() / 2,
                        bounds.width(), bounds.height());
    painter->drawText(target, Qt::AlignCenter, text);
}
