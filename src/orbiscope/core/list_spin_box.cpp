// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/list_spin_box.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QWheelEvent>
#include <algorithm>

namespace orbiscope {

namespace {

// What a line edit keeps free on each side of its text, cursor included.
constexpr int LINE_EDIT_MARGIN = 3;

}  // namespace

ListSpinBox::ListSpinBox(QStringList values, int width_chars, QWidget* parent)
    : QAbstractSpinBox(parent), _values(std::move(values)), _width_chars(width_chars) {
    setReadOnly(true);
    setWrapping(true);
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setFocusPolicy(Qt::StrongFocus);  // the wheel alone gives no focus
    lineEdit()->setText(_values.value(0));
}

QString ListSpinBox::current_text() const {
    return lineEdit()->text();
}

void ListSpinBox::set_current_text(const QString& text) {
    lineEdit()->setText(text);
}

void ListSpinBox::stepBy(int steps) {
    const qsizetype count = _values.size();
    if (count == 0 || steps == 0) return;
    qsizetype index = _values.indexOf(current_text());
    if (index < 0) {
        index = steps > 0 ? 0 : count - 1;
    } else {
        // Floored modulo, so stepping back from the first value gives the last.
        index = ((index + steps) % count + count) % count;
    }
    const QString& text = _values.at(index);
    if (text == current_text()) return;
    lineEdit()->setText(text);
    emit current_text_changed(text);
}

QSize ListSpinBox::sizeHint() const {
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    int text_width = metrics.averageCharWidth() * _width_chars;
    // The longest entry must show whole, whatever the font makes of the width asked for.
    for (const QString& value : _values)
        text_width = std::max(text_width, metrics.horizontalAdvance(value));
    // The line edit's own margins and cursor, then the style adds the frame and the arrows.
    const QSize content(text_width + 2 * LINE_EDIT_MARGIN, lineEdit()->sizeHint().height());
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this);
}

QAbstractSpinBox::StepEnabled ListSpinBox::stepEnabled() const {
    if (_values.isEmpty() || !isEnabled()) return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

void ListSpinBox::wheelEvent(QWheelEvent* event) {
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::wheelEvent(event);
}

}  // namespace orbiscope
