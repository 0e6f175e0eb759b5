// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/ionosphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kltrsim {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTecUnit = 1e16;       // electrons per square metre
constexpr double kNightContent = 8.0;   // TEC units
constexpr double kDayRise = 17.0;       // TEC units more at the peak
constexpr double kPeakHour = 14.0;      // local time
constexpr double kShellHeight = 350e3;  // m
constexpr double kEarthRadius = 6371e3;

}  // namespace

double slant_electron_content(const Geodetic& receiver, double elevation_deg, double utc_seconds) {
    // Fifteen degrees of longitude make an hour. The 48 keeps the argument positive, as fmod keeps
    // the sign: 2 h UTC at 90 degrees west gives 44, so 20 h.
    const double local_hour =
        std::fmod(utc_seconds / 3600.0 + receiver.lon_deg / 15.0 + 48.0, 24.0);
    // The cut at zero leaves the night value from 20 h to 8 h.
    const double day = std::max(0.0, std::cos(2 * kPi * (local_hour - kPeakHour) / 24.0));
    const double vertical = (kNightContent + kDayRise * day) * kTecUnit;
    const double ratio =
        kEarthRadius * std::cos(elevation_deg * kPi / 180.0) / (kEarthRadius + kShellHeight);
    // Even at the horizon the ratio is only about 0.948, so the root stays above zero and the
    // factor reaches about 3.14.
    return vertical / std::sqrt(1.0 - ratio * ratio);
}

double ionospheric_delay(double electrons_per_m2, double frequency_hz) {
    return 40.3 * electrons_per_m2 / (frequency_hz * frequency_hz);
}

}  // namespace kltrsim
