// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/gnss_status.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

namespace orbiscope {
namespace {

// Compares the two starting states of a status record and checks the text key of a satellite. A
// default-built record already holds values, zeros and the current UTC time among them, while the
// one from unknown() leaves its optional measurements empty, so that no data can be told from a
// real zero. Both start with the same placeholder texts.
TEST(GNSSStatus, FreshRecordHoldsTheInitialValues) {
    const GNSSStatus status;
    EXPECT_EQ(status.lat, 0.0);
    EXPECT_EQ(status.fix, "NO FIX");
    EXPECT_EQ(status.siv, 0);
    EXPECT_EQ(status.hdop, 0.0);
    EXPECT_EQ(status.diff_age, 0.0);
    EXPECT_EQ(status.diff_station, "N/A");
    EXPECT_EQ(status.raim_status, "N/A");
    EXPECT_EQ(status.used_groups, "N/A");
    EXPECT_TRUE(status.gsv_data.empty());
}

// What the displays show as 0 at the start is empty in a record that knows nothing; the texts
// and counters start alike in both.
TEST(GNSSStatus, UnknownRecordLeavesTheStartingZerosEmpty) {
    const GNSSStatus fresh;
    const GNSSStatus unknown = GNSSStatus::unknown();
    // std::function gives the lambdas one common type, so a single loop can test fields of
    // different types; the name tells which one failed. An optional field is covered here only if
    // it has its own row.
    const std::pair<const char*, std::function<bool(const GNSSStatus&)>> values[] = {
        {"utc", [](const GNSSStatus& s) { return s.utc.has_value(); }},
        {"lat", [](const GNSSStatus& s) { return s.lat.has_value(); }},
        {"lon", [](const GNSSStatus& s) { return s.lon.has_value(); }},
        {"alt", [](const GNSSStatus& s) { return s.alt.has_value(); }},
        {"speed", [](const GNSSStatus& s) { return s.speed.has_value(); }},
        {"course", [](const GNSSStatus& s) { return s.course.has_value(); }},
        {"siv", [](const GNSSStatus& s) { return s.siv.has_value(); }},
        {"sip", [](const GNSSStatus& s) { return s.sip.has_value(); }},
        {"pdop", [](const GNSSStatus& s) { return s.pdop.has_value(); }},
        {"hdop", [](const GNSSStatus& s) { return s.hdop.has_value(); }},
        {"vdop", [](const GNSSStatus& s) { return s.vdop.has_value(); }},
        {"diff_age", [](const GNSSStatus& s) { return s.diff_age.has_value(); }},
    };
    for (const auto& [name, known] : values) {
        EXPECT_TRUE(known(fresh)) << name;
        EXPECT_FALSE(known(unknown)) << name;
    }
    EXPECT_EQ(unknown.fix, fresh.fix);
    EXPECT_EQ(unknown.raim_status, fresh.raim_status);
    EXPECT_EQ(unknown.used_groups, fresh.used_groups);
    EXPECT_EQ(unknown.diff_station, fresh.diff_station);
    EXPECT_EQ(unknown.used_gps + unknown.used_gln + unknown.diff_corr, 0);
    EXPECT_FALSE(unknown.dop_kind || unknown.speed_kind);
}

TEST(GNSSStatus, StartsAtTheCurrentUtcTimeOfDayInWholeSeconds) {
    using namespace std::chrono;
    // Taken before the record is built, so the record's second is expected to be this one or the
    // next.
    const auto before = system_clock::now();
    const GNSSStatus status;
    ASSERT_TRUE(status.utc.has_value());
    EXPECT_EQ(status.utc->microsecond, 0);
    const int got = status.utc->hour * 3600 + status.utc->minute * 60 + status.utc->second;
    // Subtracting midnight of the same UTC day leaves the time of day, and the cast drops the
    // fraction: 01:02:03.9 gives 3723. At 23:59:59 that is 86399, whose successor wraps to 0 in
    // the check below.
    const int expected =
        static_cast<int>(duration_cast<seconds>(before - floor<days>(before)).count());
    // The clock may pass a second (or midnight) between the two readings.
    EXPECT_TRUE(got == expected || got == (expected + 1) % 86400) << got << " vs " << expected;
}

TEST(GNSSStatus, SatelliteKeyJoinsSystemAndNumber) {
    // The system's number leads the key, which keeps equal satellite numbers of different systems
    // apart.
    EXPECT_EQ(satellite_key(SYSTEM_GPS, 12), "0-12");
    EXPECT_EQ(satellite_key(SYSTEM_GLONASS, 5), "6-5");
}

}  // namespace
}  // namespace orbiscope
