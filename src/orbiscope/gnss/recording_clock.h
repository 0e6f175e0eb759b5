// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The handlers' clock while a recording is decoded: it follows the recording's own time, so which
// satellites expire depends only on the bytes, never on how fast or in what bursts they are read.
#include <optional>

#include "orbiscope/gnss/wall_clock.h"
#include "orbiscope/protocol/geodesy.h"

namespace orbiscope {

class RecordingClock {
  public:
    // Seconds: the latest time of day of the recording, counting on across midnight; an epoch
    // without a time of its own moves it on by the last interval between epochs. Before any time
    // is seen it counts the epochs.
    double now() const { return _now; }
    // The handlers' form of this clock; it reads this object, which must outlive the handlers.
    WallClock wall_clock() const {
        return [this] { return _now; };
    }

    // A new epoch begins.
    void start_epoch() { _now += _interval; }
    // The current epoch's time of day, from its solution or its sentences.
    void set_time_of_day(const TimeOfDay& utc);

  private:
    double _now = 0.0;
    double _interval = 1.0;
    double _day_start = 0.0;  // of the day the latest time of day belongs to
    std::optional<double> _last_time;
};

}  // namespace orbiscope
