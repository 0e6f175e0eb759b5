// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A display drawn on a canvas: a title label on top and, under it, a black canvas that stretches
// both ways. The scene's rectangle is always the canvas's size in pixels, so items are placed in
// canvas pixels with y growing downwards.
#include <QGraphicsScene>
#include <QString>
#include <utility>

#include "orbiscope/core/display_frame.h"
#include "orbiscope/core/fonts.h"

class QGraphicsView;
class QLabel;

namespace orbiscope {

class CanvasFrame : public DisplayFrame {
    Q_OBJECT
  public:
    // `nominal_size` is the canvas's size until the layout first gives it one.
    CanvasFrame(const Fonts& fonts, const QString& title, std::pair<int, int> nominal_size);

    // The canvas's (width, height) in pixels once pending layout has settled.
    std::pair<int, int> get_size();

    QGraphicsScene& scene() { return _scene; }

    // Shown over the canvas where no item has a tooltip of its own: what the mouse can do there.
    void set_gesture_tip(const QString& tip) { _gesture_tip = tip; }

  protected:
    // Width and height as of the canvas's last change of size.
    int canvas_width() const { return _width; }
    int canvas_height() const { return _height; }

    // Called after every change of the canvas's size, once the new size is recorded.
    virtual void canvas_resized() {}
    // Called on a double click of the left mouse button on the canvas.
    virtual void canvas_double_clicked() {}

  private:
    class Canvas;

    QGraphicsScene _scene;
    QLabel* _title;
    QGraphicsView* _canvas;
    QString _gesture_tip;
    int _width;
    int _height;
};

}  // namespace orbiscope
