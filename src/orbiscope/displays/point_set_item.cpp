#include "orbiscope/displays/point_set_item.h"

#include <QPainter>
#include <algorithm>

namespace orbiscope {

PointSetItem::PointSetItem(const QColor& colour, double diameter)
    : _colour(colour), _diameter(diameter) {}

void PointSetItem::set_points(std::vector<QPointF> points) {
    QRectF bounds;
    if (!points.empty()) {
        auto [left, right] = std::minmax_element(points.begin(), points.end(),
                                                 [](auto& a, auto& b) { return a.x() < b.x(); });
        auto [top, bottom] = std::minmax_element(points.begin(), points.end(),
                                                 [](auto& a, auto& b) { return a.y() < b.y(); });
        const double r = _diameter / 2;
        bounds =
            QRectF(QPointF(left->x() - r, top->y() - r), QPointF(right->x() + r, bottom->y() + r));
    }
    prepareGeometryChange();
    _points = std::move(points);
    _bounds = bounds;
}

void PointSetItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(_colour);
    const double r = _diameter / 2;
    for (const QPointF& p : _points) painter->drawEllipse(p, r, r);
}

}  // namespace orbiscope
