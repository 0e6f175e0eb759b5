#include "orbiscope/displays/canvas_text.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QTransform>

namespace orbiscope {

QGraphicsSimpleTextItem* add_text(QGraphicsScene& scene, const QString& text, const QFont& font,
                                  const QColor& colour, QPointF at, TextAnchor anchor,
                                  double angle) {
    auto* item = new QGraphicsSimpleTextItem(text);
    item->setFont(font);
    item->setBrush(colour);
    const QRectF box = item->boundingRect();
    const QPointF origin =
        anchor == TextAnchor::Centre ? box.center() : QPointF(box.right(), box.center().y());
    // Move the anchor to the item's origin first, then turn about it (y grows downwards, so
    // anticlockwise is a negative angle).
    item->setTransform(QTransform().rotate(-angle).translate(-origin.x(), -origin.y()));
    item->setPos(at);
    scene.addItem(item);
    return item;
}

}  // namespace orbiscope
