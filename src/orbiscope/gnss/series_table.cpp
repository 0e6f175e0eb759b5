// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/series_table.h"

#include <algorithm>
#include <cmath>

namespace orbiscope {

namespace {

// Keeps rows in two tiers: add_row appends to the recent rows and folds the oldest into the last
// bucket, and _merge_buckets doubles the bucket width once there are too many. Folded rows are
// older than the recent ones, so the readers walk buckets first and rows after, feeding both to
// one Thinner, which needs its points in time order. That order rests on add_row refusing a time
// that does not advance. Per column, _recent stays parallel to _times and _cells to _buckets, so
// code that grows or trims one must do the same to the other.
std::int64_t bucket_index(double t, double width) {
    return static_cast<std::int64_t>(std::floor(t / width));
}

void add_to_cell(SeriesTable::Cell& cell, double t, double value) {
    // The count test lets the first value in whatever it is; without it the initial 0.0 would
    // stand as the minimum of 5 and 6.
    if (cell.count == 0 || value < cell.min) {
        cell.min = value;
        cell.t_min = t;
    }
    if (cell.count == 0 || value > cell.max) {
        cell.max = value;
        cell.t_max = t;
    }
    cell.sum += value;
    ++cell.count;
}

void merge_cell(SeriesTable::Cell& into, const SeriesTable::Cell& from) {
    if (from.count == 0) return;
    // An empty cell's zeros are not values, so it is replaced whole rather than compared.
    if (into.count == 0) {
        into = from;
        return;
    }
    // On a tie the earlier time stays, as from is the later bucket.
    if (from.min < into.min) {
        into.min = from.min;
        into.t_min = from.t_min;
    }
    if (from.max > into.max) {
        into.max = from.max;
        into.t_max = from.t_max;
    }
    into.sum += from.sum;
    into.count += from.count;
}

}  // namespace

// Thins a stream of points to the smallest and largest of each time slot, passing gaps through.
// Slots start at whole multiples of their width.
class SeriesTable::Thinner {
  public:
    // line_open: a line before the stream may go on, so a gap at its start counts.
    Thinner(double slot_width, SeriesPoints& out, bool line_open)
        : _width(slot_width), _out(out), _line_open(line_open) {}

    void add(double t, double value) {
        // A new slot only when t passes the end of the current one: one division per slot.
        if (_any && t >= _slot_end) flush();
        if (!_any) {
            _any = true;
            // With width 2, a point at 5.3 opens the slot ending at (2 + 1) * 2 = 6. Width 0 never
            // ends a slot, so everything up to the next gap shrinks to one smallest and one
            // largest point.
            _slot_end = _width > 0 ? (std::floor(t / _width) + 1) * _width
                                   : std::numeric_limits<double>::infinity();
            _low = _high = {t, value};
            return;
        }
        if (value < _low.value) _low = {t, value};
        if (value > _high.value) _high = {t, value};
    }

    void gap(double t) {
        // Flushing comes first: it writes the points before the gap and marks the line open, which
        // the next test reads. A second gap in a row then finds the line closed and adds nothing.
        flush();
        if (_line_open) _out.push_back({t, NO_VALUE});
        _line_open = false;
    }

    void flush() {
        if (!_any) return;
        _any = false;
        _line_open = true;
        // Equal times mean one point holds both extremes, as in a slot of a single value, so it is
        // written once. Otherwise the two go out in time order.
        if (_low.t == _high.t) {
            _emit(_low);
        } else if (_low.t < _high.t) {
            _emit(_low);
            _emit(_high);
        } else {
            _emit(_high);
            _emit(_low);
        }
    }

  private:
    // A point inside a stretch of one level adds nothing to the line: the stretch's last point
    // moves on to it instead (a gap, not a number, equals nothing). So a steady series costs a
    // few points, not one per slot.
    void _emit(const SeriesPoint& point) {
        const std::size_t n = _out.size();
        // Two equal points must already be there: 5 at 0 s, 2 s and 4 s is stored as 5 at 0 s and
        // 5 at 4 s, which draws the same line.
        if (n >= 2 && _out[n - 1].value == point.value &&
            _out[n - 2].value == point.value) {
            _out[n - 1].t = point.t;
            return;
        }
        _out.push_back(point);
    }

