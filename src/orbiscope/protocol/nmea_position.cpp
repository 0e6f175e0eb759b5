// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_position.h"

#include <cmath>
#include <cstdint>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope::nmea {

namespace {

// Writes a latitude and longitude as degrees with minutes, or with minutes and seconds, each
// followed by its hemisphere letter. Both forms turn the magnitude into a whole number of the
// smallest unit shown and split that with integer division, so rounding happens before the split.
// The sign is left to the letter.
constexpr const char* DEGREE_SIGN = "\u00B0";
constexpr int MINUTE_DECIMALS = 6;
constexpr int SECOND_DECIMALS = 4;
// Beyond a full turn a value is garbage; it also keeps the rounding below in range.
constexpr double MAX_DEGREES = 360.0;

bool formattable(double degrees) {
    return std::fabs(degrees) <= MAX_DEGREES;
}  // false for NaN

// Zero and negative zero give N or E.
char hemisphere(double degrees, bool latitude) {
    if (latitude) return degrees < 0 ? 'S' : 'N';
    return degrees < 0 ? 'W' : 'E';
}

// The magnitude in whole units of 1/`per_degree` degree, rounded once, so that 59.9999999
// minutes carry into the next degree instead of showing as 60.
std::int64_t in_units(double degrees, double per_degree) {
    return std::llround(std::fabs(degrees) * per_degree);
}

std::string dmm(double degrees, bool latitude) {
    const double per_minute = std::pow(10.0, MINUTE_DECIMALS);
    const auto units_per_degree = static_cast<std::int64_t>(60 * per_minute);
    // 48.1173 degrees becomes 2887038000 units; dividing by 60000000 leaves 48 degrees and 7038000
    // units, shown as 07.038000.
    const std::int64_t units = in_units(degrees, 60 * per_minute);
    const double minutes = static_cast<double>(units % units_per_degree) / per_minute;
    // The width of 9 covers two whole digits, the point and six decimals, so minutes below 10 get
    // a leading zero.
    return text::format("%lld%s%0*.*f'%c", static_cast<long long>(units / units_per_degree),
                        DEGREE_SIGN, MINUTE_DECIMALS + 3, MINUTE_DECIMALS, minutes,
                        hemisphere(degrees, latitude));
}

std::string dms(double degrees, bool latitude) {
    const double per_second = std::pow(10.0, SECOND_DECIMALS);
    const auto units_per_minute = static_cast<std::int64_t>(60 * per_second);
    // 48.1173 degrees becomes 1732222800 units, which is 2887 whole minutes and 22800 units: 48
    // degrees, 07 minutes, 02.2800 seconds.
    const std::int64_t units = in_units(degrees, 3600 * per_second);
    const std::int64_t whole_minutes = units / units_per_minute;
    const double seconds = static_cast<double>(units % units_per_minute) / per_second;
    return text::format("%lld%s%02lld'%0*.*f\"%c", static_cast<long long>(whole_minutes / 60),
                        DEGREE_SIGN, static_cast<long long>(whole_minutes % 60),
                        SECOND_DECIMALS + 3, SECOND_DECIMALS, seconds,
                        hemisphere(degrees, latitude));
}

}  // namespace

std::optional<PositionTexts> latlon2dmm(double lat, double lon) {
    // One unusable value drops both texts, so a caller never gets half a position.
    if (!formattable(lat) || !formattable(lon)) return std::nullopt;
    return PositionTexts{dmm(lat, true), dmm(lon, false)};
}

std::optional<PositionTexts> latlon2dms(double lat, double lon) {
    if (!formattable(lat) || !formattable(lon)) return std::nullopt;
    return PositionTexts{dms(lat, true), dms(lon, false)};
}

}  // namespace orbiscope::nmea
