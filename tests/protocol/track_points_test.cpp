// SPDX-License-Identifier: GPL-3.0-or-later
// Which messages become track points, with which time, position and quality.
#include "orbiscope/protocol/track_points.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbiscope/protocol/calendar_time.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/nmea_message.h"

namespace orbiscope {
namespace {

// Feeds written-out NMEA sentences and binary solution messages to TrackPoints and checks the
// points that come out. Sentences pass through split and sentence into messages, and feed_all runs
// them through one TrackPoints, so date and epoch state carry over from one sentence to the next.
// A point can be held back until its epoch is over, so finish must follow the last sentence. The
// solution message is fed directly, and its point is expected from that same call.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(',', from)) != std::string::npos; from = at + 1)
        fields.push_back(text.substr(from, at - from));
    // The rest after the last comma is a field even when empty, so "A,,," gives four fields and
    // the field positions stay right.
    fields.push_back(text.substr(from));
    return fields;
}

// "GNGGA,120000.00,..." without "$" and checksum.
NMEAMessage sentence(const std::string& text) {
    // In "GNGGA,120000" the comma is at 5, which gives the talker "GN", the type "GGA" (5 - 2 = 3
    // letters) and the fields after it. The text must contain a comma.
    const auto comma = text.find(',');
    return NMEAMessage(text.substr(0, 2), text.substr(2, comma - 2), split(text.substr(comma + 1)));
}

std::vector<TrackPoint> feed_all(const std::vector<std::string>& sentences) {
    TrackPoints points;
    std::vector<TrackPoint> all;
    for (const std::string& text : sentences)
        for (const TrackPoint& p : points.feed(sentence(text))) all.push_back(p);
    // Without this call the last epoch would be missing, as no later sentence comes to end it.
    for (const TrackPoint& p : points.finish()) all.push_back(p);
    return all;
}

std::int64_t utc(int y, int mo, int d, int h, int mi, int s, int us = 0) {
    return microseconds_of({y, mo, d, h, mi, s, us});
}

TEST(TrackPoints, NmeaEpochGivesOnePointWithDateDopAndHeights) {
    // The first GGA has S and W, so both coordinates must come out negative, while the RMC says N.
    // Its HDOP of 0.70 differs from the 0.71 in GSA, which shows which of the two is kept.
    const auto points = feed_all({
        "GNRMC,235959.50,A,5545.34800,N,03737.03800,W,0.035,261.32,311225,,,A",
        "GNGGA,235959.50,5545.34800,S,03737.03800,W,2,14,0.70,156.00,M,14.5,M,,",
        "GNGSA,A,3,01,02,06,,,,,,,,,,1.42,0.71,1.24,1",
        "GNGGA,000000.50,5545.34800,N,03737.03800,E,1,9,0.90,150.00,M,14.5,M,,",
        "GNGSA,A,2,01,02,06,,,,,,,,,,2.50,0.90,2.00,1",
    });
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].utc_us, utc(2025, 12, 31, 23, 59, 59, 500000));
    EXPECT_NEAR(points[0].lat, -(55 + 45.348 / 60), 1e-12);
    EXPECT_NEAR(points[0].lon, -(37 + 37.038 / 60), 1e-12);
    EXPECT_EQ(points[0].height, 156.0);
    EXPECT_EQ(points[0].geoid_height, 14.5);
    EXPECT_EQ(points[0].fix, "dgps");
    EXPECT_EQ(points[0].satellites, 14);
    EXPECT_EQ(points[0].hdop, 0.70);
    EXPECT_EQ(points[0].pdop, 1.42);
    EXPECT_EQ(points[0].vdop, 1.24);
    // Past midnight the date of the day before moves on by one day; GSA says 2D.
    EXPECT_EQ(points[1].utc_us, utc(2026, 1, 1, 0, 0, 0, 500000));
    EXPECT_EQ(points[1].fix, "2d");
    EXPECT_EQ(points[1].satellites, 9);
}

