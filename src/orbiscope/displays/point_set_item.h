// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One set of plotted points as a single scene item: filled circles of one colour and size. The
// scatter view replaces a set's points on each redraw instead of adding items.
#include <QColor>
#include <QGraphicsItem>
#include <QPixmap>
#include <QPointF>
#include <vector>

namespace orbiscope {

class PointSetItem : public QGraphicsItem {
  public:
    PointSetItem(const QColor& colour, double diameter);

    void set_points(std::vector<QPointF> points);
    const std::vector<QPointF>& points() const { return _points; }
    const QColor& colour() const { return _colour; }
    double diameter() const { return _diameter; }

    QRectF boundingRect() const override { return _bounds; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  private:
    QColor _colour;
    double _diameter;
    std::vector<QPointF> _points;
    QRectF _bounds;
    // One antialiased circle drawn once and stamped at every point (at whole pixels), five
    // times cheaper than drawing 2000 ellipses.
    QPixmap _sprite;
};

}  // namespace orbiscope
