// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status record over time, for the charts: one row per receiver epoch (a new UTC time) with
// the solution's fields and each satellite's signal level, the signal levels against elevation
// of the whole connection, and the running mean position.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "orbiscope/gnss/gnss_status.h"
#include "orbiscope/gnss/series_table.h"

namespace orbiscope {

// The fixed columns of every history, in this order from column 0.
enum HistoryField : std::size_t {
    FIELD_FIX,  // fix quality: 0 none, 1 weak (DR, 2D), 2 good
    FIELD_LAT,  // degrees
    FIELD_LON,  // degrees, continuous across the ±180° and 0/360° seams
    FIELD_ALT,  // metres
    FIELD_SPEED,
    FIELD_SIV,
    FIELD_SIP,
    FIELD_PDOP,  // GDOP from KLTR
    FIELD_HDOP,
    FIELD_VDOP,
    FIELD_COUNT
};

// The columns of one satellite: its level while used and while not used (the epoch where the
// use changes is in both, so the two lines meet), and its use (1 or 0).
struct SatelliteColumns {
    int system = SYSTEM_GPS;
    int number = 0;
    std::size_t used_level;
    std::size_t unused_level;
    std::size_t used;
};

// "G05" for GPS satellite 5, "R12" for GLONASS satellite 12.
std::string satellite_label(int system, int number);

// Counts of (elevation rounded to a degree, level in dB-Hz) per system.
class ElevationLevels {
  public:
    static constexpr int MAX_ELEVATION = 90;
    static constexpr int MAX_LEVEL = 99;
    static constexpr int BAND = 5;  // degrees of one median band

    void add(int system, double elevation, int level);
    void clear() { _counts.clear(); }

    struct Cell {
        int elevation;
        int level;
        std::uint32_t count;
    };
    // The occupied cells of a system, by elevation then level.
    std::vector<Cell> cells(int system) const;
    // Systems with at least one count.
    std::vector<int> systems() const;
    // The median level of each band that has counts, all systems together, at the band's middle.
    SeriesPoints band_medians() const;

  private:
    using Grid = std::array<std::array<std::uint32_t, MAX_LEVEL + 1>, MAX_ELEVATION + 1>;
    std::map<int, Grid> _counts;
};

// North, east and up in metres of a position from a reference, on the reference's tangent plane.
struct Deviation {
    double north;
    double east;
    double up;
};
Deviation deviation(double lat, double lon, double alt, double ref_lat, double ref_lon,
                    double ref_alt);

struct MeanPosition {
    double lat;
    double lon;
    double alt;
};

// A stretch of time with one fix quality (FIELD_FIX's value).
struct FixSegment {
    double t0;
    double t1;
    int quality;
    bool operator==(const FixSegment&) const = default;
};

class StatusHistory {
  public:
    explicit StatusHistory(SeriesTable::Limits limits = {});

    // Takes the record after each message, judging satellites current against `now` (wall-clock
    // seconds). The record of an epoch is complete only when the next epoch's first message has
    // changed its UTC time, so each epoch becomes a row then, as it was last seen; true when a row
    // was added. Records without a time, or older than the last row, are not epochs.
    bool add(const GNSSStatus& status, double now);
    // The epoch being gathered becomes a row now (the stream has ended).
    void flush();
    // Starts afresh with a fresh status record, whose time is the computer's, not the receiver's:
    // records that still carry that time are not epochs.
    void restart(const GNSSStatus& fresh);
    void clear();

    // Whether the records gave the receiver's own GDOP (one value) rather than NMEA's PDOP (with
    // HDOP and VDOP), as the last record that said which.
    bool single_dop() const { return _single_dop; }

    const SeriesTable& table() const { return _table; }
    // By satellite key, so GPS before GLONASS and by number.
    const std::map<std::string, SatelliteColumns>& satellites() const { return _satellites; }
    const ElevationLevels& elevation_levels() const { return _elevation; }
    // The mean of every position with a fix; empty before the first.
    std::optional<MeanPosition> mean_position() const;
    // The fix qualities from t0 to t1 as stretches, thinned to slots of `slot` seconds as the
    // series are: each lasts until the next epoch, the last until its own epoch; a pause ends
    // one.
    std::vector<FixSegment> fix_segments(double t0, double t1, double slot) const;
    // Seconds to add to a UTC time of day for the history's time axis (days passed at midnight).
    double day_offset() const { return _day_offset; }

  private:
    bool _commit(const GNSSStatus& status, double now);

    SeriesTable _table;
    std::map<std::string, SatelliteColumns> _satellites;
    std::map<std::string, bool> _last_used;  // by key; absent after a gap
    ElevationLevels _elevation;
    bool _single_dop = false;
    double _day_offset = 0.0;
    std::optional<double> _last_time_of_day;
    std::optional<TimeOfDay> _fresh_time;
    std::optional<GNSSStatus> _pending;  // the epoch being gathered
    double _pending_now = 0.0;
    std::optional<double> _first_lon;  // the longitude seam is placed opposite it
    double _sum_lat = 0.0;
    double _sum_lon = 0.0;
    double _sum_alt = 0.0;
    std::uint64_t _positions = 0;
};

}  // namespace orbiscope
