// SPDX-License-Identifier: GPL-3.0-or-later
#include "kltr-sim/troposphere.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kltrsim {
namespace {

// Adds a hydrostatic and a wet delay, both computed from the receiver's height and stretched by
// the slant of the signal's path.
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr double kRelativeHumidity = 0.7;

}  // namespace

double tropospheric_delay(const Geodetic& receiver, double elevation_deg) {
    // Outside these bounds no delay is applied; at zero elevation the divisor below would vanish.
    if (receiver.height_m < -100.0 || receiver.height_m > 1e4 || elevation_deg <= 0) return 0.0;
    // Heights from -100 m to 0 count as sea level.
    const double h = std::max(receiver.height_m, 0.0);
    // The standard atmosphere at that height: hPa, kelvin, and the water vapour's hPa.
    const double pressure = 1013.25 * std::pow(1.0 - 2.2557e-5 * h, 5.2568);
    const double temperature = 15.0 - 6.5e-3 * h + 273.16;
    const double vapour = 6.108 * kRelativeHumidity *
                          std::exp((17.15 * temperature - 4684.0) / (temperature - 38.45));
    // Equals the sine of the elevation: 1 overhead, 0.5 at 30 degrees, where the delay is twice
    // that at the zenith.
    const double zenith_cos = std::cos((90.0 - elevation_deg) * kDeg);
    const double hydrostatic =
        0.0022768 * pressure /
        (1.0 - 0.00266 * std::cos(2.0 * receiver.lat_deg * kDeg) - 0.00028 * h / 1e3) / zenith_cos;
    const double wet = 0.002277 * (1255.0 / temperature + 0.05) * vapour / zenith_cos;
    return hydrostatic + wet;
}

}  // namespace kltrsim
