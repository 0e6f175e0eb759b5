// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/glonass_orbit.h"

#include <cmath>

namespace kltrsim {
namespace {

// PZ-90 constants of the interface control document.
constexpr double kMu = 398600.4418;        // km^3/s^2
constexpr double kEarthRadius = 6378.136;  // km
constexpr double kJ2 = 1082625.75e-9;
constexpr double kRotation = 7.292115e-5;  // rad/s
constexpr double kStep = 60.0;             // s

using State = double[6];

// Works in the turning Earth-fixed frame, so x and y also carry the centrifugal (w2) and Coriolis
// (2 * kRotation) terms; z lies along the axis and has neither. A State holds the position in 0 to
// 2 and the velocity in 3 to 5.
void derivative(const State s, const Vec3& ls, State out) {
    const double r2 = s[0] * s[0] + s[1] * s[1] + s[2] * s[2];
    const double r = std::sqrt(r2);
    const double mu_r3 = kMu / (r2 * r);
    const double j2 = 1.5 * kJ2 * kMu * kEarthRadius * kEarthRadius / (r2 * r2 * r);
    const double z2 = 5 * s[2] * s[2] / r2;
    const double w2 = kRotation * kRotation;
    out[0] = s[3];
    out[1] = s[4];
    out[2] = s[5];
    out[3] = -mu_r3 * s[0] - j2 * s[0] * (1 - z2) + w2 * s[0] + 2 * kRotation * s[4] + ls.x;
    out[4] = -mu_r3 * s[1] - j2 * s[1] * (1 - z2) + w2 * s[1] - 2 * kRotation * s[3] + ls.y;
    out[5] = -mu_r3 * s[2] - j2 * s[2] * (3 - z2) + ls.z;
}

// Updates s in place. Every trial state is built from the same starting s, so s changes only after
// all four slopes are known.
void runge_kutta_step(State s, const Vec3& ls, double h) {
    State k1, k2, k3, k4, t;
    derivative(s, ls, k1);
    for (int i = 0; i < 6; ++i) t[i] = s[i] + k1[i] * h / 2;
    derivative(t, ls, k2);
    for (int i = 0; i < 6; ++i) t[i] = s[i] + k2[i] * h / 2;
    derivative(t, ls, k3);
    for (int i = 0; i < 6; ++i) t[i] = s[i] + k3[i] * h;
    derivative(t, ls, k4);
    for (int i = 0; i < 6; ++i) s[i] += h / 6 * (k1[i] + 2 * k2[i] + 2 * k3[i] + k4[i]);
}

}  // namespace

GlonassMotion integrate_glonass(const GlonassMotion& start, const Vec3& ls, double seconds) {
    State s = {start.position.x, start.position.y, start.position.z,
               start.velocity.x, start.velocity.y, start.velocity.z};
    double left = seconds;
    while (std::abs(left) > 1e-9) {
        // Full minutes first, then the remainder with the same sign: 130 s runs as 60, 60 and 10,
        // and -90 s as -60 and -30. Zero seconds returns the start unchanged.
        const double h = std::abs(left) > kStep ? std::copysign(kStep, left) : left;
        runge_kutta_step(s, ls, h);
        left -= h;
    }
    return {{s[0], s[1], s[2]}, {s[3], s[4], s[5]}};
}

}  // namespace kltrsim