TEST(TrackPoints, NmeaFixQualities) {
    const struct {
        std::string sentence;
        std::string fix;  // empty: no point
    } cases[] = {
        {"GPGGA,120000,5545.348,N,03737.038,E,0,00,,,M,,M,,", ""},
        {"GPGGA,120000,5545.348,N,03737.038,E,1,05,1.0,10.0,M,,M,,", "3d"},
        {"GPGGA,120000,5545.348,N,03737.038,E,3,05,1.0,10.0,M,,M,,", "pps"},
        {"GPGGA,120000,5545.348,N,03737.038,E,4,05,1.0,10.0,M,,M,,", "dgps"},
        {"GPGGA,120000,5545.348,N,03737.038,E,6,05,1.0,10.0,M,,M,,", ""},
        {"GPGGA,120000,,,,,1,05,1.0,10.0,M,,M,,", ""},
        {"GNGNS,120000,5545.348,N,03737.038,E,NA,05,1.0,10.0,0.0,,", "3d"},
        {"GNGNS,120000,5545.348,N,03737.038,E,NN,05,1.0,10.0,0.0,,", ""},
        {"GNGNS,120000,5545.348,N,03737.038,E,AR,05,1.0,10.0,0.0,,", "dgps"},
    };
    // Each case gets a TrackPoints of its own through feed_all, so no date or fix mode leaks from
    // one sentence into the next.
    for (const auto& c : cases) {
        const auto points = feed_all({c.sentence});
        if (c.fix.empty()) {
            EXPECT_TRUE(points.empty()) << c.sentence;
        } else {
            ASSERT_EQ(points.size(), 1u) << c.sentence;
            EXPECT_EQ(points[0].fix, c.fix) << c.sentence;
            // No RMC or ZDA: a point without a date has no time.
            EXPECT_FALSE(points[0].utc_us) << c.sentence;
        }
    }
}

TEST(TrackPoints, GgaBesideGnsOfTheSameEpochIsOnePoint) {
    // GGA and GNS share 12:00:00 and merge, while the GNS one second later starts a new epoch:
    // three position sentences, two points. The single ZDA dates both.
    const auto points = feed_all({
        "GNZDA,120000.00,01,01,2026,00,00",
        "GNGGA,120000.00,5545.34800,N,03737.03800,E,1,14,0.70,156.00,M,0.0,M,,",
        "GNGNS,120000.00,5545.34800,N,03737.03800,E,AA,14,0.70,156.00,0.0,,",
        "GNGNS,120001.00,5545.34800,N,03737.03800,E,AA,14,0.70,156.00,0.0,,",
    });
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].utc_us, utc(2026, 1, 1, 12, 0, 0));
    EXPECT_EQ(points[1].utc_us, utc(2026, 1, 1, 12, 0, 1));
}

TEST(TrackPoints, KltrSolutionOnlyWhenValidAndIntact) {
    const struct {
        int status;
        bool intact;
        bool point;
    } cases[] = {
        {2, true, true}, {0, true, false}, {4, true, false}, {6, true, false}, {2, false, false}};
    // Only status 2 with an intact checksum may give a point. The last case repeats the good
    // status with vflg false, so it tests the checksum alone.
    for (const auto& c : cases) {
        Message_x x;
        x.status = c.status;
        x.vflg = c.intact;
        x.x = 6378137.0;  // on the equator, 10 m west of Greenwich: longitude just below 360
        x.y = -10.0;
        x.wn_gps = 2400;
        // Milliseconds into the week: three days are 259200000, twelve hours 43200000, and 50 are
        // left over. Taking off the 18 leap seconds gives 11:59:42.050 UTC.
        x.rcv_time = 302400050;  // Wednesday 12:00:00.050 GPS
        x.leap_seconds = 18;
        x.sv_num_gps = 6;
        x.sv_num_gln = 5;
        TrackPoints points;
        const auto got = points.feed(x);
        ASSERT_EQ(got.size(), c.point ? 1u : 0u) << c.status;
        if (!c.point) continue;
        // Week 2400 began on 2026-01-04 (GPS), 18 leap seconds behind.
        EXPECT_EQ(got[0].utc_us, utc(2026, 1, 7, 11, 59, 42, 50000));
        // For so small an angle y / x in radians is exact enough, about -0.00009 degrees. The sign
        // matters: a longitude near 360 would fail here.
        EXPECT_NEAR(got[0].lon, -10.0 / 6378137.0 * 180 / 3.141592653589793, 1e-12);
        EXPECT_NEAR(got[0].lat, 0.0, 1e-12);
        EXPECT_EQ(got[0].satellites, 11);
        EXPECT_EQ(got[0].fix, "3d");
        EXPECT_FALSE(got[0].hdop);
    }
}

}  // namespace
}  // namespace orbiscope
