// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reader's clock under a test's hand: a sleep jumps to the time it asks for, so a paced replay
// runs at once and its timing is exact; advance() moves the time on, past an inactivity time-out.
// A test waits on the clock itself to know that the reader has looked at it or slept past a time;
// the event loop runs meanwhile, so a reader waiting for the test's thread goes on.
#include <QObject>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "orbiscope/acquisition/queued_call.h"
#include "orbiscope/acquisition/replay_clock.h"
#include "support/signal_wait.h"

namespace orbiscope::testing {

class FakeReplayClock : public QObject, public ReplayClock {
    Q_OBJECT
  public:
    time_point now() const override {
        time_point now;
        {
            std::lock_guard lock(_mutex);
            ++_readings;
            now = _now;
        }
        if (_watched) const_cast<FakeReplayClock*>(this)->announce();
        return now;
    }
    void sleep_until(time_point when) override {
        {
            std::lock_guard lock(_mutex);
            _now = std::max(_now, when);
        }
        if (_watched) announce();
        std::this_thread::yield();
    }

    void advance(std::chrono::nanoseconds by) {
        std::lock_guard lock(_mutex);
        _now += by;
    }
    long readings() const {
        std::lock_guard lock(_mutex);
        return _readings;
    }
    time_point time() const {
        std::lock_guard lock(_mutex);
        return _now;
    }
    // Until the time has been read `count` times in all; false when `timeout_ms` passed first.
    bool wait_for_readings(long count, int timeout_ms) {
        return watching([&] { return readings() >= count; }, timeout_ms);
    }
    // Until a sleep has moved the time past `when`; false when `timeout_ms` passed first.
    bool wait_past(time_point when, int timeout_ms) {
        return watching([&] { return time() > when; }, timeout_ms);
    }

  signals:
    // The reader read the time or slept, while a test waits on the clock.
    void looked_at();

  private:
    // From the reader's thread, through the queue the program's own calls to the GUI take.
    void announce() {
        post_call(*this, [this] { emit looked_at(); });
    }
    template <class Done>
    bool watching(Done done, int timeout_ms) {
        _watched = true;
        const bool met = wait_for(this, &FakeReplayClock::looked_at, done, timeout_ms);
        _watched = false;
        return met;
    }

    mutable std::mutex _mutex;
    time_point _now{};
    mutable long _readings = 0;
    std::atomic<bool> _watched = false;
};

}  // namespace orbiscope::testing
