// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/stream_rates.h"

namespace orbiscope {

void StreamRates::add(double seconds, const StreamCounters& counters) {
    if (!_samples.empty() && seconds < _samples.back().first) _samples.clear();
    // A later reading at the same instant supersedes the earlier one: both would otherwise
    // count a burst that took no time against the seconds that follow.
    if (!_samples.empty() && seconds == _samples.back().first) _samples.pop_back();
    _samples.emplace_back(seconds, counters);
    // Keep the newest sample that is at least a window old, as the start of the window.
    while (_samples.size() > 2 && seconds - _samples[1].first >= _window) _samples.pop_front();
}

double StreamRates::rate(const Pick& pick) const {
    if (_samples.size() < 2) return 0.0;
    const auto& [first_time, first] = _samples.front();
    const auto& [last_time, last] = _samples.back();
    const double span = last_time - first_time;
    const auto from = pick(first);
    const auto to = pick(last);
    if (span <= 0.0 || to < from) return 0.0;
    return static_cast<double>(to - from) / span;
}

}  // namespace orbiscope
