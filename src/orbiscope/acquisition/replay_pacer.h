// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a replayed message is due at a given speed: the recording's own time of day, from its
// solutions and sentences, scaled to real time from an anchor. Messages without a time follow the
// last timed one at once. A step back in the recording's time or a gap longer than MAX_GAP is
// not waited through: pacing starts over there.
#include <chrono>
#include <optional>

#include "orbiscope/gnss/recording_clock.h"
#include "orbiscope/protocol/geodesy.h"

namespace orbiscope {

class ReplayPacer {
  public:
    using time_point = std::chrono::steady_clock::time_point;

    // A receiver that went quiet for longer is not waited for at any speed.
    static constexpr double MAX_GAP_S = 10.0;

    // The time at which a message of this recording time (none: no time of its own) is due,
    // read at `now`, at `speed` recording seconds per second (0 or less: at once).
    time_point due(time_point now, double speed, const std::optional<TimeOfDay>& time);
    // The next timed message is due one recording interval after it is read, counted from the
    // last timed one: after a pause or a new speed.
    void restart() { _anchor.reset(); }
    // After a seek: the next timed message is due at once.
    void forget() {
        _anchor.reset();
        _last.reset();
    }

  private:
    struct Anchor {
        time_point real;
        double recording;
    };

    RecordingClock _recording;
    std::optional<Anchor> _anchor;
    std::optional<double> _last;  // recording seconds of the last timed message
};

}  // namespace orbiscope
