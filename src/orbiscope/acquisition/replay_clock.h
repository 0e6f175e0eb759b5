// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader's clock: the time and a sleep until a given time. It paces a replay and times the
// inactivity of a serial line. The real one is the steady clock; tests hand in one that jumps to
// the time asked for instead of sleeping, so a paced replay runs at once and its timing is exact,
// and that they move by hand past an inactivity time-out.
#include <chrono>
#include <thread>

namespace orbiscope {

class ReplayClock {
  public:
    using time_point = std::chrono::steady_clock::time_point;

    virtual ~ReplayClock() = default;
    virtual time_point now() const = 0;
    virtual void sleep_until(time_point when) = 0;
};

class SteadyReplayClock : public ReplayClock {
  public:
    time_point now() const override { return std::chrono::steady_clock::now(); }
    void sleep_until(time_point when) override { std::this_thread::sleep_until(when); }
};

}  // namespace orbiscope
