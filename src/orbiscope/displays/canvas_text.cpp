// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/canvas_text.h"

#include <QBrush>
#include <QFontInfo>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTextLayout>
#include <QTransform>
#include <optional>

namespace orbiscope {

namespace {

// A scene text item that draws as the plain one does, but lays its text out only when the text
// or the font changed: the plain one lays it out at every paint, and a canvas repaints all its
// items at each refresh of the window.
class LaidOutText : public QGraphicsSimpleTextItem {
  public:
    using QGraphicsSimpleTextItem::QGraphicsSimpleTextItem;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override {
        // An outlined, patterned, selected or focused text is drawn by the plain item.
        if (pen().style() != Qt::NoPen || brush().style() != Qt::SolidPattern ||
            option->state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            QGraphicsSimpleTextItem::paint(painter, option, widget);
            return;
        }
        if (!_layout || _laid_text != text() || _laid_font != font()) _lay_out();
        painter->setFont(font());
        QPen colour;
        colour.setBrush(brush());
        painter->setPen(colour);
        painter->setBrush(Qt::NoBrush);
        _layout->draw(painter, QPointF(0, 0));
    }

  private:
    // Lines one under the other from the item's origin, as the plain item places them.
    void _lay_out() {
        _laid_text = text();
        _laid_font = font();
        QString shown = _laid_text;
        shown.replace(u'\n', QChar::LineSeparator);
        _layout.emplace(shown, _laid_font);
        _layout->setCacheEnabled(true);
        _layout->beginLayout();
        while (_layout->createLine().isValid()) {
        }
        _layout->endLayout();
        qreal y = 0;
        for (int i = 0; i < _layout->lineCount(); ++i) {
            QTextLine line = _layout->lineAt(i);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
    }

    std::optional<QTextLayout> _layout;
    QString _laid_text;
    QFont _laid_font;
};

}  // namespace

QFont legible(const QFont& font) {
    if (QFontInfo(font).pixelSize() >= MIN_CANVAS_TEXT_PX) return font;
    QFont raised = font;
    raised.setPixelSize(MIN_CANVAS_TEXT_PX);
    return raised;
}

QGraphicsSimpleTextItem* add_simple_text(QGraphicsScene& scene, const QString& text,
                                         const QFont& font) {
    auto* item = new LaidOutText(text);
    item->setFont(legible(font));
    scene.addItem(item);
    return item;
}

QGraphicsSimpleTextItem* add_text(QGraphicsScene& scene, const QString& text, const QFont& font,
                                  const QColor& colour, QPointF at, TextAnchor anchor,
                                  double angle) {
    QGraphicsSimpleTextItem* item = add_simple_text(scene, text, font);
    item->setBrush(colour);
    place_text(*item, at, anchor, angle);
    return item;
}

void place_text(QGraphicsSimpleTextItem& item, QPointF at, TextAnchor anchor, double angle) {
    const QRectF box = item.boundingRect();
    const QPointF origin =
        anchor == TextAnchor::Centre ? box.center() : QPointF(box.right(), box.center().y());
    // Move the anchor to the item's origin first, then turn about it (y grows downwards, so
    // anticlockwise is a negative angle).
    item.setTransform(QTransform().rotate(-angle).translate(-origin.x(), -origin.y()));
    item.setPos(at);
}

}  // namespace orbiscope
