#pragma once
// The reader's clock under a test's hand: a sleep jumps to the time it asks for, so a paced replay
// runs at once and its timing is exact; advance() moves the time on, past an inactivity time-out.
#include <algorithm>
#include <mutex>
#include <thread>

#include "orbiscope/acquisition/replay_clock.h"

namespace orbiscope::testing {

class FakeReplayClock : public ReplayClock {
  public:
    time_point now() const override {
        std::lock_guard lock(_mutex);
        ++_readings;
        return _now;
    }
    void sleep_until(time_point when) override {
        {
            std::lock_guard lock(_mutex);
            _now = std::max(_now, when);
        }
        std::this_thread::yield();
    }

    void advance(std::chrono::nanoseconds by) {
        std::lock_guard lock(_mutex);
        _now += by;
    }
    // How often the time was read so far: a test waits on it to know the reader has looked.
    long readings() const {
        std::lock_guard lock(_mutex);
        return _readings;
    }

  private:
    mutable std::mutex _mutex;
    time_point _now{};
    mutable long _readings = 0;
};

}  // namespace orbiscope::testing
