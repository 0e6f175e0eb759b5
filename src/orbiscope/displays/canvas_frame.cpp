// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/canvas_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QToolTip>

#include "orbiscope/core/colours.h"
#include "orbiscope/displays/display_constants.h"

namespace orbiscope {

namespace {

// Small enough for any window the user makes; the drawings cope with any size.
constexpr int MIN_CANVAS_SIZE = 10;

}  // namespace

// The view: no scroll bars, no frame, scene origin at the top-left corner, and the size and
// double-click events passed to the frame.
class CanvasFrame::Canvas : public QGraphicsView {
  public:
    Canvas(CanvasFrame& frame, std::pair<int, int> nominal_size)
        : QGraphicsView(&frame._scene, &frame), _frame(frame), _nominal(nominal_size) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setBackgroundBrush(colour(BGCOL));
        setRenderHint(QPainter::Antialiasing);
        // A repaint covers the one rectangle that holds every change: a bar changed in place
        // repaints its own column, a new set of satellites most of the view.
        setViewportUpdateMode(QGraphicsView::BoundingRectViewportUpdate);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(MIN_CANVAS_SIZE, MIN_CANVAS_SIZE);
    }

    QSize sizeHint() const override { return {_nominal.first, _nominal.second}; }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QGraphicsView::resizeEvent(event);
        _frame._width = event->size().width();
        _frame._height = event->size().height();
        _frame._scene.setSceneRect(0, 0, _frame._width, _frame._height);
        _frame.canvas_resized();
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QGraphicsView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton) _frame.canvas_double_clicked();
    }

    bool viewportEvent(QEvent* event) override {
        const bool handled = QGraphicsView::viewportEvent(event);
        if (event->type() == QEvent::ToolTip && !event->isAccepted() &&
            !_frame._gesture_tip.isEmpty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), _frame._gesture_tip,
                               this);
            event->accept();
        }
        return handled;
    }

  private:
    CanvasFrame& _frame;
    std::pair<int, int> _nominal;
};

CanvasFrame::CanvasFrame(const Fonts& fonts, const QString& title, std::pair<int, int> nominal_size)
    : _width(nominal_size.first), _height(nominal_size.second) {
    // A canvas holds under a hundred items, many of them removed and added at a redrawing; an
    // index would only cost time.
    _scene.setItemIndexMethod(QGraphicsScene::NoIndex);
    _scene.setSceneRect(0, 0, _width, _height);

    _title = new QLabel(title, this);
    _title->setFont(fonts.sm);
    _canvas = new Canvas(*this, nominal_size);
    // The names by which the title and the canvas are found from outside the frame.
    _title->setObjectName("lbl_title");
    _canvas->setObjectName("canvas");

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_title, 0, 0);
    layout->addWidget(_canvas, 1, 0);
    layout->setRowStretch(1, 1);
}

std::pair<int, int> CanvasFrame::get_size() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return {_canvas->width(), _canvas->height()};
}

}  // namespace orbiscope
