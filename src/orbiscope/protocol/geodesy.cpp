// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/geodesy.h"

#include "orbiscope/protocol/arctangent.h"

#include <numbers>

namespace orbiscope {

namespace {

constexpr double DEG_PER_RAD = 180.0 / std::numbers::pi;
// The iteration on tan(latitude) settles in a handful of steps for real positions. A few
// centimetres from the polar axis (a corrupted record) it can flip for ever between two doubles
// further apart than the tolerance, so it is cut off; the slowest honest case seen takes ~100
// steps.
constexpr int MAX_LATITUDE_STEPS = 1000;
constexpr double LATITUDE_TOLERANCE = 1e-10;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

std::int64_t floor_mod(std::int64_t a, std::int64_t b) {
    return a - floor_div(a, b) * b;
}

}  // namespace

Lla ecef2lla(double x, double y, double z, bool deg) {
    const double r = std::sqrt(x * x + y * y);
    double lat = 0.0;
    double lon = 0.0;
    double alt = 0.0;
    if (std::fabs(r) < 1e-15) {
        if (z == 0.0) {
            alt = -WGS84_A;
        } else {
            lat = z > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
            alt = std::fabs(z) - WGS84_A * std::sqrt(1.0 - WGS84_e2);
        }
    } else {
        lon = arctangent2(y, x);
        if (lon < 0) lon += 2 * std::numbers::pi;
        const double p1 = WGS84_c1 * WGS84_e2 / r;
        const double z_r = z / r;
        double t = z_r;
        double t0 = 0.0;
        for (int step = 0; std::fabs(t - t0) > LATITUDE_TOLERANCE && step < MAX_LATITUDE_STEPS;
             ++step) {
            t0 = t;
            t = z_r + p1 * t / std::sqrt(WGS84_k1 + t * t);
        }
        alt = (r - WGS84_c1 / std::sqrt(WGS84_k1 + t * t)) * std::sqrt(1.0 + t * t);
        lat = arctangent(t);
    }
    if (deg) {
        lat *= DEG_PER_RAD;
        lon *= DEG_PER_RAD;
    }
    return {lat, lon, alt};
}

Ecef lla2ecef(double lat_deg, double lon_deg, double alt) {
    const double lat = lat_deg / DEG_PER_RAD;
    const double lon = lon_deg / DEG_PER_RAD;
    const double sin_lat = std::sin(lat);
    const double n = WGS84_A / std::sqrt(1.0 - WGS84_e2 * sin_lat * sin_lat);
    return {(n + alt) * std::cos(lat) * std::cos(lon), (n + alt) * std::cos(lat) * std::sin(lon),
            (n * (1.0 - WGS84_e2) + alt) * sin_lat};
}

TimeOfDay gps_time_of_day(std::int64_t time_of_week_ms, std::int64_t leap_seconds) {
    // Whole milliseconds throughout: the floored arithmetic stays exact.
    const std::int64_t utc_ms = time_of_week_ms - leap_seconds * 1000;
    const std::int64_t seconds = floor_div(utc_ms, 1000);
    return {static_cast<int>(floor_mod(floor_div(seconds, 3600), 24)),
            static_cast<int>(floor_mod(floor_div(seconds, 60), 60)),
            static_cast<int>(floor_mod(seconds, 60)),
            static_cast<int>(floor_mod(time_of_week_ms, 1000) * 1000)};
}

}  // namespace orbiscope
