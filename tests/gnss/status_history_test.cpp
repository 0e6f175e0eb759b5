// SPDX-License-Identifier: GPL-3.0-or-later
// The status record over time: a satellite that appears, is used and drops out leaves its lines
// and a gap; epochs follow the UTC time across midnight; positions measured from a mean; the fix
// as stretches; signal levels against elevation with their band medians; the CSV lines.
#include "orbiscope/gnss/status_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "orbiscope/gnss/history_csv.h"
#include "orbiscope/protocol/geodesy.h"

namespace orbiscope {
namespace {

constexpr double NOW = 1.7e9;

GNSSStatus at(int hour, int minute, int second, int microsecond = 0) {
    GNSSStatus status;
    status.utc = TimeOfDay{hour, minute, second, microsecond};
    return status;
}

void add_satellite(GNSSStatus& status, int number, int snr, bool used, double age = 0.0,
                   double elevation = 30.0) {
    status.gsv_data[satellite_key(SYSTEM_GPS, number)] =
        SatelliteEntry{SYSTEM_GPS, number, elevation, 100.0, snr, used, NOW - age};
}

// The values of a series as text, "-" for a gap, so a whole line reads at once.
std::string shape(const SeriesPoints& points) {
    std::string out;
    for (const auto& p : points) {
        if (!out.empty()) out += ' ';
        out += std::isnan(p.value) ? std::string("-")
                                   : std::to_string(static_cast<int>(p.t)) + ":" +
                                         std::to_string(static_cast<int>(p.value));
    }
    return out;
}

TEST(StatusHistory, ASatelliteThatAppearsIsUsedAndDropsOutLeavesAGap) {
    StatusHistory history;
    // Epochs 0..9 s: absent, absent, unused 40, unused 41, used 42..44, stale, unused 45, 46.
    struct Epoch {
        bool listed;
        int snr;
        bool used;
        double age;
    };
    const Epoch script[] = {{false, 0, false, 0}, {false, 0, false, 0}, {true, 40, false, 0},
                            {true, 41, false, 0}, {true, 42, true, 0},  {true, 43, true, 0},
                            {true, 44, true, 0},  {true, 44, true, 5},  {true, 45, false, 0},
                            {true, 46, false, 0}};
    for (int s = 0; s < 10; ++s) {
        GNSSStatus status = at(10, 0, s);
        if (script[s].listed)
            add_satellite(status, 5, script[s].snr, script[s].used, script[s].age);
        history.add(status, NOW);
    }
    history.flush();
    ASSERT_EQ(history.satellites().size(), 1u);
    const SatelliteColumns& columns = history.satellites().begin()->second;
    const double t0 = 36000;
    const auto line = [&](std::size_t column) {
        SeriesPoints points = history.table().points(column, t0, t0 + 9, 1000);
        for (auto& p : points) p.t -= t0;
        return shape(points);
    };
    // The dashed line joins the solid one where the use changes; the stale epoch is a gap.
    EXPECT_EQ(line(columns.unused_level), "2:40 3:41 4:42 - 8:45 9:46");
    EXPECT_EQ(line(columns.used_level), "4:42 5:43 6:44 -");
    // A stretch of one value is its first and last point.
    EXPECT_EQ(line(columns.used), "2:0 3:0 4:1 6:1 - 8:0 9:0");
}

TEST(StatusHistory, EachEpochIsARowAsLastSeenBeforeTheNextOne) {
    StatusHistory history;
    GNSSStatus status = at(23, 59, 59, 500000);
    status.siv = 5;
    EXPECT_FALSE(history.add(status, NOW));  // gathered until the next epoch begins
    status.siv = 6;                          // a later message of the same epoch
    EXPECT_FALSE(history.add(status, NOW));
    EXPECT_TRUE(history.add(at(0, 0, 0, 0), NOW));  // the day has turned
    EXPECT_TRUE(history.add(at(0, 0, 1, 0), NOW));
    EXPECT_TRUE(history.add(at(0, 0, 0, 500000), NOW));  // back in time: gathered...
    EXPECT_FALSE(history.add(at(0, 0, 2, 0), NOW));      // ...but refused as a row
    GNSSStatus untimed;
    untimed.utc.reset();
    EXPECT_FALSE(history.add(untimed, NOW));
    history.flush();
    const auto& times = history.table().times();
    ASSERT_EQ(times.size(), 4u);
    EXPECT_DOUBLE_EQ(times[0], 86399.5);
    EXPECT_DOUBLE_EQ(times[1], 86400.0);
    EXPECT_DOUBLE_EQ(times[2], 86401.0);
    EXPECT_DOUBLE_EQ(times[3], 86402.0);
    EXPECT_EQ(history.table().recent(FIELD_SIV)[0], 6.0);
}

TEST(StatusHistory, TheComputersOwnTimeOfAFreshRecordIsNoEpoch) {
    StatusHistory history;
    const GNSSStatus fresh = at(15, 0, 0);
    history.restart(fresh);
    history.add(fresh, NOW);
    history.add(at(9, 0, 0), NOW);  // the receiver's first epoch, hours earlier
    history.add(at(9, 0, 1), NOW);
    history.flush();
    ASSERT_EQ(history.table().times().size(), 2u);
    EXPECT_EQ(history.table().times().front(), 9 * 3600.0);
}

// East, north, up of b seen from a, through ECEF: a reckoning apart from the one under test.
Deviation enu(double lat, double lon, double alt, double ref_lat, double ref_lon, double ref_alt) {
    const Ecef a = lla2ecef(ref_lat, ref_lon, ref_alt);
    const Ecef b = lla2ecef(lat, lon, alt);
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    const double phi = ref_lat * std::numbers::pi / 180, lam = ref_lon * std::numbers::pi / 180;
    return {-std::sin(phi) * std::cos(lam) * dx - std::sin(phi) * std::sin(lam) * dy +
                std::cos(phi) * dz,
            -std::sin(lam) * dx + std::cos(lam) * dy,
            std::cos(phi) * std::cos(lam) * dx + std::cos(phi) * std::sin(lam) * dy +
                std::sin(phi) * dz};
}

TEST(StatusHistory, DeviationFromAKnownMean) {
    struct Case {
        const char* name;
        double lat, lon;  // reference
        double dlat, dlon, dalt;
    };
    const Case cases[] = {
        {"mid-latitude", 48.1173, 11.5167, 2e-5, -3e-5, 1.5},
        {"equator", 0.0, 100.0, -1e-5, 1e-5, -2.0},
        {"across the date line", -33.9, 179.99999, 1e-5, 3e-5, 0.0},
        {"far north", 78.2, 15.6, 3e-5, 1e-4, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StatusHistory history;
        // Two positions either side of the reference: their mean is the reference.
        for (int s = 0; s < 2; ++s) {
            const double sign = s == 0 ? 1 : -1;
            GNSSStatus status = at(12, 0, s);
            status.fix = "VALID";
            status.lat = c.lat + sign * c.dlat;
            double lon = c.lon + sign * c.dlon;
            status.lon = lon >= 180 ? lon - 360 : lon;
            status.alt = 500 + sign * c.dalt;
            history.add(status, NOW);
        }
        history.flush();
        const auto mean = history.mean_position();
        ASSERT_TRUE(mean);
        EXPECT_NEAR(mean->lat, c.lat, 1e-9);
        EXPECT_NEAR(std::remainder(mean->lon - c.lon, 360.0), 0.0, 1e-9);
        EXPECT_NEAR(mean->alt, 500, 1e-9);
        const Deviation got = deviation(c.lat + c.dlat, c.lon + c.dlon, 500 + c.dalt, mean->lat,
                                        mean->lon, mean->alt);
        const Deviation want = enu(c.lat + c.dlat, c.lon + c.dlon, 500 + c.dalt, c.lat, c.lon, 500);
        EXPECT_NEAR(got.north, want.north, 0.005);
        EXPECT_NEAR(got.east, want.east, 0.005);
        EXPECT_NEAR(got.up, want.up, 0.005);
    }
}

TEST(StatusHistory, PositionsWithoutAFixStayOutOfTheMean) {
    StatusHistory history;
    GNSSStatus none = at(1, 0, 0);
    none.fix = "NO FIX";
    none.lat = 10.0;
    none.lon = 10.0;
    history.add(none, NOW);
    history.flush();
    EXPECT_FALSE(history.mean_position());
    GNSSStatus zero = at(1, 0, 1);
    zero.fix = "3D";
    zero.lat = 0.0;
    zero.lon = 0.0;
    history.add(zero, NOW);
    history.flush();
    EXPECT_FALSE(history.mean_position());
}

TEST(StatusHistory, TheFixBandsSegments) {
    StatusHistory history;
    // 1 Hz: VALID 0-2, DR 3-4, NO FIX 5-6, a 10 s pause, then 3D 17-18.
    const std::pair<int, const char*> script[] = {{0, "VALID"},  {1, "VALID"}, {2, "VALID"},
                                                  {3, "DR"},     {4, "DR"},    {5, "NO FIX"},
                                                  {6, "NO FIX"}, {17, "3D"},   {18, "3D"}};
    for (const auto& [second, fix] : script) {
        GNSSStatus status = at(0, 0, second);
        status.fix = fix;
        history.add(status, NOW);
    }
    history.flush();
    const std::vector<FixSegment> want = {{0, 3, 2}, {3, 5, 1}, {5, 6, 0}, {17, 18, 2}};
    EXPECT_EQ(history.fix_segments(0, 18, SeriesTable::slot_width(0, 18, 1000)), want);
}

TEST(StatusHistory, LevelsAgainstElevationWithBandMedians) {
    StatusHistory history;
    // Satellite 1 at 12° with 30, 31, 35; satellite 2 at 13° with 40: band 10-15° holds
    // 30, 31, 35, 40, median 33. Satellite 3 at 88° with 50: band 85-90°.
    const std::tuple<int, double, int> samples[][2] = {{{1, 12.2, 30}, {2, 13.0, 40}},
                                                       {{1, 11.9, 31}, {3, 88.0, 50}},
                                                       {{1, 12.0, 35}, {3, 88.0, 0}}};
    int second = 0;
    for (const auto& epoch : samples) {
        GNSSStatus status = at(0, 0, second++);
        for (const auto& [number, elevation, snr] : epoch)
            add_satellite(status, number, snr, true, 0.0, elevation);
        history.add(status, NOW);
    }
    history.flush();
    const SeriesPoints medians = history.elevation_levels().band_medians();
    ASSERT_EQ(medians.size(), 2u);
    EXPECT_EQ(medians[0].t, 12.5);
    EXPECT_EQ(medians[0].value, 33.0);
    EXPECT_EQ(medians[1].t, 87.5);
    EXPECT_EQ(medians[1].value, 50.0);
    const auto cells = history.elevation_levels().cells(SYSTEM_GPS);
    std::uint32_t total = 0;
    for (const auto& cell : cells) total += cell.count;
    EXPECT_EQ(total, 5u);  // the level 0 is no reading
}

TEST(StatusHistory, CsvHasOneLinePerEpochAndEmptyFieldsWhereAbsent) {
    StatusHistory history;
    GNSSStatus first = at(8, 30, 0, 250000);
    first.dop_kind = DopKind::GDOP;
    first.fix = "VALID";
    first.lat = 48.0;
    first.lon = 11.0;
    first.alt = 500.0;
    first.speed = 1.25;
    first.siv = 2;
    first.sip = 1;
    first.pdop = 1.5;
    add_satellite(first, 7, 41, true);
    history.add(first, NOW);
    GNSSStatus second = at(8, 30, 1, 250000);
    second.fix = "NO FIX";
    second.speed.reset();
    second.siv = 1;
    second.sip = 0;
    second.pdop.reset();
    add_satellite(second, 7, 38, false);
    add_satellite(second, 9, 30, false, 10.0);  // stale: not current
    history.add(second, NOW);
    history.flush();
    EXPECT_EQ(history_csv(history, 0, 1e6, std::nullopt),
              "utc,epochs,fix,latitude,longitude,height,north,east,up,speed,siv,sip,gdop,"
              "G07 C/N0,G07 used\n"
              "08:30:00.250,1,VALID,48.000000000,11.000000000,500.000,0.000,0.000,0.000,1.250,2,1,"
              "1.50,41,1\n"
              "08:30:01.250,1,NO FIX,,,,,,,,1,0,,38,0\n");
}

}  // namespace
}  // namespace orbiscope
