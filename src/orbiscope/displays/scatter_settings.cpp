// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "orbiscope/core/setting_keys.h"
#include "orbiscope/core/settings_content.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/scatter_data.h"

namespace orbiscope {

namespace {

using json = nlohmann::ordered_json;

// Fallbacks for a stored map that lacks a key; the same as the store's defaults.
constexpr int DEFAULT_SCALE = 100;
constexpr int DEFAULT_INTERVAL = 1;

// Null covers both an absent key and a stored value that is no map at all. The pointer refers into
// `map`, so it is good only while that map lives unchanged.
const json* stored_member(const json& map, const char* key) {
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}

double stored_number(const json& map, const char* key, double fallback) {
    const auto* value = stored_member(map, key);
    // JSON booleans do not count as numbers, so they are tested apart and read as 0 or 1; a number
    // written as text takes the fallback.
    if (!value || !(value->is_number() || value->is_boolean())) return fallback;
    const double number = value->is_boolean() ? value->get<bool>() : value->get<double>();
    return std::isfinite(number) ? number : fallback;
}

}  // namespace

ScatterSettings read_scatter_settings(const json& stored) {
    ScatterSettings settings;
    settings.reference_lat = stored_number(stored, setting::SCATTER_LAT, 0.0);
    settings.reference_lon = stored_number(stored, setting::SCATTER_LON, 0.0);
    const auto* center = stored_member(stored, setting::SCATTER_CENTER);
    // The type test must come first, because get<std::string> throws on any other type. The match
    // is exact, including upper and lower case.
    settings.centre_on_fixed = center && center->is_string() &&
                               center->get<std::string>() == strings::SCATTER_FIXED.toStdString();
    const auto* autorange = stored_member(stored, setting::SCATTER_AUTORANGE);
    settings.autorange = autorange ? is_truthy(*autorange) : true;
    const double interval = stored_number(stored, setting::SCATTER_INTERVAL, DEFAULT_INTERVAL);
    // The bounds are checked while the value is still a double, since casting one that does not
    // fit an int is undefined. 2.7 becomes 2, while 0.5 and 1e12 become 1.
    settings.interval = interval >= 1 && interval <= std::numeric_limits<int>::max()
                            ? static_cast<int>(interval)
                            : DEFAULT_INTERVAL;
    const double scale = stored_number(stored, setting::SCATTER_SCALE, DEFAULT_SCALE);
    // Clamping before the cast keeps huge values out of int: 100 becomes 17, -4 becomes 0 and 3.9
    // is cut to 3.
    settings.scale_index = static_cast<int>(std::clamp(scale, 0.0, double(MAX_SCALE_INDEX)));
    return settings;
}

json scatter_settings_map(const ScatterSettings& settings) {
    auto map = json::object();
    // Written for the file only: read_scatter_settings does not read it back. The map keeps
    // insertion order, so moving these assignments reorders the saved members.
    map[setting::SCATTER_MAX_POINTS] = ScatterData::MAXPOINTS;
    map[setting::SCATTER_AUTORANGE] = settings.autorange ? 1 : 0;
    map[setting::SCATTER_CENTER] =
        (settings.centre_on_fixed ? strings::SCATTER_FIXED : strings::SCATTER_AVERAGE)
            .toStdString();
    map[setting::SCATTER_INTERVAL] = settings.interval;
    map[setting::SCATTER_SCALE] = settings.scale_index;
    map[setting::SCATTER_LAT] = settings.reference_lat;
    map[setting::SCATTER_LON] = settings.reference_lon;
    return map;
}

}  // namespace orbiscope
