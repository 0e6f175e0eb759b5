#pragma once
// A clock that only moves when the test says so.
#include <chrono>

#include "orbiscope/core/clock.h"

namespace orbiscope::testing {

class FakeClock : public Clock {
  public:
    time_point now() const override { return _now; }
    void advance(std::chrono::duration<double> step) {
        _now += std::chrono::duration_cast<time_point::duration>(step);
    }

  private:
    time_point _now{std::chrono::hours(24 * 365 * 50)};
};

}  // namespace orbiscope::testing
