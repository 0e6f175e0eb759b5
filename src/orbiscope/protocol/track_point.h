// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One valid fix of a track, as a GPX track point carries it.
#include <cstdint>
#include <optional>
#include <string>

namespace orbiscope {

struct TrackPoint {
    std::optional<std::int64_t> utc_us;  // microseconds since 1970-01-01 UTC; empty without date
    double lat = 0, lon = 0;             // degrees, lon from -180 to 180
    std::optional<double> height;        // metres, as the receiver gives it (see geoid_height)
    // NMEA heights are above mean sea level, with the geoid's height above the ellipsoid
    // beside them; the KLTR solution gives the ellipsoidal height and no geoid.
    std::optional<double> geoid_height;
    std::string fix;  // "2d", "3d", "dgps" or "pps"
    std::optional<int> satellites;
    std::optional<double> hdop, vdop, pdop;
};

}  // namespace orbiscope
