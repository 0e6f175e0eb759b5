// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/stale_values.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orbiscope {

namespace {

// Never sooner than this, so the ordinary unevenness of delivery at 10 or 20 Hz does not make
// the values flicker.
constexpr double STALE_MINIMUM_S = 0.5;

}  // namespace

StaleValues::StaleValues(MonotonicClock monotonic_clock, std::function<bool()> connected,
                         std::function<double()> rate_hz, QObject* parent)
    : QObject(parent),
      _monotonic_clock(std::move(monotonic_clock)),
      _connected(std::move(connected)),
      _rate_hz(std::move(rate_hz)),
      _timer(this) {
    _timer.setObjectName("stale_timer");
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &StaleValues::check);
}

void StaleValues::check() {
    bool stale = !_connected() || !_last_data_time;
    double left_s = 0.0;  // until the values go stale
    if (!stale) {
        const double rate = _rate_hz();
        const double hz = rate > 0 ? rate : 1.0;
        left_s = std::max(2.0 / hz, STALE_MINIMUM_S) - (_monotonic_clock() - *_last_data_time);
        stale = left_s < 0;
    }
    if (stale)
        _timer.stop();
    else
        _timer.start(static_cast<int>(std::ceil(left_s * 1000)));
    if (stale == _stale) return;
    _stale = stale;
    emit stale_changed(_stale);
}

}  // namespace orbiscope
