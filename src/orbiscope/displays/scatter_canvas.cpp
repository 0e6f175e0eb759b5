// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_canvas.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>
#include <QWheelEvent>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/display_constants.h"

namespace orbiscope {

namespace {

constexpr int WHEEL_STEP = 120;  // one notch of a wheel, in eighths of a degree
// Pixels each way the plot keeps however small the window.
constexpr int MIN_SCATTER_CANVAS = 120;

}  // namespace

ScatterCanvas::ScatterCanvas(QWidget* parent) : QGraphicsView(parent) {
    // A handful of items that change at every point: an index would cost more than it saves.
    _scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    setScene(&_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setBackgroundBrush(colour(BGCOL));
    setViewportUpdateMode(QGraphicsView::NoViewportUpdate);
    setRenderHint(QPainter::Antialiasing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The plot stays a plot in the smallest window: a canvas squeezed to nothing shows no point.
    setMinimumSize(MIN_SCATTER_CANVAS, MIN_SCATTER_CANVAS);
    _scene.setSceneRect(0, 0, WIDGETU1.first, WIDGETU1.second);
}

int ScatterCanvas::canvas_width() const {
    return viewport()->width();
}

int ScatterCanvas::canvas_height() const {
    return viewport()->height();
}

QSize ScatterCanvas::sizeHint() const {
    return {WIDGETU1.first, WIDGETU1.second};
}

QString ScatterCanvas::tooltip_text() const {
    const QString lead = _tooltip_lead ? _tooltip_lead() : QString();
    return lead.isEmpty() ? strings::TIP_SCATTER_GESTURES
                          : lead + QStringLiteral("\n\n") + strings::TIP_SCATTER_GESTURES;
}

bool ScatterCanvas::viewportEvent(QEvent* event) {
    const bool handled = QGraphicsView::viewportEvent(event);
    if (event->type() == QEvent::ToolTip && !event->isAccepted()) {
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tooltip_text(), this);
        event->accept();
    }
    return handled;
}

void ScatterCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton || event->button() == Qt::RightButton) {
        emit reference_clicked(event->position());
        event->accept();
        return;
    }
    QGraphicsView::mousePressEvent(event);
}

void ScatterCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit double_clicked();
        event->accept();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void ScatterCanvas::wheelEvent(QWheelEvent* event) {
    _wheel_delta += event->angleDelta().y();
    const int steps = _wheel_delta / WHEEL_STEP;
    _wheel_delta -= steps * WHEEL_STEP;
    if (steps != 0) emit wheel_steps(steps);
    event->accept();
}

void ScatterCanvas::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    _scene.setSceneRect(0, 0, canvas_width(), canvas_height());
    emit resized();
}

}  // namespace orbiscope
