// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WGS-84 conversions between ECEF and geodetic coordinates, and GPS time of week to UTC time of
// day. Plain functions of numbers; no state.
#include <cmath>
#include <cstdint>

namespace orbiscope {

// WGS-84, derived from the semi-major axis and the first eccentricity at start-up.
inline const double WGS84_A = 6378137.0;                             // semi-major axis, m
inline const double WGS84_E = 0.08181919084261345;                   // first eccentricity
inline const double WGS84_e2 = WGS84_E * WGS84_E;                    // e squared
inline const double WGS84_e12 = WGS84_e2 / (1.0 - WGS84_e2);         // second eccentricity squared
inline const double WGS84_c1 = WGS84_A / std::sqrt(1.0 - WGS84_e2);  // polar radius of curvature
inline const double WGS84_k1 = 1.0 + WGS84_e12;                      // equals 1 / (1 - e squared)

struct Lla {
    double lat;  // degrees (or radians), -90 to 90
    double lon;  // degrees (or radians), 0 to 360 eastwards
    double alt;  // height above the ellipsoid, m
};

struct Ecef {
    double x, y, z;  // m
};

// ECEF metres to latitude, longitude in [0, 360) and height; angles in degrees unless `deg` is
// false, then in radians.
Lla ecef2lla(double x, double y, double z, bool deg = true);

// Geodetic degrees and height in metres to ECEF metres.
Ecef lla2ecef(double lat_deg, double lon_deg, double alt);

// Also the UTC time of NMEA sentences, so both handlers fill one status field.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;
    int second = 0;  // 60 during a leap second
    int microsecond = 0;
    bool operator==(const TimeOfDay&) const = default;
};

// The UTC time of day of a receiver time in milliseconds of the GPS week, given the GPS-UTC leap
// seconds. A time in the first seconds of the week wraps to the end of the previous day.
TimeOfDay gps_time_of_day(std::int64_t time_of_week_ms, std::int64_t leap_seconds);

}  // namespace orbiscope
