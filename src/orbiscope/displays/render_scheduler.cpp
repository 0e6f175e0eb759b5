// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/render_scheduler.h"

namespace orbiscope {

// Delays a render and merges the requests made meanwhile: request() arms the timer once, and its
// expiry calls the render function.
QtOneShotTimer::QtOneShotTimer() {
    _timer.setSingleShot(true);
    QObject::connect(&_timer, &QTimer::timeout, [this] {
        if (_expired) _expired();
    });
}

void QtOneShotTimer::start(int msec, std::function<void()> expired) {
    _expired = std::move(expired);
    _timer.start(msec);
}

RenderScheduler::RenderScheduler(std::function<void()> render, std::unique_ptr<OneShotTimer> timer)
    : _render(std::move(render)), _timer(std::move(timer)) {}

void RenderScheduler::request() {
    if (_pending) return;
    _pending = true;
    _timer->start(RENDER_DELAY_MS, [this] {
        // Cleared before rendering, so a request made during the render is not swallowed.
        _pending = false;
        _render();
    });
}

void RenderScheduler::set_timer(std::unique_ptr<OneShotTimer> timer) {
    _timer = std::move(timer);
    // The replaced timer takes its armed request with it; a flag left set would block later
    // requests.
    _pending = false;
}

}  // namespace orbiscope
