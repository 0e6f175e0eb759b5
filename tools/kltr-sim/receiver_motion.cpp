// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/receiver_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kltrsim {
namespace {

// Simulates the antenna's true path and a slowly drifting solution error as two separate states.
// Each advance() call first reports both as they stand, then moves them on by dt_s, so the first
// fix is at the start position. All randomness comes from one seeded generator, so the number and
// order of draws are part of what a seed reproduces.
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kEarthRadius = 6371000.0;
// The solution error is a first-order Gauss-Markov process: metres, seconds.
constexpr double kHorizontalSigma = 1.2;
constexpr double kVerticalSigma = 2.5;
// After 20 s about 37 % (1/e) of an error is left.
constexpr double kCorrelationTime = 20.0;
constexpr double kVelocityNoise = 0.03;

// In m/s. Besides the starting speed, it sets the limits within which the pace may wander.
double cruise_speed(Motion motion) {
    switch (motion) {
        case Motion::walk:
            return 1.4;
        case Motion::drive:
            return 14.0;
        case Motion::stationary:
            break;
    }
    return 0.0;
}

}  // namespace

// The heading is drawn from _random, so _random must stay declared before _heading_deg. Mixing a
// constant into the seed gives this path a different sequence from other users of the same seed.
ReceiverMotion::ReceiverMotion(const Geodetic& start, Motion motion, std::uint64_t seed)
    : _truth(start),
      _motion(motion),
      _random(seed ^ 0x6D6F74696F6Eull),
      _heading_deg(_random.uniform(0, 360)),
      _speed_mps(cruise_speed(motion)) {}

ReceiverFix ReceiverMotion::advance(double dt_s) {
    ReceiverFix fix;
    // Metres become degrees on a sphere; 1.2 m north is about 0.0000108 degrees. East is divided
    // by the cosine of the latitude, as meridians draw together towards the poles.
    fix.position = {
        _truth.lat_deg + _error_m.y / kEarthRadius / kDeg,
        _truth.lon_deg + _error_m.x / (kEarthRadius * std::cos(_truth.lat_deg * kDeg)) / kDeg,
        _truth.height_m + _error_m.z};
    fix.true_position = _truth;
    const double heading = _heading_deg * kDeg;
    fix.true_velocity_enu = {_speed_mps * std::sin(heading), _speed_mps * std::cos(heading), 0};
    fix.velocity_enu = {_speed_mps * std::sin(heading) + kVelocityNoise * _random.normal(),
                        _speed_mps * std::cos(heading) + kVelocityNoise * _random.normal(),
                        kVelocityNoise * _random.normal()};
    fix.speed_mps = std::hypot(fix.velocity_enu.x, fix.velocity_enu.y);
    // East before north gives a compass course, clockwise from north: due west comes out as -90
    // and becomes 270.
    fix.course_deg = std::atan2(fix.velocity_enu.x, fix.velocity_enu.y) / kDeg;
    if (fix.course_deg < 0) fix.course_deg += 360.0;

    // Move the truth on, turning and changing pace a little.
    if (_motion != Motion::stationary) {
        const double north = _speed_mps * std::cos(heading) * dt_s;
        const double east = _speed_mps * std::sin(heading) * dt_s;
        _truth.lat_deg += north / kEarthRadius / kDeg;
        _truth.lon_deg += east / (kEarthRadius * std::cos(_truth.lat_deg * kDeg)) / kDeg;
        // Scaling by the root of dt_s makes the wander independent of the epoch rate. Adding 360
        // first keeps the result positive: 2 degrees turned by -5 gives 357.
        _heading_deg =
            std::fmod(_heading_deg + _random.normal() * 4.0 * std::sqrt(dt_s) + 360.0, 360.0);
        const double cruise = cruise_speed(_motion);
        // A drive stays between 7 and 21 m/s.
        _speed_mps = std::clamp(_speed_mps + _random.normal() * 0.1 * cruise * std::sqrt(dt_s),
                                0.5 * cruise, 1.5 * cruise);
    }
    const double keep = std::exp(-dt_s / kCorrelationTime);
    // Chosen so the error's spread stays at its sigma for any step: at 1 s, keep is 0.951 and
    // fresh 0.308, whose squares add up to 1.
    const double fresh = std::sqrt(1.0 - keep * keep);
    _error_m = {keep * _error_m.x + fresh * kHorizontalSigma * _random.normal(),
                keep * _error_m.y + fresh * kHorizontalSigma * _random.normal(),
                keep * _error_m.z + fresh * kVerticalSigma * _random.normal()};
    return fix;
}

}  // namespace kltrsim
