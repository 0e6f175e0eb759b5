// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The charts' series as comma-separated values: a header line, then one line per epoch (per
// bucket where the history keeps only buckets, with the mean of each value and the number of
// epochs it stands for), the UTC time first and each field in its own column, empty where the
// epoch had no value.
#include <optional>
#include <string>

#include "orbiscope/gnss/status_history.h"

namespace orbiscope {

// The lines from t0 to t1 of the history's time axis; north, east and up are measured from
// `reference`, or from the mean position when it is empty.
std::string history_csv(const StatusHistory& history, double t0, double t1,
                        const std::optional<MeanPosition>& reference);

}  // namespace orbiscope
