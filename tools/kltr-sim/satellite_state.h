// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a satellite is and how its clock runs at one instant, as its broadcast ephemeris says.
#include "kltr-sim/geometry.h"

namespace kltrsim {

struct SatelliteState {
    Vec3 position, velocity;  // ECEF at that instant, m and m/s
    double clock_s = 0;       // satellite clock minus system time, relativity included
    double clock_drift = 0;   // s/s
};

inline constexpr double kLightSpeed = 299792458.0;  // m/s

}  // namespace kltrsim
