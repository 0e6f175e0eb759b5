// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace orbiscope {

// Painting, the tooltip and shown_text() go through the same elision at the current contents
// width, so the tooltip is worked out again after a new text or size. Set texts through
// show_text(): a bare setText() would leave the old tooltip standing.
ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::show_text(const QString& text) {
    setText(text);
    _update_tooltip();
}

QString ElidedLabel::shown_text() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), alignment(), palette(), isEnabled(),
                          shown_text(), foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    _update_tooltip();
}

void ElidedLabel::_update_tooltip() {
    // An empty tooltip shows nothing, so a text that fits whole gets none.
    setToolTip(shown_text() == text() ? QString() : text().trimmed());
}

}  // namespace orbiscope
