// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/monotonic_clock.h"

#include <chrono>

namespace orbiscope {

// Turns the steady clock's reading into fractional seconds; only the difference between two
// readings means anything.
double steady_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace orbiscope
