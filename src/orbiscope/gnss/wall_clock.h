// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wall-clock seconds since the epoch, as the satellite entries record them. Handlers take the
// clock as a function so tests can step time instead of sleeping.
#include <functional>

namespace orbiscope {

using WallClock = std::function<double()>;

// The system clock, seconds since the epoch with a fraction.
double system_seconds();

}  // namespace orbiscope
