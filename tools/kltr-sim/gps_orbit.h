// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GPS user algorithm of IS-GPS-200 (20.3.3.4.3): satellite position and clock from a
// broadcast ephemeris, exactly as a receiver computes them.
#include "kltr-sim/satellite_state.h"
#include "orbiscope/protocol/kltr_satellite_records.h"

namespace kltrsim {

// Earth's gravitational constant and rotation rate as IS-GPS-200 fixes them.
inline constexpr double kGpsMu = 3.986005e14;                 // m^3/s^2
inline constexpr double kGpsEarthRotation = 7.2921151467e-5;  // rad/s
// IS-GPS-200 computes with this value of pi.
inline constexpr double kGpsPi = 3.1415926535898;
inline constexpr double kSecondsPerWeek = 604800.0;

// `gps_seconds` since 1980-01-06 on the GPS scale. The clock is that of the dual-frequency
// combination: a single-frequency user subtracts the group delay tgd as well.
SatelliteState gps_satellite_state(const orbiscope::Message_i& ephemeris, double gps_seconds);

}  // namespace kltrsim
