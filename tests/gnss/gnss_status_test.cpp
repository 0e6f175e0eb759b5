// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/gnss_status.h"

#include <gtest/gtest.h>

#include <chrono>

namespace orbiscope {
namespace {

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

TEST(GNSSStatus, StartsAtTheCurrentUtcTimeOfDayInWholeSeconds) {
    using namespace std::chrono;
    const auto before = system_clock::now();
    const GNSSStatus status;
    ASSERT_TRUE(status.utc.has_value());
    EXPECT_EQ(status.utc->microsecond, 0);
    const int got = status.utc->hour * 3600 + status.utc->minute * 60 + status.utc->second;
    const int expected =
        static_cast<int>(duration_cast<seconds>(before - floor<days>(before)).count());
    // The clock may pass a second (or midnight) between the two readings.
    EXPECT_TRUE(got == expected || got == (expected + 1) % 86400) << got << " vs " << expected;
}

TEST(GNSSStatus, SatelliteKeyJoinsSystemAndNumber) {
    EXPECT_EQ(satellite_key(SYSTEM_GPS, 12), "0-12");
    EXPECT_EQ(satellite_key(SYSTEM_GLONASS, 5), "6-5");
}

}  // namespace
}  // namespace orbiscope
