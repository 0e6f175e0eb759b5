// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/gps_orbit.h"

#include <cmath>

namespace kltrsim {
namespace {

// Scales the relativistic clock term: at eccentricity 0.01 and roota 5153.6 its amplitude is about
// 2.3e-8 s, or 23 ns.
constexpr double kRelativityF = -4.442807633e-10;  // s/sqrt(m)
// The velocity is the central difference over twice this step, seconds.
constexpr double kVelocityStep = 0.05;

struct PositionAndAnomaly {
    Vec3 position;
    double eccentric_anomaly;
};

// The ephemeris holds angles in semicircles, so each is multiplied by kGpsPi before use; `tk` is
// seconds from toe and may be negative.
PositionAndAnomaly position(const orbiscope::Message_i& eph, double tk) {
    const double a = eph.roota * eph.roota;
    const double n = std::sqrt(kGpsMu / (a * a * a)) + eph.deltan * kGpsPi;
    const double m = eph.m0 * kGpsPi + n * tk;
    // Newton's method on Kepler's equation, starting from the mean anomaly. The ten rounds are
    // fixed, with no convergence test, and the eccentricity must stay below 1 to keep the divisor
    // above zero.
    double e_k = m;
    for (int i = 0; i < 10; ++i)
        e_k -= (e_k - eph.e * std::sin(e_k) - m) / (1 - eph.e * std::cos(e_k));
    const double nu =
        std::atan2(std::sqrt(1 - eph.e * eph.e) * std::sin(e_k), std::cos(e_k) - eph.e);
    const double phi = nu + eph.omega * kGpsPi;
    const double s2 = std::sin(2 * phi), c2 = std::cos(2 * phi);
    const double u = phi + eph.cus * s2 + eph.cuc * c2;
    const double r = a * (1 - eph.e * std::cos(e_k)) + eph.crs * s2 + eph.crc * c2;
    const double i = eph.i0 * kGpsPi + eph.cis * s2 + eph.cic * c2 + eph.idot * kGpsPi * tk;
    const double xp = r * std::cos(u), yp = r * std::sin(u);
    // The result is Earth-fixed: toe counts from the start of the week, so the Earth's turn up to
    // toe is subtracted as well as the turn during `tk`.
    const double node = eph.omega0 * kGpsPi + (eph.omegadot * kGpsPi - kGpsEarthRotation) * tk -
                        kGpsEarthRotation * static_cast<double>(eph.toe);
    const double cn = std::cos(node), sn = std::sin(node), ci = std::cos(i);
    return {{xp * cn - yp * ci * sn, xp * sn + yp * ci * cn, yp * std::sin(i)}, e_k};
}

// Seconds from the reference time `t_ref` of the ephemeris's week to `gps_seconds`.
double since(const orbiscope::Message_i& eph, double t_ref, double gps_seconds) {
    // `wn` must be the full week count, not one cut to 8 or 10 bits. Week 2300, t_ref 7200 and a
    // time 7500 s into that week give 300.
    return gps_seconds - (static_cast<double>(eph.wn) * kSecondsPerWeek + t_ref);
}

}  // namespace

SatelliteState gps_satellite_state(const orbiscope::Message_i& eph, double gps_seconds) {
    const double tk = since(eph, static_cast<double>(eph.toe), gps_seconds);
    const PositionAndAnomaly now = position(eph, tk);
    const Vec3 before = position(eph, tk - kVelocityStep).position;
    const Vec3 after = position(eph, tk + kVelocityStep).position;
    SatelliteState state;
    state.position = now.position;
    state.velocity = {(after.x - before.x) / (2 * kVelocityStep),
                      (after.y - before.y) / (2 * kVelocityStep),
                      (after.z - before.z) / (2 * kVelocityStep)};
    // The clock polynomial counts from toc, the orbit from toe, so the two intervals are computed
    // separately.
    const double dt = since(eph, static_cast<double>(eph.toc), gps_seconds);
    state.clock_s = eph.af0 + eph.af1 * dt + eph.af2 * dt * dt +
                    kRelativityF * eph.e * eph.roota * std::sin(now.eccentric_anomaly);
    state.clock_drift = eph.af1 + 2 * eph.af2 * dt;
    return state;
}

}  // namespace kltrsim
