// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Seconds on a clock that never steps, for intervals such as the refresh throttle: a wall clock
// set back by the user or by time synchronisation would stall them. Times of day shown to the
// user come from the wall clock instead.
#include <functional>

namespace orbiscope {

using MonotonicClock = std::function<double()>;

// Seconds since an arbitrary start, steadily increasing.
double steady_seconds();

}  // namespace orbiscope
