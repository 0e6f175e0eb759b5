// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/scatter_data.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace orbiscope {

// Keeps a bounded track of positions and its statistics. Each position that passes the filters in
// add is appended, the list is thinned through the index picker if it has grown too long, and the
// average is recomputed from the points that remain. The extremes are widened separately, so
// thinning never shrinks them. Copies of the picker share one generator and continue a single
// random sequence.
IndexPicker random_index_picker() {
    auto generator = std::make_shared<std::mt19937_64>(std::random_device{}());
    return [generator](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(*generator);
    };
}

ScatterData::ScatterData(IndexPicker pick) : _pick(std::move(pick)) {
    // One slot beyond the limit, because add appends before it culls.
    _points.reserve(MAXPOINTS + 1);
}

bool ScatterData::take_refresh(int interval) {
    // From -1 the first call gives 0 and is taken; with interval 5 the next one taken is the
    // sixth.
    _counter = (_counter + 1) % std::max(interval, 1);
    return _counter == 0;
}

bool ScatterData::add(std::optional<double> lat, std::optional<double> lon) {
    if (!lat || !lon || std::isnan(*lat) || std::isnan(*lon)) return false;
    if (*lat == 0.0 && *lon == 0.0) return false;
    if (!_points.empty() && _points.back().lat == *lat && _points.back().lon == *lon) return false;
    _points.push_back({*lat, *lon});
    if (_points.size() > MAXPOINTS) _cull();
    _update_statistics();
    _extremes.min_lat = std::min(_extremes.min_lat, *lat);
    _extremes.min_lon = std::min(_extremes.min_lon, *lon);
    _extremes.max_lat = std::max(_extremes.max_lat, *lat);
    _extremes.max_lon = std::max(_extremes.max_lon, *lon);
    return true;
}

void ScatterData::clear() {
    _points.clear();
    _average.reset();
    _stdev.reset();
    _extremes = {};
    _counter = -1;
}

// Removes one point between the oldest and the newest KEEP_NEWEST, so the history thins evenly.
void ScatterData::_cull() {
    const std::size_t candidates = _points.size() - KEEP_NEWEST - 1;
    // With 2001 points there are 1900 candidates, so the index is 1 to 1900: index 0 and the last
    // 100 stay. The min bounds a picker that returns too much.
    const std::size_t index = 1 + std::min(_pick(candidates), candidates - 1);
    _points.erase(_points.begin() + static_cast<std::ptrdiff_t>(index));
}

void ScatterData::_update_statistics() {
    const std::size_t n = _points.size();
    Point sum;
    for (const Point& p : _points) {
        sum.lat += p.lat;
        sum.lon += p.lon;
    }
    const Point mean = n == 1 ? _points.front() : Point{sum.lat / n, sum.lon / n};
    _average = mean;
    // Between multiples of STDINT the previous deviation stands; a full list stays at 2000, so
    // every added point recomputes it.
    if (n < 2 || n % STDINT != 0) return;
    // Two passes: differences from the mean are taken before squaring, which keeps the digits
    // of a spread of millimetres at latitudes of tens of degrees.
    Point squares;
    for (const Point& p : _points) {
        squares.lat += (p.lat - mean.lat) * (p.lat - mean.lat);
        squares.lon += (p.lon - mean.lon) * (p.lon - mean.lon);
    }
    _stdev = Point{std::sqrt(squares.lat / (n - 1)), std::sqrt(squares.lon / (n - 1))};
}

}  // namespace orbiscope
