// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/progress_line.h"

#include <algorithm>
#include <cmath>

#include "orbiscope/firmware/flash_constants.h"

namespace orbiscope {

// Turns a done/total pair into a fixed-layout text line; the percentage and the bar are rounded
// separately from the same fraction. A total of zero or less counts as finished and gives 100%.
std::string progress_line(int done, int total) {
    const double fraction = total > 0 ? static_cast<double>(done) / total : 1.0;
    // Under the default rounding mode 1 of 8 is 12.5 and becomes 12%, while 3 of 8 is 37.5 and
    // becomes 38%.
    std::string percent = std::to_string(static_cast<int>(std::nearbyint(fraction * 100))) + "%";
    // Padding to the width of "100%" keeps the bar in the same column throughout the run.
    percent.resize(std::max<std::size_t>(percent.size(), 4), ' ');
    const int full = static_cast<int>(std::nearbyint(fraction * PROGRESS_BAR_LEN));
    std::string bar = "[";
    for (int i = 0; i < PROGRESS_BAR_LEN; ++i) bar += i < full ? "█" : ".";
    return percent + bar + "]";
}

}  // namespace orbiscope
