// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_scale.h"

#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

// A range of 5000 gives 1.25km to 5.00km and 0.5 gives 12.5cm to 50.0cm: the decimals follow the
// converted outer value, not each ring's own.
std::array<QString, 4> ring_labels(double range) {
    double value = range * 100;
    const char* unit = "cm";
    if (range >= 1000) {
        value = range / 1000;
        unit = "km";
    } else if (range >= 1) {
        value = range;
        unit = "m";
    }
    const int decimals = value >= 100 ? 0 : value >= 10 ? 1 : value >= 1 ? 2 : 3;
    std::array<QString, 4> labels;
    for (int i = 1; i <= 4; ++i)
        labels[i - 1] = QString::fromStdString(text::fixed(value * i / 4, decimals) + unit);
    return labels;
}

Area scatter_bounds(const Point& centre, double range, double width, double height) {
    const double across = range * width / height;
    // The box is filled south, west, north, east, hence the bearings 180, 270, 0 and 90. A range
    // of 100 on a 600 by 400 canvas reaches 150 metres sideways; height must not be zero.
    return {get_point_at_vector(centre, range, 180).lat,
            get_point_at_vector(centre, across, 270).lon, get_point_at_vector(centre, range, 0).lat,
            get_point_at_vector(centre, across, 90).lon};
}

}  // namespace orbiscope
