// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A deterministic sky: the GPS and GLONASS constellations on circular orbits, turned with the
// Earth, so satellites rise, cross and set as over a real receiver.
#include <cstdint>
#include <vector>

#include "kltr-sim/geometry.h"

namespace kltrsim {

// Satellite numbers as the receiver's binary protocol counts them.
inline constexpr int kFirstGps = 1;
inline constexpr int kLastGps = 32;
inline constexpr int kFirstGlonass = 33;
inline constexpr int kGlonassSlots = 24;
// Satellites lower than this are not tracked.
inline constexpr double kElevationMaskDeg = 5.0;

inline bool is_glonass(int kltr_number) {
    return kltr_number >= kFirstGlonass;
}

struct SatelliteView {
    int kltr_number = 0;
    int letter = 0;  // GLONASS frequency letter, 0 for GPS
    double elevation_deg = 0, azimuth_deg = 0;
    double range_m = 0, range_rate_mps = 0;
    Vec3 position_ecef, velocity_ecef;  // m, m/s
    int snr = 0;
    bool healthy = true;  // an unhealthy satellite is tracked but never used
};

class SkyModel {
  public:
    explicit SkyModel(std::uint64_t seed);

    // Every satellite above the mask, GPS first, each constellation by number; time in GPS
    // seconds.
    std::vector<SatelliteView> visible(const Geodetic& receiver, double gps_seconds) const;

  private:
    struct Orbit {
        int kltr_number;
        int letter;
        double radius_m, inclination_rad, node_rad, phase_rad, rate_rad_s;
        double snr_bias, snr_wobble_phase;
        bool healthy;
    };
    Vec3 position(const Orbit& orbit, double gps_seconds) const;

    std::vector<Orbit> orbits_;
};

}  // namespace kltrsim
