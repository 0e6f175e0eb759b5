// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A wall clock and a monotonic clock that only move when the test says so.
#include <chrono>

#include "orbiscope/core/monotonic_clock.h"
#include "orbiscope/gnss/wall_clock.h"

namespace orbiscope::testing {

class FakeClock {
  public:
    double now = 1.7e9;   // wall-clock seconds since the epoch
    double steady = 0.0;  // monotonic seconds

    // Time passes: both clocks move.
    void advance(std::chrono::duration<double> step) {
        now += step.count();
        steady += step.count();
    }
    // The wall clock is set (back or forward); the monotonic clock stays.
    void step_wall(std::chrono::duration<double> step) { now += step.count(); }

    // The clocks to hand to the App; they read this object, which must outlive the App.
    WallClock function() {
        return [this] { return now; };
    }
    MonotonicClock monotonic() {
        return [this] { return steady; };
    }
};

}  // namespace orbiscope::testing
