// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/geometry.h"

#include <cmath>
#include <numbers>

#include "orbiscope/protocol/geodesy.h"

namespace kltrsim {
namespace {

// Converts between geodetic, Earth-centred and local east, north, up coordinates, and derives from
// them the direction and distance of a satellite. look_angles() builds on line_of_sight_enu(),
// which rotates the difference of two Earth-centred positions into the local axes. Both expect the
// receiver twice, as latitude and longitude and as the matching ECEF point.
constexpr double kDeg = std::numbers::pi / 180.0;

// The transpose, and so the inverse, of the rotation in enu_to_ecef(); d is a difference of
// positions, not a position.
Vec3 ecef_to_enu(const Geodetic& at, const Vec3& d) {
    const double sl = std::sin(at.lat_deg * kDeg), cl = std::cos(at.lat_deg * kDeg);
    const double so = std::sin(at.lon_deg * kDeg), co = std::cos(at.lon_deg * kDeg);
    return {-so * d.x + co * d.y, -sl * co * d.x - sl * so * d.y + cl * d.z,
            cl * co * d.x + cl * so * d.y + sl * d.z};
}

}  // namespace

Vec3 to_ecef(const Geodetic& p) {
    const orbiscope::Ecef e = orbiscope::lla2ecef(p.lat_deg, p.lon_deg, p.height_m);
    return {e.x, e.y, e.z};
}

Vec3 enu_to_ecef(const Geodetic& at, const Vec3& v) {
    const double sl = std::sin(at.lat_deg * kDeg), cl = std::cos(at.lat_deg * kDeg);
    const double so = std::sin(at.lon_deg * kDeg), co = std::cos(at.lon_deg * kDeg);
    return {-so * v.x - sl * co * v.y + cl * co * v.z, co * v.x - sl * so * v.y + cl * so * v.z,
            cl * v.y + sl * v.z};
}

Vec3 line_of_sight_enu(const Geodetic& receiver, const Vec3& receiver_ecef, const Vec3& target) {
    const Vec3 d{target.x - receiver_ecef.x, target.y - receiver_ecef.y,
                 target.z - receiver_ecef.z};
    const double range = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const Vec3 enu = ecef_to_enu(receiver, d);
    return {enu.x / range, enu.y / range, enu.z / range};
}

LookAngles look_angles(const Geodetic& receiver, const Vec3& receiver_ecef, const Vec3& target) {
    const Vec3 d{target.x - receiver_ecef.x, target.y - receiver_ecef.y,
                 target.z - receiver_ecef.z};
    const Vec3 los = line_of_sight_enu(receiver, receiver_ecef, target);
    // East over north makes the angle clockwise from north. Due west gives -90, which becomes 270
    // below.
    double azimuth = std::atan2(los.x, los.y) / kDeg;
    if (azimuth < 0) azimuth += 360.0;
    return {std::asin(los.z) / kDeg, azimuth, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)};
}

}  // namespace kltrsim
