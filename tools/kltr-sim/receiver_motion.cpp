// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/receiver_motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kltrsim {
namespace {

constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kEarthRadius = 6371000.0;
// The solution error is a first-order Gauss-Markov process: metres, seconds.
constexpr double kHorizontalSigma = 1.2;
constexpr double kVerticalSigma = 2.5;
constexpr double kCorrelationTime = 20.0;
constexpr double kVelocityNoise = 0.03;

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

ReceiverMotion::ReceiverMotion(const Geodetic& start, Motion motion, std::uint64_t seed)
    : truth_(start),
      motion_(motion),
      random_(seed ^ 0x6D6F74696F6Eull),
      heading_deg_(random_.uniform(0, 360)),
      speed_mps_(cruise_speed(motion)) {}

ReceiverFix ReceiverMotion::advance(double dt_s) {
    ReceiverFix fix;
    fix.position = {
        truth_.lat_deg + error_m_.y / kEarthRadius / kDeg,
        truth_.lon_deg + error_m_.x / (kEarthRadius * std::cos(truth_.lat_deg * kDeg)) / kDeg,
        truth_.height_m + error_m_.z};
    fix.true_position = truth_;
    const double heading = heading_deg_ * kDeg;
    fix.true_velocity_enu = {speed_mps_ * std::sin(heading), speed_mps_ * std::cos(heading), 0};
    fix.velocity_enu = {speed_mps_ * std::sin(heading) + kVelocityNoise * random_.normal(),
                        speed_mps_ * std::cos(heading) + kVelocityNoise * random_.normal(),
                        kVelocityNoise * random_.normal()};
    fix.speed_mps = std::hypot(fix.velocity_enu.x, fix.velocity_enu.y);
    fix.course_deg = std::atan2(fix.velocity_enu.x, fix.velocity_enu.y) / kDeg;
    if (fix.course_deg < 0) fix.course_deg += 360.0;

    // Move the truth on, turning and changing pace a little.
    if (motion_ != Motion::stationary) {
        const double north = speed_mps_ * std::cos(heading) * dt_s;
        const double east = speed_mps_ * std::sin(heading) * dt_s;
        truth_.lat_deg += north / kEarthRadius / kDeg;
        truth_.lon_deg += east / (kEarthRadius * std::cos(truth_.lat_deg * kDeg)) / kDeg;
        heading_deg_ =
            std::fmod(heading_deg_ + random_.normal() * 4.0 * std::sqrt(dt_s) + 360.0, 360.0);
        const double cruise = cruise_speed(motion_);
        speed_mps_ = std::clamp(speed_mps_ + random_.normal() * 0.1 * cruise * std::sqrt(dt_s),
                                0.5 * cruise, 1.5 * cruise);
    }
    const double keep = std::exp(-dt_s / kCorrelationTime);
    const double fresh = std::sqrt(1.0 - keep * keep);
    error_m_ = {keep * error_m_.x + fresh * kHorizontalSigma * random_.normal(),
                keep * error_m_.y + fresh * kHorizontalSigma * random_.normal(),
                keep * error_m_.z + fresh * kVerticalSigma * random_.normal()};
    return fix;
}

}  // namespace kltrsim
