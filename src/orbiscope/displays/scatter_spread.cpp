// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_spread.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "orbiscope/protocol/geodesy.h"

namespace orbiscope {

std::optional<Spread> spread_in_metres(const std::vector<Point>& points) {
    const std::size_t n = points.size();
    // One position would make the n - 1 divisor below zero, and none would make the mean divide by
    // zero.
    if (n < 2) return std::nullopt;
    double mean_lat = 0.0, mean_lon = 0.0;
    for (const Point& p : points) {
        mean_lat += p.lat;
        mean_lon += p.lon;
    }
    mean_lat /= static_cast<double>(n);
    mean_lon /= static_cast<double>(n);

    // Metres per degree along the meridian and along the parallel at the average latitude.
    const double phi = mean_lat * std::numbers::pi / 180.0;
    const double w2 = 1.0 - WGS84_e2 * std::sin(phi) * std::sin(phi);
    // The meridian radius is a(1 - e²) / w2^1.5 and the prime vertical radius a / sqrt(w2). At the
    // equator w2 is 1, giving about 110.57 km per degree north and 111.32 km east.
    const double meridian = WGS84_A * (1.0 - WGS84_e2) / (w2 * std::sqrt(w2));
    const double prime_vertical = WGS84_A / std::sqrt(w2);
    const double north_per_degree = meridian * std::numbers::pi / 180.0;
    const double east_per_degree = prime_vertical * std::cos(phi) * std::numbers::pi / 180.0;

    double sum_nn = 0.0, sum_ee = 0.0;
    std::vector<double> distances;
    distances.reserve(n);
    for (const Point& p : points) {
        const double north = (p.lat - mean_lat) * north_per_degree;
        const double east = (p.lon - mean_lon) * east_per_degree;
        sum_nn += north * north;
        sum_ee += east * east;
        distances.push_back(std::hypot(north, east));
    }
    Spread spread;
    spread.sd_north = std::sqrt(sum_nn / static_cast<double>(n - 1));
    spread.sd_east = std::sqrt(sum_ee / static_cast<double>(n - 1));
    spread.drms2 = 2.0 * std::hypot(spread.sd_north, spread.sd_east);
    const auto middle = distances.begin() + static_cast<std::ptrdiff_t>(n / 2);
    // Only a partial sort is needed: nothing before `middle` exceeds it afterwards, so for an even
    // count the largest of that lower part is the other central value. Distances 1, 2, 3, 4 put 3
    // at `middle` and find 2 below it, giving 2.5.
    std::nth_element(distances.begin(), middle, distances.end());
    spread.cep50 = *middle;
    if (n % 2 == 0)
        spread.cep50 = (spread.cep50 + *std::max_element(distances.begin(), middle)) / 2;
    return spread;
}

}  // namespace orbiscope
