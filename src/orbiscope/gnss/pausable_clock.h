// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clock satellites are stamped and judged with: the wall clock, except that it stands still
// while a replay is paused and goes on from there when it resumes, so a paused replay's satellites
// do not age.
#include <optional>

#include "orbiscope/gnss/wall_clock.h"

namespace orbiscope {

class PausableClock {
  public:
    explicit PausableClock(WallClock wall) : _wall(std::move(wall)) {}

    // Seconds since the epoch, less every pause so far.
    double now() const;
    // Stops the clock where it is; a second pause keeps the first one's time.
    void pause();
    // Goes on from where the clock stopped; without a pause nothing changes.
    void resume();
    void set_paused(bool paused) { paused ? pause() : resume(); }
    bool paused() const { return _paused_at.has_value(); }

    // A function reading this clock, which must outlive it.
    WallClock reader() const {
        return [this] { return now(); };
    }

  private:
    const WallClock _wall;
    double _paused_s = 0.0;            // wall time spent paused, before the current pause
    std::optional<double> _paused_at;  // wall time the current pause began
};

}  // namespace orbiscope
