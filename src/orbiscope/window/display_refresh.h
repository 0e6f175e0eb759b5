// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the displays are redrawn from the status record. A message redraws them at once when the
// last redraw is a refresh interval old; otherwise the redraw is held back and made when the
// interval ends, so the last message of an epoch reaches the screen within one interval instead of
// waiting for the next epoch. Shown satellites expire without a message to notice it, so a second
// timer redraws the displays at the moment the newest of them would expire.
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

#include "orbiscope/core/monotonic_clock.h"
#include "orbiscope/gnss/wall_clock.h"

namespace orbiscope {

class Configuration;

class DisplayRefresh : public QObject {
  public:
    // `redraw` redraws every display and then calls redrawn().
    DisplayRefresh(const Configuration& configuration, MonotonicClock monotonic_clock,
                   WallClock clock, std::function<void()> redraw, QObject* parent);

    // A message changed the status record: redraw now, or when the refresh interval ends.
    void message_arrived();
    // The displays were redrawn; `newest_satellite` is the wall-clock time of the newest
    // satellite they show, if any.
    void redrawn(std::optional<double> newest_satellite);

  private:
    void _redraw_now();

    const Configuration& _configuration;
    const MonotonicClock _monotonic_clock;
    const WallClock _clock;
    const std::function<void()> _redraw;
    double _last_redraw;  // monotonic seconds
    QTimer _held_redraw;
    QTimer _satellite_expiry;
};

}  // namespace orbiscope
