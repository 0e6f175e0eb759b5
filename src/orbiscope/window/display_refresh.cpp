// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/display_refresh.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "orbiscope/core/refresh_timer.h"
#include "orbiscope/gnss/gnss_status.h"

namespace orbiscope {
namespace {

// Never early, but 0.7 s stays 700 ms although its sum in binary is a hair above.
int milliseconds_until(double seconds) {
    const double limit_s = std::numeric_limits<int>::max() / 1000.0;  // a huge interval set
    return static_cast<int>(std::ceil(std::clamp(seconds, 0.0, limit_s) * 1000 - 1e-6));
}

}  // namespace

DisplayRefresh::DisplayRefresh(const Configuration& configuration, MonotonicClock monotonic_clock,
                               WallClock clock, std::function<void()> redraw, QObject* parent)
    : QObject(parent),
      _configuration(configuration),
      _monotonic_clock(std::move(monotonic_clock)),
      _clock(std::move(clock)),
      _redraw(std::move(redraw)),
      _last_redraw(_monotonic_clock()),
      _held_redraw(this),
      _satellite_expiry(this) {
    _held_redraw.setObjectName("held_redraw_timer");
    _held_redraw.setSingleShot(true);
    connect(&_held_redraw, &QTimer::timeout, this, &DisplayRefresh::_redraw_now);
    _satellite_expiry.setObjectName("satellite_expiry_timer");
    _satellite_expiry.setSingleShot(true);
    connect(&_satellite_expiry, &QTimer::timeout, this, [this] { _redraw(); });
}

void DisplayRefresh::message_arrived() {
    const double due = _last_redraw + gui_update_interval(_configuration);
    const double now = _monotonic_clock();
    if (now > due)
        _redraw_now();
    else if (!_held_redraw.isActive())
        _held_redraw.start(milliseconds_until(due - now));
}

void DisplayRefresh::redrawn(std::optional<double> newest_satellite) {
    _held_redraw.stop();  // whatever it held back is on the screen now
    const double left_s =
        newest_satellite ? *newest_satellite + SATELLITE_CURRENT_AGE - _clock() : 0.0;
    // Satellites already expired are gone with this redraw; nothing is left to wait for.
    if (left_s > 0)
        _satellite_expiry.start(milliseconds_until(left_s));
    else
        _satellite_expiry.stop();
}

void DisplayRefresh::_redraw_now() {
    _last_redraw = _monotonic_clock();
    _redraw();
}

}  // namespace orbiscope
