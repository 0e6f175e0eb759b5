// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/wall_clock.h"

#include <chrono>

namespace orbiscope {

double system_seconds() {
    using namespace std::chrono;
    // A duration in double converts the clock's ticks without cutting them to whole seconds.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace orbiscope
