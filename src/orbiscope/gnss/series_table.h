// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Named columns of numbers against time, for the charts. The recent rows are kept as they came;
// older rows fold into buckets holding each column's smallest, largest and summed value, and when
// there are too many buckets neighbours merge and the width doubles. So a whole day of 20 Hz rows
// fits in a fixed size, and reading any span costs about the same at minute 1 and at hour 24.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orbiscope {

// A point of a series; a value that is not a number ends a line (a gap).
struct SeriesPoint {
    double t;
    double value;
};
using SeriesPoints = std::vector<SeriesPoint>;

inline constexpr double NO_VALUE = std::numeric_limits<double>::quiet_NaN();

class SeriesTable {
  public:
    struct Limits {
        double recent_span = 300.0;      // seconds of rows kept as they came
        std::size_t max_recent = 12000;  // rows kept as they came, whatever their rate
        double bucket_width = 1.0;       // seconds, at first
        std::size_t max_buckets = 1024;  // more buckets than this merge in pairs
        std::size_t max_columns = 512;   // further columns are refused
        double row_gap = 3.0;            // seconds between rows that break a line
    };

    // One column's share of a bucket; count is 0 when no row of the bucket had a value.
    struct Cell {
        double min = 0.0;
        double max = 0.0;
        double sum = 0.0;
        double t_min = 0.0;  // when the smallest and largest values came
        double t_max = 0.0;
        std::uint32_t count = 0;
    };

    struct Bucket {
        std::int64_t index;  // start time / width
        double t_first;      // its first and last row
        double t_last;
        std::uint32_t rows;
    };

    explicit SeriesTable(Limits limits);
    SeriesTable() : SeriesTable(Limits{}) {}

    // The column of that name, added (empty for every row so far) if new; nothing once the
    // table holds max_columns.
    std::optional<std::size_t> column(const std::string& name);
    std::optional<std::size_t> find(const std::string& name) const;
    const std::vector<std::string>& names() const { return _names; }

    // Starts a row at time t, every column empty; false (and no row) unless t is later than the
    // last row. Older rows then fold into buckets.
    bool add_row(double t);
    // Sets a column of the row just added.
    void set(std::size_t column, double value);

    void clear();
    // Changes with every clear(), so a reader can tell the rows it read are gone.
    std::uint64_t generation() const { return _generation; }

    const Limits& limits() const { return _limits; }
    double bucket_width() const { return _width; }
    // The recent rows' times and a column's values in them, oldest first.
    std::span<const double> times() const {
        return std::span<const double>(_times).subspan(_front);
    }
    std::span<const double> recent(std::size_t column) const {
        return std::span<const double>(_recent[column]).subspan(_front);
    }
    const std::vector<Bucket>& buckets() const { return _buckets; }
    const std::vector<Cell>& cells(std::size_t column) const { return _cells[column]; }
    std::optional<double> first_time() const;
    std::optional<double> last_time() const;

    // The column's points from t0 to t1, at most about two in each slot of slot_width(t0, t1,
    // steps) seconds: each slot keeps its smallest and largest value in their order, and a
    // stretch of one value only its first and last points. A missing
    // value, an empty bucket or a pause longer than row_gap between rows gives one NO_VALUE
    // point. One element either side of the span comes too, so that lines reach its edges.
    SeriesPoints points(std::size_t column, double t0, double t1, int steps) const {
        return points_in_slots(column, t0, t1, slot_width(t0, t1, steps));
    }
    // The same in slots of `slot` seconds. Slots start at whole multiples of their width, so a
    // slot reads the same whatever span it is read in.
    SeriesPoints points_in_slots(std::size_t column, double t0, double t1, double slot) const;
    // The points of the slots from `from` (a slot's start) to t1, to follow points read before
    // `from` in the same slots: no element before `from`; a leading gap if the line breaks there
    // and the points before end in a value (line_open). Nothing when `from` lies before the
    // recent rows (read the whole span again then).
    std::optional<SeriesPoints> points_from(std::size_t column, double from, double t1, double slot,
                                            bool line_open) const;
    // The width of slots that gives about `steps` of them from t0 to t1, rounded up to a power of
    // 2^(1/4): a span that grows keeps its slots for a while.
    static double slot_width(double t0, double t1, int steps);

    // Visits the rows and buckets from t0 to t1 in time order, and one either side so that
    // lines reach the edges: visitor(bucket, row), a bucket with its row index empty, a row with
    // its bucket index empty.
    template <class Visitor>
    void visit(double t0, double t1, Visitor&& visitor) const {
        auto bucket = std::lower_bound(_buckets.begin(), _buckets.end(), t0,
                                       [](const Bucket& b, double t) { return b.t_last < t; });
        if (bucket != _buckets.begin()) --bucket;
        for (; bucket != _buckets.end(); ++bucket) {
            visitor(std::optional<std::size_t>(bucket - _buckets.begin()),
                    std::optional<std::size_t>());
            if (bucket->t_first > t1) return;
        }
        const std::span<const double> rows = times();
        auto row = std::lower_bound(rows.begin(), rows.end(), t0);
        if (row != rows.begin()) --row;
        for (; row != rows.end(); ++row) {
            visitor(std::optional<std::size_t>(), std::optional<std::size_t>(row - rows.begin()));
            if (*row > t1) return;
        }
    }

  private:
    void _fold_oldest_row();
    void _merge_buckets();
    class Thinner;
    // Thins rows from `row` (an index into times()) to the first after t1; `previous` is the time
    // of the element before it, if any, for pauses.
    void _thin_rows(std::size_t column, std::size_t row, double t1, std::optional<double> previous,
                    Thinner& thinner) const;

    Limits _limits;
    double _width;
    std::vector<std::string> _names;
    // Contiguous, so reading a column is a plain scan: the rows folded into buckets stay in front
    // of _front until they are half the storage, then go at once.
    std::vector<double> _times;
    std::vector<std::vector<double>> _recent;  // per column, parallel to _times
    std::size_t _front = 0;
    std::vector<Bucket> _buckets;
    std::vector<std::vector<Cell>> _cells;  // per column, parallel to _buckets
    std::uint64_t _generation = 0;
};

}  // namespace orbiscope
