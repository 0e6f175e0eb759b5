// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/gnss_status.h"

#include <chrono>

namespace orbiscope {

std::string satellite_key(int system, int number) {
    return std::to_string(system) + "-" + std::to_string(number);
}

GNSSStatus::GNSSStatus() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const hh_mm_ss time{duration_cast<seconds>(now - floor<days>(now))};
    utc =
        TimeOfDay{static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), 0};
}

}  // namespace orbiscope
