// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/point_set_item.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orbiscope {

// Draws many equal circles as one scene item by stamping a pixmap prepared here at each point.
// set_points() replaces the points together with the bounds that boundingRect() reports, and
// paint() reads both the points and the pixmap.
PointSetItem::PointSetItem(const QColor& colour, double diameter)
    : _colour(colour), _diameter(diameter) {
    const int side = static_cast<int>(std::ceil(diameter)) + 2;
    _sprite = QPixmap(side, side);
    _sprite.fill(Qt::transparent);
    QPainter painter(&_sprite);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double r = diameter / 2;
    painter.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
    painter.end();
}

void PointSetItem::set_points(std::vector<QPointF> points) {
    QRectF bounds;
    if (!points.empty()) {
        auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                 [](auto& a, auto& b) { return a.x() < b.x(); });
        auto [top, bottom] = std::minmax_element(points.begin(), points.end(),
                                                 [](auto& a, auto& b) { return a.y() < b.y(); });
        // Half the sprite, not the radius, because the sprite has a margin for the antialiased
        // edge.
        const double r = _sprite.width() / 2.0;
        bounds =
            QRectF(QPointF(left->x() - r, top->y() - r), QPointF(right->x() + r, bottom->y() + r));
    }
    // Must come before the bounds change, or the scene would keep looking for the item in its old
    // place.
    prepareGeometryChange();
    _points = std::move(points);
    _bounds = bounds;
}

void PointSetItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QPointF centre(_sprite.width() / 2.0, _sprite.height() / 2.0);
    for (const QPointF& p : _points) painter->drawPixmap(p - centre, _sprite);
}

}  // namespace orbiscope
