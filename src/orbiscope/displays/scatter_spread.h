// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spread of the scatter view's positions in metres, as survey tools report it: the sample
// standard deviation north and east about the average, the radius holding half the positions
// (CEP 50 %) and twice the root of the summed variances (2DRMS). Degrees become metres on the
// WGS-84 ellipsoid's local radii of curvature at the average latitude, which holds for the
// spread of one receiver's positions (metres to kilometres).
#include <optional>
#include <vector>

#include "orbiscope/displays/canvas_geometry.h"

namespace orbiscope {

struct Spread {
    double sd_north = 0.0;  // metres
    double sd_east = 0.0;
    double cep50 = 0.0;  // the median distance from the average
    double drms2 = 0.0;  // 2 * sqrt(sd_north^2 + sd_east^2)
};

// Nothing for fewer than two positions.
std::optional<Spread> spread_in_metres(const std::vector<Point>& points);

}  // namespace orbiscope
