// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scatter view's ranges: the table of scale indices, the ring labels and the latitude and
// longitude box shown about a centre.
#include <QString>
#include <array>

#include "orbiscope/displays/canvas_geometry.h"

namespace orbiscope {

// Vertical half-range in metres for each scale index; index 0 is the widest.
inline constexpr std::array<double, 18> SCALES = {
    5000, 2000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
inline constexpr int MAX_SCALE_INDEX = static_cast<int>(SCALES.size()) - 1;

// The four ring labels, inner to outer, for a vertical half-range in metres: km from 1000 m, m
// from 1 m, else cm, with as many decimals as the outer value needs (0 from 100, 1 from 10, 2
// from 1, else 3), the same for all four.
std::array<QString, 4> ring_labels(double range);

// The box about `centre` whose vertical half-extent is `range` metres and whose horizontal
// half-extent is range x width / height, so that metres per pixel are equal on both axes.
Area scatter_bounds(const Point& centre, double range, double width, double height);

}  // namespace orbiscope
