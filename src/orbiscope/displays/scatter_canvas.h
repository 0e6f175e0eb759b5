// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scatter view's plot: a black canvas whose scene coordinates are its pixels (x from the left,
// y from the top), and the mouse gestures the view acts on. It repaints only when asked, so that
// the view can coalesce its renders.
#include <QGraphicsView>
#include <QPointF>
#include <QString>
#include <functional>

namespace orbiscope {

class ScatterCanvas : public QGraphicsView {
    Q_OBJECT
  public:
    explicit ScatterCanvas(QWidget* parent = nullptr);

    // Canvas width and height in pixels.
    int canvas_width() const;
    int canvas_height() const;

    // Repaints the canvas when the GUI is next idle.
    void render() { viewport()->update(); }

    QSize sizeHint() const override;

    // What the hover text says before the gestures, asked for when it shows; empty: nothing.
    void set_tooltip_lead(std::function<QString()> lead) { _tooltip_lead = std::move(lead); }
    // The hover text: the lead, then the gestures.
    QString tooltip_text() const;

  signals:
    void double_clicked();                  // left button
    void reference_clicked(QPointF pixel);  // middle or right button
    void wheel_steps(int steps);            // forward is positive
    void resized();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // What the mouse does here, as nothing on the plot says so.
    bool viewportEvent(QEvent* event) override;

  private:
    QGraphicsScene _scene;
    std::function<QString()> _tooltip_lead;
    int _wheel_delta = 0;  // high-resolution wheels send parts of a step
};

}  // namespace orbiscope
