// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Rates per second of the stream counters over the last few seconds: samples of the counters at
// known times, the oldest dropped once a newer one covers the window.
#include <deque>
#include <functional>
#include <utility>

#include "orbiscope/protocol/stream_counters.h"

namespace orbiscope {

class StreamRates {
  public:
    using Pick = std::function<StreamCounters::Count(const StreamCounters&)>;

    // A few seconds smooth a 1 Hz receiver's bursts without hiding a stall for long.
    static constexpr double DEFAULT_WINDOW_S = 5.0;

    explicit StreamRates(double window_seconds = DEFAULT_WINDOW_S) : _window(window_seconds) {}

    // A sample taken at `seconds` (any clock that only moves forward). A sample older than the
    // newest is taken as a restart of the clock and starts over.
    void add(double seconds, const StreamCounters& counters);
    void clear() { _samples.clear(); }

    // Per second between the oldest sample in the window and the newest; 0 until two samples.
    double rate(const Pick& pick) const;

  private:
    double _window;
    std::deque<std::pair<double, StreamCounters>> _samples;
};

}  // namespace orbiscope
