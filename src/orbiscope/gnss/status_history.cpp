// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/status_history.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "orbiscope/gnss/fix_lookup.h"
#include "orbiscope/protocol/geodesy.h"

namespace orbiscope {

namespace {

constexpr double DAY = 86400.0;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// The difference of two longitudes in [-180, 180).
double longitude_difference(double lon, double from) {
    // remainder() takes the short way round: -179 from 179 is -358 before wrapping and 2 after.
    return std::remainder(lon - from, 360.0);
}

// Turns away a missing value as well as a NaN or an infinity, so callers may dereference and do
// arithmetic.
bool present(const std::optional<double>& value) {
    return value && std::isfinite(*value);
}

}  // namespace

std::string satellite_label(int system, int number) {
    char text[16];
    // Two digits is a minimum width, so a number of 100 or more is written in full. Systems other
    // than GLONASS get the G.
    std::snprintf(text, sizeof text, "%c%02d", system == SYSTEM_GLONASS ? 'R' : 'G', number);
    return text;
}

void ElevationLevels::add(int system, double elevation, int level) {
    // The sign is tested before rounding, so -0.3 is dropped rather than counted at 0. The finite
    // test must precede lround(), which has no defined result for a NaN.
    if (!std::isfinite(elevation) || elevation < 0 || level <= 0) return;
    // Clamped to the grid's last index, as the level is below: an elevation of 93.2 counts at 90.
    const auto e = std::min<long>(std::lround(elevation), MAX_ELEVATION);
    const int l = std::min(level, MAX_LEVEL);
    // The first count of a system creates its grid with all cells zero. Rejected input has
    // returned by now, so systems() lists just those with a count.
    ++_counts[system][static_cast<std::size_t>(e)][static_cast<std::size_t>(l)];
}

std::vector<ElevationLevels::Cell> ElevationLevels::cells(int system) const {
    std::vector<Cell> out;
    // Looked up with find(), since operator[] would add an empty grid and is not available on a
    // const map.
    const auto found = _counts.find(system);
    if (found == _counts.end()) return out;
    for (int e = 0; e <= MAX_ELEVATION; ++e)
        for (int l = 0; l <= MAX_LEVEL; ++l)
            if (const auto count = found->second[e][l]) out.push_back({e, l, count});
    return out;
}

std::vector<int> ElevationLevels::systems() const {
    std::vector<int> out;
    for (const auto& [system, grid] : _counts) out.push_back(system);
    return out;
}

// Adds the grids of all systems into one histogram of levels per band and reads the median off its
// running total, so no list of samples is kept or sorted.
SeriesPoints ElevationLevels::band_medians() const {
    SeriesPoints out;
    constexpr int bands = MAX_ELEVATION / BAND;
    for (int band = 0; band < bands; ++band) {
        std::array<std::uint64_t, MAX_LEVEL + 1> levels{};
        std::uint64_t total = 0;
        // The last band takes the zenith too.
        const int last = band == bands - 1 ? MAX_ELEVATION : (band + 1) * BAND - 1;
        for (const auto& [system, grid] : _counts)
            for (int e = band * BAND; e <= last; ++e)
                for (int l = 0; l <= MAX_LEVEL; ++l) {
                    levels[l] += grid[e][l];
                    total += grid[e][l];
                }
        // Besides leaving empty bands out, this keeps the unsigned total - 1 below from wrapping.
        if (total == 0) continue;
        // The middle value, or the mean of the two middle values of an even count.
        const auto value_at = [&levels](std::uint64_t rank) {
            // Ranks count from 0. The level sought is the first whose running total exceeds the
            // rank.
            std::uint64_t seen = 0;
            for (int l = 0; l <= MAX_LEVEL; ++l) {
                seen += levels[l];
                if (seen > rank) return l;
            }
            return MAX_LEVEL;
        };
        // With levels 40, 40, 42, 42 the ranks are 1 and 2, giving 40 and 42 and a median of 41.
        // With three values both ranks are 1.
        const double median = (value_at((total - 1) / 2) + value_at(total / 2)) / 2.0;
        out.push_back({band * BAND + BAND / 2.0, median});
    }
    return out;
}

Deviation deviation(double lat, double lon, double alt, double ref_lat, double ref_lon,
                    double ref_alt) {
    // The ellipsoid's two radii of curvature at the reference, along the meridian and across it,
    // turn small angles into metres. This is linear, so it holds for positions near the reference.
    const double phi = radians(ref_lat);
    const double s = std::sin(phi);
    const double w = std::sqrt(1.0 - WGS84_e2 * s * s);
    const double meridian = WGS84_A * (1.0 - WGS84_e2) / (w * w * w);
    const double normal = WGS84_A / w;
    // East shrinks with cos(phi) as the parallels do: at 60° a degree of longitude spans about
    // half its length at the equator.
    return {radians(lat - ref_lat) * (meridian + ref_alt),
            radians(longitude_difference(lon, ref_lon)) * (normal + ref_alt) * std::cos(phi),
            alt - ref_alt};
}

StatusHistory::StatusHistory(SeriesTable::Limits limits) : _table(limits) {
    clear();
}

void StatusHistory::clear() {
    // A record without a time leaves _fresh_time empty, so add() then takes the first time it sees
    // as an epoch.
    GNSSStatus untimed;
    untimed.utc.reset();
    restart(untimed);
}

void StatusHistory::restart(const GNSSStatus& fresh) {
    _fresh_time = fresh.utc;
    _pending.reset();
    _table.clear();
    // Clearing comes first, then the fixed columns in the order of HistoryField, because _commit()
    // uses the enum values as column indices. A new field needs its name here at the same place.
    for (const char* name :
         {"fix", "latitude", "longitude", "height", "speed", "siv", "sip", "pdop", "hdop", "vdop"})
        _table.column(name);
    _satellites.clear();
    _last_used.clear();
    _elevation.clear();
    _day_offset = 0.0;
    _last_time_of_day.reset();
    _first_lon.reset();
    _sum_lat = _sum_lon = _sum_alt = 0.0;
    _positions = 0;
}

std::optional<MeanPosition> StatusHistory::mean_position() const {
    if (_positions == 0) return std::nullopt;
    const double n = static_cast<double>(_positions);
    return MeanPosition{_sum_lat / n, _sum_lon / n, _sum_alt / n};
}

// Qualities 2, 2, 0 at times 1, 2, 3 give {1, 3, 2} and {3, 3, 0}: a new quality first extends the
// segment before it, so the two touch.
std::vector<FixSegment> StatusHistory::fix_segments(double t0, double t1, double slot) const {
    std::vector<FixSegment> out;
    bool open = false;  // the last segment may grow
    for (const SeriesPoint& point : _table.points_in_slots(FIELD_FIX, t0, t1, slot)) {
        // A NaN marks a break: the next point starts a segment of its own, even with the same
        // quality.
        if (std::isnan(point.value)) {
            open = false;
            continue;
        }
        const int quality = static_cast<int>(point.value);
        if (open) out.back().t1 = point.t;
        if (open && out.back().quality == quality) continue;
        out.push_back({point.t, point.t, quality});
        open = true;
    }
    return out;
}

bool StatusHistory::add(const GNSSStatus& status, double now) {
    // Read before the time checks, so a record that is no epoch still counts here.
    if (status.dop_kind) _single_dop = *status.dop_kind == DopKind::GDOP;
    if (!status.utc || status.utc == _fresh_time) return false;
    if (_pending && _pending->utc == status.utc) {
        *_pending = status;  // reuses the satellite map's nodes
        _pending_now = now;
        return false;
    }
    // The finished epoch is committed with the clock of its own last record, so its satellites are
    // not aged by the wait for the next one. The new record becomes pending even if that row is
    // refused.
    const bool added = _pending && _commit(*_pending, _pending_now);
    _pending = status;
    _pending_now = now;
    return added;
}

void StatusHistory::flush() {
    if (!_pending) return;
    _commit(*_pending, _pending_now);
    _pending.reset();
}

bool StatusHistory::_commit(const GNSSStatus& status, double now) {
    const TimeOfDay& utc = *status.utc;
    const double time_of_day =
        utc.hour * 3600.0 + utc.minute * 60.0 + utc.second + utc.microsecond / 1e6;
    // Far earlier than the last epoch: the day has turned.
    double offset = _day_offset;
    // After 86399 a time of 0.5 is more than half a day back, so it is placed at 86400.5. A
    // smaller step back leaves the offset alone.
    if (_last_time_of_day && time_of_day < *_last_time_of_day - DAY / 2) offset += DAY;
    // The offset stays local until the row is accepted, so a refused epoch changes no state.
    if (!_table.add_row(time_of_day + offset)) return false;
    _day_offset = offset;
    _last_time_of_day = time_of_day;
    _fresh_time.reset();  // from now on the times are the receiver's

    const FixQuality quality = fix_quality(status.fix);
    _table.set(FIELD_FIX, static_cast<double>(quality));
    // Latitude and longitude both exactly zero count as no position; one of them may be zero.
    const bool position = quality != FixQuality::None && present(status.lat) &&
                          present(status.lon) && !(*status.lat == 0.0 && *status.lon == 0.0);
    if (position) {
        if (!_first_lon) _first_lon = *status.lon;
        // Unwrapped around the first longitude, which also keeps the mean right: 179.9 then -179.9
        // is stored as 179.9 and 180.1, averaging 180.
        const double lon = *_first_lon + longitude_difference(*status.lon, *_first_lon);
        const double alt = present(status.alt) ? *status.alt : 0.0;
        _table.set(FIELD_LAT, *status.lat);
        _table.set(FIELD_LON, lon);
        _table.set(FIELD_ALT, alt);
        _sum_lat += *status.lat;
        _sum_lon += lon;
        _sum_alt += alt;
        ++_positions;
    }
    const auto set = [this](HistoryField field, const auto& value) {
        if (value && std::isfinite(static_cast<double>(*value)))
            _table.set(field, static_cast<double>(*value));
    };
    set(FIELD_SPEED, status.speed);
    set(FIELD_SIV, status.siv);
    set(FIELD_SIP, status.sip);
    set(FIELD_PDOP, status.pdop);
    set(FIELD_HDOP, status.hdop);
    set(FIELD_VDOP, status.vdop);

    std::map<std::string, bool> was_used;
    // The swap leaves _last_used empty, to be refilled with the satellites of this epoch. One that
    // misses an epoch thus has no earlier use to compare with when it returns.
    was_used.swap(_last_used);
    for (const auto& [key, entry] : status.gsv_data) {
        if (now - entry.time >= SATELLITE_CURRENT_AGE || !entry.snr || *entry.snr <= 0) continue;
        // Counted before the columns are looked up, so a full table does not stop the elevation
        // statistics.
        if (entry.elevation) _elevation.add(entry.system, *entry.elevation, *entry.snr);
        auto found = _satellites.find(key);
        if (found == _satellites.end()) {
            const std::string label = satellite_label(entry.system, entry.number);
            const auto used_level = _table.column(label + " used");
            const auto unused_level = _table.column(label + " unused");
            const auto used = _table.column(label + " in use");
            if (!used_level || !unused_level || !used) continue;  // the table is full
            found = _satellites
                        .emplace(key, SatelliteColumns{entry.system, entry.number, *used_level,
                                                       *unused_level, *used})
                        .first;
        }
        const SatelliteColumns& columns = found->second;
        const double level = *entry.snr;
        _table.set(entry.used ? columns.used_level : columns.unused_level, level);
        const auto before = was_used.find(key);
        // The use has changed since the last epoch, so the level goes into the other column too:
        // the old line ends where the new one starts.
        if (before != was_used.end() && before->second != entry.used)
            _table.set(entry.used ? columns.unused_level : columns.used_level, level);
        _table.set(columns.used, entry.used ? 1.0 : 0.0);
        _last_used[key] = entry.used;
    }
    return true;
}

}  // namespace orbiscope
