// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scatter view's controls as they are stored in scattersettings_d: read with the fallbacks a
// hand-edited or older file needs, and written whole.
#include <nlohmann/json.hpp>

#include "orbiscope/displays/scatter_scale.h"

namespace orbiscope {

struct ScatterSettings {
    // 0.0 stands for no reference: the field shows its placeholder.
    double reference_lat = 0.0;
    double reference_lon = 0.0;
    bool centre_on_fixed = false;  // else on the average
    bool autorange = true;
    int interval = 1;                   // refreshes per plotted point, at least 1
    int scale_index = MAX_SCALE_INDEX;  // into SCALES
    bool operator==(const ScatterSettings&) const = default;
};

// A missing member, one of the wrong type or a non-finite number takes the store's default; a
// scale outside SCALES is clamped to its ends (the stored default 100 is the last index), an
// interval below 1 is 1, and any centre but "Fixed" is the average.
ScatterSettings read_scatter_settings(const nlohmann::ordered_json& stored);

// The whole map, with the most points kept, in the order a saved file shows it.
nlohmann::ordered_json scatter_settings_map(const ScatterSettings& settings);

}  // namespace orbiscope
