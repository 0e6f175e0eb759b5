// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/gnss_status.h"

#include <chrono>
#include <tuple>

namespace orbiscope {

// Builds the satellite map keys and the two starting states of the status record. The default
// constructor fills the listed members with 0 and stamps the current time, while unknown() takes
// the private tagged constructor, which leaves them empty.
std::string satellite_key(int system, int number) {
    return std::to_string(system) + "-" + std::to_string(number);
}

namespace {

// The values the displays show as 0 before any message gives them.
constexpr std::tuple STARTING_ZEROS{&GNSSStatus::lat,   &GNSSStatus::lon,     &GNSSStatus::alt,
                                    &GNSSStatus::speed, &GNSSStatus::course,  &GNSSStatus::siv,
                                    &GNSSStatus::sip,   &GNSSStatus::pdop,    &GNSSStatus::hdop,
                                    &GNSSStatus::vdop,  &GNSSStatus::diff_age};

}  // namespace

GNSSStatus GNSSStatus::unknown() {
    return GNSSStatus(Unknown{});
}

GNSSStatus::GNSSStatus() {
    // The fold assigns 0 through each member pointer, which gives every listed optional a value.
    std::apply([this](auto... member) { ((this->*member = 0), ...); }, STARTING_ZEROS);
    using namespace std::chrono;
    const auto now = system_clock::now();
    // Subtracting the day's UTC midnight leaves the time since midnight, and the cast drops the
    // fraction of a second.
    const hh_mm_ss time{duration_cast<seconds>(now - floor<days>(now))};
    utc =
        TimeOfDay{static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), 0};
}

}  // namespace orbiscope
