#pragma once
// A wall clock that only moves when the test says so.
#include <chrono>

#include "orbiscope/gnss/wall_clock.h"

namespace orbiscope::testing {

class FakeClock {
  public:
    double now = 1.7e9;  // seconds since the epoch

    void advance(std::chrono::duration<double> step) { now += step.count(); }
    // The clock to hand to the App; it reads this object, which must outlive the App.
    WallClock function() {
        return [this] { return now; };
    }
};

}  // namespace orbiscope::testing
