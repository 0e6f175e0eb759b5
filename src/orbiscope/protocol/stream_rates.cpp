// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/stream_rates.h"

namespace orbiscope {

void StreamRates::add(double seconds, const StreamCounters& counters) {
    if (!samples_.empty() && seconds < samples_.back().first) samples_.clear();
    // A later reading at the same instant supersedes the earlier one: both would otherwise
    // count a burst that took no time against the seconds that follow.
    if (!samples_.empty() && seconds == samples_.back().first) samples_.pop_back();
    samples_.emplace_back(seconds, counters);
    // Keep the newest sample that is at least a window old, as the start of the window.
    while (samples_.size() > 2 && seconds - samples_[1].first >= window_) samples_.pop_front();
}

double StreamRates::rate(const Pick& pick) const {
    if (samples_.size() < 2) return 0.0;
    const auto& [first_time, first] = samples_.front();
    const auto& [last_time, last] = samples_.back();
    const double span = last_time - first_time;
    const auto from = pick(first);
    const auto to = pick(last);
    if (span <= 0.0 || to < from) return 0.0;
    return static_cast<double>(to - from) / span;
}

}  // namespace orbiscope
