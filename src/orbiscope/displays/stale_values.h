// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the values on show still come from the receiver. They are stale while no connection
// is open, before the first message, and after two solution intervals without one. Silence has no
// event, so a one-shot timer comes back at the moment the values would go stale.
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "orbiscope/core/monotonic_clock.h"

namespace orbiscope {

class StaleValues : public QObject {
    Q_OBJECT
  public:
    // `connected` tells whether a connection is open, `rate_hz` the solution rate set (1 Hz
    // when it is 0 or less).
    StaleValues(MonotonicClock monotonic_clock, std::function<bool()> connected,
                std::function<double()> rate_hz, QObject* parent);

    bool stale() const { return _stale; }
    // A message from the receiver arrived at `now`, monotonic seconds. Cheap at 20 Hz: the next
    // check takes it into account.
    void data_arrived(double now) { _last_data_time = now; }

  public slots:
    // Decides again, and sets the timer for the moment the values would go stale; off while they
    // are (a connection or the next data calls this again).
    void check();

  signals:
    void stale_changed(bool stale);

  private:
    const MonotonicClock _monotonic_clock;
    const std::function<bool()> _connected;
    const std::function<double()> _rate_hz;
    // Monotonic seconds of the last message from the receiver; none before the first.
    std::optional<double> _last_data_time;
    bool _stale = true;
    QTimer _timer;
};

}  // namespace orbiscope
