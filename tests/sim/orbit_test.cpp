// SPDX-License-Identifier: GPL-3.0-or-later
// The two orbit models on cases worked out by hand: the GPS user algorithm where every angle is
// a right angle or none, and the GLONASS equations of motion from a satellite at rest.
#include <gtest/gtest.h>

#include <cmath>

#include "kltr-sim/glonass_orbit.h"
#include "kltr-sim/gps_orbit.h"

using namespace kltrsim;

namespace {

constexpr double kA = 26560000.0;  // m

orbiscope::Message_i circular() {
    orbiscope::Message_i i;
    i.roota = std::sqrt(kA);
    return i;
}

TEST(GpsOrbit, RightAnglesOfTheUserAlgorithm) {
    const double turned = -kGpsEarthRotation * 3600;  // the Earth's turn since the week began
    const struct {
        const char* what;
        double i0, m0, omega0;  // semicircles
        long toe;
        double x, y, z;
    } cases[] = {
        {"at the node", 0, 0, 0, 0, kA, 0, 0},
        {"a quarter turn on, polar", 0.5, 0.5, 0, 0, 0, 0, kA},
        {"node a quarter east", 0, 0, 0.5, 0, 0, kA, 0},
        {"an hour into the week", 0, 0, 0, 3600, kA * std::cos(turned), kA * std::sin(turned), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        orbiscope::Message_i i = circular();
        i.i0 = c.i0;
        i.m0 = c.m0;
        i.omega0 = c.omega0;
        i.toe = i.toc = c.toe;
        i.af0 = 1e-5;
        const SatelliteState s = gps_satellite_state(i, static_cast<double>(c.toe));
        EXPECT_NEAR(s.position.x, c.x, 1e-3);
        EXPECT_NEAR(s.position.y, c.y, 1e-3);
        EXPECT_NEAR(s.position.z, c.z, 1e-3);
        EXPECT_NEAR(s.clock_s, 1e-5, 1e-18);  // a circle has no relativistic term
    }
}

TEST(GpsOrbit, ClockRunsOnAndEccentricityAddsTheRelativisticTerm) {
    orbiscope::Message_i i = circular();
    i.e = 0.01;
    i.m0 = 0.5;  // E = pi/2 + e sin E, so sin E = 0.99995
    i.af0 = 2e-5;
    i.af1 = 1e-11;
    i.toc = 100;
    const SatelliteState s = gps_satellite_state(i, 1100.0);
    // At toe = 0 the mean anomaly has moved on by n * 1100 s: take the clock at toe instead.
    const SatelliteState at_toe = gps_satellite_state(i, 0.0);
    EXPECT_NEAR(at_toe.clock_s,
                2e-5 - 1e-11 * 100 - 4.442807633e-10 * 0.01 * std::sqrt(kA) * 0.99995, 1e-14);
    EXPECT_NEAR(s.clock_drift, 1e-11, 1e-20);
}

TEST(GlonassOrbit, AccelerationOfASatelliteAtRest) {
    const double mu = 398600.4418, a = 6378.136, j2 = 1082625.75e-9, w = 7.292115e-5, r = 25500.0;
    const double central = mu / (r * r), oblate = 1.5 * j2 * mu * a * a / (r * r * r * r);
    const struct {
        const char* what;
        Vec3 at;
        Vec3 acceleration;
    } cases[] = {
        {"over the equator", {r, 0, 0}, {-central - oblate + w * w * r, 0, 0}},
        {"over the pole", {0, 0, r}, {0, 0, -central + 2 * oblate}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const double dt = 0.01;
        const GlonassMotion m = integrate_glonass({c.at, {0, 0, 0}}, {1e-9, 0, 0}, dt);
        EXPECT_NEAR(m.velocity.x / dt, c.acceleration.x + 1e-9, 1e-9);
        EXPECT_NEAR(m.velocity.z / dt, c.acceleration.z, 1e-9);
    }
}

TEST(GlonassOrbit, IntegratingThereAndBackReturns) {
    const GlonassMotion start{{25500, 0, 0}, {0, 2.5, 2.9}};
    const GlonassMotion back =
        integrate_glonass(integrate_glonass(start, {1e-9, 0, 0}, 900), {1e-9, 0, 0}, -900);
    EXPECT_NEAR(back.position.x, start.position.x, 1e-6);
    EXPECT_NEAR(back.position.y, start.position.y, 1e-6);
    EXPECT_NEAR(back.position.z, start.position.z, 1e-6);
}

}  // namespace