    double _width;
    SeriesPoints& _out;
    bool _line_open;
    bool _any = false;
    double _slot_end = 0;
    SeriesPoint _low{0, 0};
    SeriesPoint _high{0, 0};
};

SeriesTable::SeriesTable(Limits limits) : _limits(limits), _width(limits.bucket_width) {}

std::optional<std::size_t> SeriesTable::find(const std::string& name) const {
    const auto found = std::find(_names.begin(), _names.end(), name);
    if (found == _names.end()) return std::nullopt;
    return static_cast<std::size_t>(found - _names.begin());
}

std::optional<std::size_t> SeriesTable::column(const std::string& name) {
    if (auto found = find(name)) return found;
    if (_names.size() >= _limits.max_columns) return std::nullopt;
    _names.push_back(name);
    // The padding covers the folded rows still in front of _front as well, since _front indexes
    // every column alike.
    _recent.emplace_back(_times.size(), NO_VALUE);
    _cells.emplace_back(_buckets.size());
    return _names.size() - 1;
}

bool SeriesTable::add_row(double t) {
    // NaN has to be refused explicitly, because it would pass the comparison with the last time
    // and break the ascending order that the binary searches need.
    if (!std::isfinite(t) || (_times.size() > _front && t <= _times.back())) return false;
    _times.push_back(t);
    for (auto& values : _recent) values.push_back(NO_VALUE);
    // Only older rows fold here, so their values are already set, while the new row is still
    // empty. The loop ends at the new row at the latest, given max_recent of at least 1 and a
    // recent_span that is not negative.
    while (_times.size() - _front > _limits.max_recent || t - _times[_front] > _limits.recent_span)
        _fold_oldest_row();
    // Erasing only past the halfway mark spreads the cost of moving the rest over many rows: with
    // 100 stored, it waits until 51 are folded. Spans from times() and recent() must not be held
    // across add_row.
    if (_front > _times.size() / 2) {
        _times.erase(_times.begin(), _times.begin() + static_cast<std::ptrdiff_t>(_front));
        for (auto& values : _recent)
            values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(_front));
        _front = 0;
    }
    return true;
}

void SeriesTable::set(std::size_t column, double value) {
    // The last row is the one written, so after add_row has returned false this would overwrite
    // the previous row's value. It needs at least one row; an unknown column throws.
    _recent.at(column).back() = value;
}

void SeriesTable::clear() {
    // Column indexes handed out earlier are void from here on, as the names go too.
    ++_generation;
    _width = _limits.bucket_width;
    _names.clear();
    _times.clear();
    _recent.clear();
    _front = 0;
    _buckets.clear();
    _cells.clear();
}

std::optional<double> SeriesTable::first_time() const {
    if (!_buckets.empty()) return _buckets.front().t_first;
    if (_times.size() > _front) return _times[_front];
    return std::nullopt;
}

std::optional<double> SeriesTable::last_time() const {
    if (_times.size() > _front) return _times.back();
    if (!_buckets.empty()) return _buckets.back().t_last;
    return std::nullopt;
}

void SeriesTable::_fold_oldest_row() {
    const double t = _times[_front];
    const std::int64_t index = bucket_index(t, _width);
    // Times ascend, so only the last bucket can match. Spans without rows get no bucket, which
    // leaves a jump in the indexes that points_in_slots reads as a gap.
    if (_buckets.empty() || _buckets.back().index != index) {
        _buckets.push_back({index, t, t, 0});
        for (auto& cells : _cells) cells.emplace_back();
    }
    Bucket& bucket = _buckets.back();
    bucket.t_last = t;
    ++bucket.rows;
    for (std::size_t c = 0; c < _recent.size(); ++c) {
        const double value = _recent[c][_front];
        // A missing value is skipped, as adding NaN would spoil the sum for good.
        if (!std::isnan(value)) add_to_cell(_cells[c].back(), t, value);
    }
    ++_front;
    if (_buckets.size() > _limits.max_buckets) _merge_buckets();
}

void SeriesTable::_merge_buckets() {
    _width *= 2;
    std::size_t kept = 0;
    for (std::size_t b = 0; b < _buckets.size(); ++b) {
        // Doubling the width puts each old bucket wholly inside one new one: indexes 6 and 7 both
        // become 3, while 8 becomes 4 and stays apart from 7.
        const std::int64_t index = bucket_index(_buckets[b].t_first, _width);
        if (kept > 0 && _buckets[kept - 1].index == index) {
            Bucket& into = _buckets[kept - 1];
            into.t_last = _buckets[b].t_last;
            into.rows += _buckets[b].rows;
            for (auto& cells : _cells) merge_cell(cells[kept - 1], cells[b]);
            continue;
        }
        // The buckets are compacted in place; kept never passes b, so nothing is overwritten
        // before it is read.
        _buckets[kept] = _buckets[b];
        _buckets[kept].index = index;
        for (auto& cells : _cells) cells[kept] = cells[b];
        ++kept;
    }
    _buckets.resize(kept);
    for (auto& cells : _cells) cells.resize(kept);
}

