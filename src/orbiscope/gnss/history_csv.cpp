// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/history_csv.h"

#include <cmath>
#include <vector>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Writes the stored series as CSV, the header first and then one line per visited row or bucket.
// LineValues hides which of the two a line comes from, so the column code is shared. Header and
// lines must add their columns in the same order and under the same conditions (single_dop, the
// satellite list), as nothing else ties a cell to its title. Absent values are carried as NaN and
// end up as empty cells.
constexpr double DAY = 86400.0;
constexpr int DEGREE_DECIMALS = 9;
constexpr int METRE_DECIMALS = 3;
constexpr int DOP_DECIMALS = 2;

// "HH:MM:SS.sss" of the time of day.
std::string utc_text(double t) {
    // Rounding to whole milliseconds before splitting lets a carry reach the seconds and minutes.
    // For t = 90061.5, fmod leaves 3661.5, that is 3661500 ms, written as 01:01:01.500.
    const auto ms = static_cast<long long>(std::llround(std::fmod(t, DAY) * 1000.0));
    return text::format("%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                        ms / 1000 % 60, ms % 1000);
}

// The thresholds equal the FixQuality values Good (2) and Weak (1), so the RTK kinds are not told
// apart here.
const char* fix_text(double quality) {
    if (quality >= 2) return "VALID";
    if (quality >= 1) return "DR";
    return "NO FIX";
}

// One line's values by column, NO_VALUE where absent, from a row or from a bucket's means.
class LineValues {
  public:
    // One of the two indexes must be set: the row is tried first, and without it the bucket is
    // dereferenced unchecked.
    LineValues(const SeriesTable& table, std::optional<std::size_t> bucket,
               std::optional<std::size_t> row)
        : _table(table), _bucket(bucket), _row(row) {}

    double mean(std::size_t column) const {
        if (_row) return _table.recent(column)[*_row];
        const auto& cell = _table.cells(column)[*_bucket];
        // Divides by the cell's own count, not the bucket's rows, so epochs without this value do
        // not pull the mean down: a sum of 30 over 4 gives 7.5. A count of 0 gives NO_VALUE
        // instead of a division by zero.
        return cell.count ? cell.sum / cell.count : NO_VALUE;
    }
    // The worst fix of a bucket.
    double lowest(std::size_t column) const {
        if (_row) return _table.recent(column)[*_row];
        const auto& cell = _table.cells(column)[*_bucket];
        return cell.count ? cell.min : NO_VALUE;
    }

  private:
    const SeriesTable& _table;
    std::optional<std::size_t> _bucket;
    std::optional<std::size_t> _row;
};

std::string number(double value, int decimals) {
    return std::isnan(value) ? std::string() : text::fixed(value, decimals);
}

}  // namespace

std::string history_csv(const StatusHistory& history, double t0, double t1,
                        const std::optional<MeanPosition>& reference) {
    const SeriesTable& table = history.table();
    // Can still be empty when the history has no mean position either; north, east and up are then
    // left blank.
    const std::optional<MeanPosition> ref = reference ? reference : history.mean_position();
    std::string out = "utc,epochs,fix,latitude,longitude,height,north,east,up,speed,siv,sip";
    out += history.single_dop() ? ",gdop" : ",pdop,hdop,vdop";
    for (const auto& [key, columns] : history.satellites()) {
        const std::string label = satellite_label(columns.system, columns.number);
        out += "," + label + " C/N0," + label + " used";
    }
    out += "\n";

    table.visit(t0, t1, [&](std::optional<std::size_t> bucket, std::optional<std::size_t> row) {
        const double first = row ? table.times()[*row] : table.buckets()[*bucket].t_first;
        const double last = row ? first : table.buckets()[*bucket].t_last;
        // A bucket that only overlaps the range is written whole: with t0 = 100, one from 90 to
        // 110 is kept.
        if (last < t0 || first > t1) return;
        const LineValues values(table, bucket, row);
        // A bucket is dated at its middle, so one from 90 to 110 shows 100.
        const double shown = row ? first : (first + last) / 2;
        std::vector<std::string> cells;
        cells.push_back(utc_text(shown));
        cells.push_back(std::to_string(row ? 1u : table.buckets()[*bucket].rows));
        // A mean would invent a fix: qualities 2 and 0 average to 1, "DR", though no epoch had it.
        // The minimum gives "NO FIX".
        const double fix = values.lowest(FIELD_FIX);
        cells.push_back(std::isnan(fix) ? std::string() : fix_text(fix));
        const double lat = values.mean(FIELD_LAT);
        const double lon = values.mean(FIELD_LON);
        const double alt = values.mean(FIELD_ALT);
        // Longitudes are kept continuous; they are written in [-180, 180).
        cells.push_back(number(lat, DEGREE_DECIMALS));
        // A stored 190 is written as -170, and 370 as 10.
        cells.push_back(
            number(std::isnan(lon) ? lon : std::remainder(lon, 360.0), DEGREE_DECIMALS));
        cells.push_back(number(alt, METRE_DECIMALS));
        if (ref && !std::isnan(lat)) {
            const Deviation d = deviation(lat, lon, alt, ref->lat, ref->lon, ref->alt);
            for (double v : {d.north, d.east, d.up}) cells.push_back(number(v, METRE_DECIMALS));
        } else {
            // Three blanks keep the later columns under their titles.
            cells.insert(cells.end(), 3, std::string());
        }
        cells.push_back(number(values.mean(FIELD_SPEED), METRE_DECIMALS));
        // One epoch has a whole count, while a bucket's mean count gets one decimal.
        cells.push_back(number(values.mean(FIELD_SIV), row ? 0 : 1));
        cells.push_back(number(values.mean(FIELD_SIP), row ? 0 : 1));
        cells.push_back(number(values.mean(FIELD_PDOP), DOP_DECIMALS));
        if (!history.single_dop()) {
            cells.push_back(number(values.mean(FIELD_HDOP), DOP_DECIMALS));
            cells.push_back(number(values.mean(FIELD_VDOP), DOP_DECIMALS));
        }
        for (const auto& [key, columns] : history.satellites()) {
            // In a bucket this is the mean of the used flag: 0.75 counts as used, and so does
            // exactly 0.5. The level is then read from the column of that same state.
            const double use = values.mean(columns.used);
            if (std::isnan(use)) {
                cells.insert(cells.end(), 2, std::string());
                continue;
            }
            const bool used = use >= 0.5;
            cells.push_back(
                number(values.mean(used ? columns.used_level : columns.unused_level), row ? 0 : 1));
            cells.push_back(used ? "1" : "0");
        }
        // Cells are joined without quoting, which holds because they are only numbers, fixed fix
        // texts or blanks.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out += ',';
            out += cells[i];
        }
        out += '\n';
    });
    return out;
}

}  // namespace orbiscope
