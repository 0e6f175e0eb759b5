// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text on a canvas, placed by an anchor point as the drawings describe it ("centred at", "its end
// sits at") and optionally turned.
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

class QGraphicsScene;
class QGraphicsSimpleTextItem;

namespace orbiscope {

// Which point of the text's box sits at the given position.
enum class TextAnchor {
    Centre,
    End,  // the middle of the right edge: where the last letter ends
};

// Canvas text is never drawn smaller than this, however small the canvas: below it, it cannot be
// read.
inline constexpr int MIN_CANVAS_TEXT_PX = 8;

// The font itself, or the same font raised to MIN_CANVAS_TEXT_PX pixels when it is smaller.
QFont legible(const QFont& font);

// Adds the text at the scene's origin in the default colour, as the scene's own simple text does,
// but laid out only when its text or font changes rather than at every paint, and legible.
QGraphicsSimpleTextItem* add_simple_text(QGraphicsScene& scene, const QString& text,
                                         const QFont& font);

// Adds the text with its anchor at `at`, turned by `angle` degrees anticlockwise about that point
// (90 reads from bottom to top). Lines of a multi-line text are left-aligned within the box.
QGraphicsSimpleTextItem* add_text(QGraphicsScene& scene, const QString& text, const QFont& font,
                                  const QColor& colour, QPointF at,
                                  TextAnchor anchor = TextAnchor::Centre, double angle = 0.0);

// Puts the text's anchor at `at`, turned as above: for a text item whose text changed, where a
// new item would stand.
void place_text(QGraphicsSimpleTextItem& item, QPointF at, TextAnchor anchor = TextAnchor::Centre,
                double angle = 0.0);

}  // namespace orbiscope