double SeriesTable::slot_width(double t0, double t1, int steps) {
    if (steps <= 0 || !(t1 > t0)) return 0.0;
    constexpr double PER_DOUBLING = 4.0;
    // For 300 s in 100 steps the raw width is 3 s: log2 is about 1.58, times 4 is 6.34, rounded up
    // to 7, giving 2^1.75, about 3.36 s.
    return std::exp2(std::ceil(std::log2((t1 - t0) / steps) * PER_DOUBLING) / PER_DOUBLING);
}

SeriesPoints SeriesTable::points_in_slots(std::size_t column, double t0, double t1,
                                          double slot) const {
    SeriesPoints out;
    Thinner thinner(slot, out, false);
    const auto& cells = _cells.at(column);
    std::optional<double> last_time;  // of the element taken last
    // The buckets, and one either side of the span so that lines reach its edges.
    auto bucket = std::lower_bound(_buckets.begin(), _buckets.end(), t0,
                                   [](const Bucket& b, double t) { return b.t_last < t; });
    if (bucket != _buckets.begin()) --bucket;
    std::optional<std::int64_t> last_index;
    for (; bucket != _buckets.end(); ++bucket) {
        const Cell& cell = cells[static_cast<std::size_t>(bucket - _buckets.begin())];
        // The break shows either as a bucket without values in this column or as skipped indexes,
        // such as 3 followed by 5.
        if (cell.count == 0 || (last_index && bucket->index > *last_index + 1))
            thinner.gap(bucket->t_first);
        if (cell.count > 0) {
            // The extremes are fed in the order they came, as the Thinner expects. A cell of one
            // value feeds the same point twice, which changes nothing.
            const bool min_first = cell.t_min <= cell.t_max;
            thinner.add(min_first ? cell.t_min : cell.t_max, min_first ? cell.min : cell.max);
            thinner.add(min_first ? cell.t_max : cell.t_min, min_first ? cell.max : cell.min);
        }
        last_index = bucket->index;
        last_time = bucket->t_last;
        if (bucket->t_first > t1) break;
    }
    // Leaving the loop early means a bucket already lies past t1, and so do all the recent rows.
    // Otherwise last_time carries over, so a pause between the last bucket and the first row taken
    // is noticed.
    if (bucket == _buckets.end()) {
        const std::span<const double> rows = times();
        auto row = std::lower_bound(rows.begin(), rows.end(), t0);
        if (row != rows.begin()) --row;
        _thin_rows(column, static_cast<std::size_t>(row - rows.begin()), t1, last_time, thinner);
    }
    thinner.flush();
    return out;
}

std::optional<SeriesPoints> SeriesTable::points_from(std::size_t column, double from, double t1,
                                                     double slot, bool line_open) const {
    const std::span<const double> rows = times();
    // Before the first recent row, part of the slot may already be folded, and its single points
    // can no longer be told apart.
    if (rows.empty() || from < rows.front()) return std::nullopt;
    SeriesPoints out;
    Thinner thinner(slot, out, line_open);
    const auto row = std::lower_bound(rows.begin(), rows.end(), from);
    // The element before the start is only a time to measure a pause from: the previous row, else
    // the end of the last bucket, else none.
    const std::optional<double> previous = row != rows.begin() ? std::optional<double>(*(row - 1))
                                           : _buckets.empty()
                                               ? std::nullopt
                                               : std::optional<double>(_buckets.back().t_last);
    _thin_rows(column, static_cast<std::size_t>(row - rows.begin()), t1, previous, thinner);
    thinner.flush();
    return out;
}

void SeriesTable::_thin_rows(std::size_t column, std::size_t row, double t1,
                             std::optional<double> previous, Thinner& thinner) const {
    const std::span<const double> rows = times();
    const std::span<const double> values = recent(column);
    double last = previous.value_or(0.0);
    bool paused_possible = previous.has_value();
    for (; row < rows.size(); ++row) {
        const double t = rows[row];
        const double value = values[row];
        // Pauses are measured from row to row, even if the earlier one had no value here. With
        // row_gap 3, rows at 10 and 14 break the line, rows at 10 and 13 do not.
        const bool paused = paused_possible && t - last > _limits.row_gap;
        if (std::isnan(value) || paused) thinner.gap(t);
        if (!std::isnan(value)) thinner.add(t, value);
        last = t;
        paused_possible = true;
        // Tested after the row is added, so the first row past t1 is included.
        if (t > t1) break;
    }
}

}  // namespace orbiscope
