// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A horizontal slider that a click beside its handle moves to the place clicked, as media players
// do, instead of one page step towards it. The click then drags the handle on from there, so the
// slider reports one release for the whole gesture.
#include <QSlider>

namespace orbiscope {

class JumpSlider : public QSlider {
  public:
    explicit JumpSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

  protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace orbiscope
