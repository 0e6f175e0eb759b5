// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/panels/jump_slider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace orbiscope {

namespace {

QRect handle_rect(const QSlider& slider, QStyleOptionSlider& option) {
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                          &slider);
}

}  // namespace

void JumpSlider::mousePressEvent(QMouseEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || handle_rect(*this, option).contains(at)) {
        QSlider::mousePressEvent(event);
        return;
    }
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const int handle_width = handle_rect(*this, option).width();
    // Held down first, so the handle's move is not taken as the place chosen before the release.
    setSliderDown(true);
    setSliderPosition(QStyle::sliderValueFromPosition(
        minimum(), maximum(), at.x() - groove.x() - handle_width / 2, groove.width() - handle_width,
        option.upsideDown));
    // The press then grabs the handle where it now is (a click past either end of the groove
    // leaves it short of the pointer), and the release lets it go as after any drag.
    initStyleOption(&option);
    QMouseEvent on_handle(event->type(), QPointF(handle_rect(*this, option).center()),
                          event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    QSlider::mousePressEvent(&on_handle);
    event->setAccepted(on_handle.isAccepted());
}

}  // namespace orbiscope
