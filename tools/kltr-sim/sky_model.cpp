// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/sky_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kltr-sim/random_source.h"

namespace kltrsim {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kEarthRotation = 7.2921151467e-5;  // rad/s
constexpr double kGpsRadius = 26559700.0;
constexpr double kGpsPeriod = 43082.0;  // half a sidereal day
constexpr double kGlonassRadius = 25508200.0;
constexpr double kGlonassPeriod = 40544.0;
constexpr int kGpsPlanes = 6;
constexpr int kGlonassPlanes = 3;
// Rates of change are taken over this step, seconds.
constexpr double kStep = 0.5;
// Antipodal slots of a plane share a frequency letter.
constexpr int kGlonassLetters[kGlonassSlots] = {1,  -4, 5, 6,  1, -4, 5, 6, -2, -7, 0, -1,
                                                -2, -7, 0, -1, 4, -3, 3, 2, 4,  -3, 3, 2};

}  // namespace

SkyModel::SkyModel(std::uint64_t seed) {
    RandomSource random(seed);
    const double gps_node0 = random.uniform(0, 2 * kPi);
    for (int prn = kFirstGps; prn <= kLastGps; ++prn) {
        const int index = prn - kFirstGps;
        const int plane = index % kGpsPlanes;
        const int in_plane = index / kGpsPlanes;
        orbits_.push_back({prn, 0, kGpsRadius, 55.0 * kPi / 180.0,
                           gps_node0 + plane * 2 * kPi / kGpsPlanes,
                           in_plane * 2 * kPi / 6 + plane * 0.35 + random.uniform(-0.2, 0.2),
                           2 * kPi / kGpsPeriod, random.uniform(-3, 3), random.uniform(0, 2 * kPi),
                           !random.chance(0.12)});
    }
    const double glonass_node0 = random.uniform(0, 2 * kPi);
    for (int slot = 0; slot < kGlonassSlots; ++slot) {
        const int plane = slot / 8;
        orbits_.push_back({kFirstGlonass + slot, kGlonassLetters[slot], kGlonassRadius,
                           64.8 * kPi / 180.0, glonass_node0 + plane * 2 * kPi / kGlonassPlanes,
                           (slot % 8) * 2 * kPi / 8 + plane * 0.26, 2 * kPi / kGlonassPeriod,
                           random.uniform(-3, 3), random.uniform(0, 2 * kPi),
                           !random.chance(0.12)});
    }
}

Vec3 SkyModel::position(const Orbit& o, double t) const {
    const double u = o.phase_rad + o.rate_rad_s * t;
    const double xp = o.radius_m * std::cos(u), yp = o.radius_m * std::sin(u);
    const double ci = std::cos(o.inclination_rad), si = std::sin(o.inclination_rad);
    // The node moves west against the turning Earth.
    const double node = o.node_rad - kEarthRotation * t;
    const double cn = std::cos(node), sn = std::sin(node);
    return {xp * cn - yp * ci * sn, xp * sn + yp * ci * cn, yp * si};
}

std::vector<SatelliteView> SkyModel::visible(const Geodetic& receiver, double t) const {
    const Vec3 here = to_ecef(receiver);
    std::vector<SatelliteView> views;
    for (const Orbit& orbit : orbits_) {
        const Vec3 now = position(orbit, t);
        const LookAngles look = look_angles(receiver, here, now);
        if (look.elevation_deg < kElevationMaskDeg) continue;
        const Vec3 soon = position(orbit, t + kStep);
        const double later = look_angles(receiver, here, soon).range_m;
        const double elevation_gain = 18.0 * std::sin(look.elevation_deg * kPi / 180.0);
        const double wobble = 1.5 * std::sin(t / 47.0 + orbit.snr_wobble_phase);
        const int snr =
            static_cast<int>(std::lround(30.0 + elevation_gain + orbit.snr_bias + wobble));
        views.push_back(
            {orbit.kltr_number,
             orbit.letter,
             look.elevation_deg,
             look.azimuth_deg,
             look.range_m,
             (later - look.range_m) / kStep,
             now,
             {(soon.x - now.x) / kStep, (soon.y - now.y) / kStep, (soon.z - now.z) / kStep},
             std::clamp(snr, 20, 55),
             orbit.healthy});
    }
    return views;
}

}  // namespace kltrsim
