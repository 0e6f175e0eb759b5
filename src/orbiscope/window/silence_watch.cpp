// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/silence_watch.h"

#include <cmath>

#include "orbiscope/core/strings.h"

namespace orbiscope {

// Reports a silent line through one single-shot timer that _check() rearms. Arriving data normally
// just records the time, and _check() works out from it how long the silence has lasted.
SilenceWatch::SilenceWatch(MonotonicClock monotonic_clock,
                           std::function<void(const QString&)> report,
                           std::function<void(const QString&)> withdraw, QObject* parent)
    : QObject(parent),
      _monotonic_clock(std::move(monotonic_clock)),
      _show(std::move(report)),
      _clear(std::move(withdraw)),
      _timer(this) {
    _timer.setObjectName("silence_timer");
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &SilenceWatch::_check);
}

void SilenceWatch::line_opened(const QString& port) {
    _withdraw();
    _port = port;
    _last_data = _monotonic_clock();
    _timer.start(static_cast<int>(SILENCE_REPORT_S * 1000));
}

void SilenceWatch::line_closed() {
    _timer.stop();
    _withdraw();
}

void SilenceWatch::data_arrived() {
    // Cheap at 20 Hz: the running timer finds the new time when it comes back.
    _last_data = _monotonic_clock();
    // While no report is shown the timer is left alone; this also keeps data that comes after
    // line_closed() from starting it again.
    if (_report.isEmpty()) return;
    _withdraw();
    _timer.start(static_cast<int>(SILENCE_REPORT_S * 1000));
}

void SilenceWatch::_check() {
    const double silent_s = _monotonic_clock() - _last_data;
    // A hair of rounding must not hold the report back by a whole second.
    const double whole_s = std::floor(silent_s + 1e-6);
    if (whole_s >= SILENCE_REPORT_S) {
        _report = strings::NO_DATA_FROM.arg(_port).arg(whole_s);
        _show(_report);
    }
    // Data at 3.2 s and a check at 5 s make 1.8 s of silence, so the timer waits 3200 ms, until 5
    // s are full. From then on it returns for each further second.
    const double next_s = std::max(whole_s + 1, SILENCE_REPORT_S);
    _timer.start(static_cast<int>(std::ceil((next_s - silent_s) * 1000 - 1e-6)));
}

void SilenceWatch::_withdraw() {
    if (_report.isEmpty()) return;
    // The text must be handed over before it is cleared.
    _clear(_report);
    _report.clear();
}

}  // namespace orbiscope
