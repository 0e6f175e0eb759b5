// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Unit conversions of speeds and heights, shared by the NMEA handler and the displays.
namespace orbiscope::units {

inline constexpr double M2FT = 3.28084;
inline constexpr double MS2KMPH = 3.6;
inline constexpr double MS2KNOTS = 1.94384395;
inline constexpr double MS2MPH = 2.23693674;
inline constexpr double KMPH2MS = 0.2777778;
// Not the reciprocal of MS2KNOTS (0.51444459); kept as established so speeds read the same.
inline constexpr double KNOTS2MS = 0.5144447324;

constexpr double m2ft(double metres) {
    return metres * M2FT;
}
constexpr double ms2kmph(double ms) {
    return ms * MS2KMPH;
}
constexpr double ms2knots(double ms) {
    return ms * MS2KNOTS;
}
constexpr double ms2mph(double ms) {
    return ms * MS2MPH;
}
constexpr double kmph2ms(double kmph) {
    return kmph * KMPH2MS;
}
constexpr double knots2ms(double knots) {
    return knots * KNOTS2MS;
}

}  // namespace orbiscope::units
