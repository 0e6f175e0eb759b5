// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// WGS-84 geometry the simulator needs to place the receiver and look at the satellites.
namespace kltrsim {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

struct Geodetic {
    double lat_deg = 0, lon_deg = 0, height_m = 0;
};

// Where a satellite stands as seen from the receiver.
struct LookAngles {
    double elevation_deg = 0, azimuth_deg = 0, range_m = 0;
};

Vec3 to_ecef(const Geodetic& position);

// East, north and up components at the given position turned into ECEF components.
Vec3 enu_to_ecef(const Geodetic& at, const Vec3& enu);

// The unit vector from the receiver to a target, in east, north, up.
Vec3 line_of_sight_enu(const Geodetic& receiver, const Vec3& receiver_ecef, const Vec3& target);

LookAngles look_angles(const Geodetic& receiver, const Vec3& receiver_ecef, const Vec3& target);

}  // namespace kltrsim
