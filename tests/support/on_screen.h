// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the screen shows of a widget: the window's backing store, as the last paints left it, not
// a fresh drawing of the widget as QWidget::grab() makes.
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace orbiscope::testing {

inline QImage on_screen(QWidget* widget) {
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return widget->screen()
        ->grabWindow(widget->window()->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

}  // namespace orbiscope::testing
