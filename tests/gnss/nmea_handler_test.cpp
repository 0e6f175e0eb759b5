// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/nmea_handler.h"

#include <gtest/gtest.h>

#include "gnss/handler_fakes.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"

namespace orbiscope {
namespace {

using testing::FakeSettings;
using testing::RecordingNotifications;

// Runs whole sentences through the real parser before they reach the handler, so these tests
// depend on both. Each test gets its own handler, status and clock value.
class NMEAHandlerTest : public ::testing::Test {
  protected:
    // Feeds one sentence, given without "$" and checksum.
    void feed(std::string_view body) {
        const Bytes raw = nmea::make_sentence(body);
        const auto parsed = nmea::parse(raw);
        // A failed ASSERT returns from feed only, not from the calling test, which goes on and may
        // report further failures. The message names the sentence to look for.
        ASSERT_TRUE(parsed) << body << ": " << nmea::describe(parsed.error);
        handler.apply(raw, *parsed.message);
    }

    GNSSStatus status;
    FakeSettings settings;
    RecordingNotifications notifications;
    double now = 1'700'000'000.0;
    // Declared last because it is given the members above, which have to be initialized first. The
    // clock lambda reads `now` at each call, so tests age satellites by adding to it.
    NMEAHandler handler{status, settings, notifications, [this] { return now; }};
};

// 4807.038 is degrees and minutes: 48 + 7.038 / 60 = 48.1173. In the same way 01131.000 gives
// 11.516666667, negative for west. Fix indicator 2 yields both the text VALID and a differential
// flag of 1, and the station stays text, which keeps its leading zero.
TEST_F(NMEAHandlerTest, GgaFillsPositionTimeAndDifferentialData) {
    feed("GNGGA,123519.25,4807.038,N,01131.000,W,2,08,0.9,545.4,M,46.9,M,3.5,0120");
    EXPECT_EQ(status.utc, (TimeOfDay{12, 35, 19, 250000}));
    EXPECT_NEAR(*status.lat, 48.1173, 1e-9);
    EXPECT_NEAR(*status.lon, -11.516666667, 1e-9);
    EXPECT_EQ(status.alt, 545.4);
    EXPECT_EQ(status.sip, 8);
    EXPECT_EQ(status.hdop, 0.9);
    EXPECT_EQ(status.fix, "VALID");
    EXPECT_EQ(status.diff_corr, 1);
    EXPECT_EQ(status.diff_age, 3.5);
    EXPECT_EQ(status.diff_station, "0120");
}

// An absent number must stay distinguishable from a real zero, so empty fields give empty
// optionals. The differential flag is 0 because the fix indicator is present and is 0.
TEST_F(NMEAHandlerTest, EmptyFieldsBecomeEmptyValues) {
    feed("GPGGA,,,,,,0,,,,M,,M,,");
    EXPECT_FALSE(status.utc);
    EXPECT_FALSE(status.lat);
    EXPECT_FALSE(status.sip);
    EXPECT_FALSE(status.hdop);
    EXPECT_EQ(status.diff_corr, 0);
    EXPECT_FALSE(status.diff_age);
    EXPECT_EQ(status.diff_station, "");
}

struct FixCase {
    const char* sentence;
    const char* fix;
};

// Joins the handler fixture, for feed and status, with the parameter interface, for GetParam.
// WithParamInterface is used because the fixture already derives from ::testing::Test.
class NMEAFixTest : public NMEAHandlerTest, public ::testing::WithParamInterface<FixCase> {};

TEST_P(NMEAFixTest, FixIndicatorGivesItsText) {
    feed(GetParam().sentence);
    EXPECT_EQ(status.fix, GetParam().fix) << GetParam().sentence;
}

// GNS has one mode letter per constellation and the best one decides: AN is VALID although the
// second has no fix, and DR is RTK FIXED because R outranks D. The letter D alone depends on the
// sentence: GLL and VTG give RTK, RMC gives VALID.
INSTANTIATE_TEST_SUITE_P(
    Sentences, NMEAFixTest,
    ::testing::Values(
        FixCase{"GNGGA,120000,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,", "RTK FIXED"},
        FixCase{"GNGGA,120000,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,", "NO FIX"},
        FixCase{"GNGGA,120000,4807.038,N,01131.000,E,3,08,0.9,545.4,M,46.9,M,,", "NO FIX"},
        FixCase{"GNGNS,120000,4807.038,N,01131.000,E,AN,08,0.9,545.4,46.9,,", "VALID"},
        FixCase{"GNGNS,120000,4807.038,N,01131.000,E,NN,08,0.9,545.4,46.9,,", "NO FIX"},
        FixCase{"GNGNS,120000,4807.038,N,01131.000,E,DR,08,0.9,545.4,46.9,,", "RTK FIXED"},
        FixCase{"GNGLL,4807.038,N,01131.000,E,120000,A,D", "RTK"},
        FixCase{"GNVTG,54.7,T,,M,5.5,N,10.2,K,D", "RTK"},
        FixCase{"GNRMC,120000,A,4807.038,N,01131.000,E,1.0,54.7,230394,,,D", "VALID"}));

TEST_F(NMEAHandlerTest, RmcWithoutModeIndicatorKeepsTheFix) {
    feed("GNGGA,120000,4807.038,N,01131.000,E,5,08,0.9,545.4,M,46.9,M,,");
    feed("GPRMC,120001,A,4807.038,N,01131.000,E,10.0,54.7,230394,003.1,W");
    EXPECT_EQ(status.fix, "RTK FLOAT");
    // 10 knots at 0.5144447324 m/s each.
    EXPECT_NEAR(*status.speed, 5.144447324, 1e-12);
    EXPECT_EQ(status.course, 54.7);
    EXPECT_EQ(status.utc, (TimeOfDay{12, 0, 1, 0}));
}

// Empty speed and course fields in RMC mean no news, so the earlier values stand. VTG treats an
// empty speed differently, as the next test shows.
TEST_F(NMEAHandlerTest, RmcWithEmptySpeedAndCourseKeepsThem) {
    status.speed = 3.0;
    status.course = 90.0;
    feed("GNRMC,120000,A,4807.038,N,01131.000,E,,,230394,,,A");
    EXPECT_EQ(status.speed, 3.0);
    EXPECT_EQ(status.course, 90.0);
}

TEST_F(NMEAHandlerTest, VtgSetsGroundSpeedCourseAndSpeedFromKmPerHour) {
    feed("GNVTG,54.7,T,,M,5.5,N,36.0,K,A");
    EXPECT_EQ(status.speed_kind, SpeedKind::GroundSpeed);
    EXPECT_EQ(status.course, 54.7);
    // 36 km/h times a rounded factor of 0.2777778, which is why the result is not exactly 10. The
    // 5.5 knots in the same sentence would give about 2.8, so this also shows which field is read.
    EXPECT_NEAR(*status.speed, 10.0000008, 1e-9);
    EXPECT_EQ(status.fix, "VALID");
    // An empty km/h field sets the speed to zero here instead of keeping the 10 m/s from before.
    feed("GNVTG,54.7,T,,M,,N,,K,N");
    EXPECT_EQ(status.speed, 0.0);
}

TEST_F(NMEAHandlerTest, ZdaSetsTheTime) {
    feed("GNZDA,235959.50,15,12,2026,00,00");
    EXPECT_EQ(status.utc, (TimeOfDay{23, 59, 59, 500000}));
}

// A text sentence carries neither value, so the clearing has to happen for it too and not only in
// the sentences that fill the status.
TEST_F(NMEAHandlerTest, EverySentenceClearsModeAndRaim) {
    status.used_groups = "GPS+GLN";
    status.raim_status = "OK";
    feed("GPTXT,01,01,02,hello");
    EXPECT_EQ(status.used_groups, "N/A");
    EXPECT_EQ(status.raim_status, "N/A");
}

// The two texts are cleared before the handler looks for raw bytes; the rest of the sentence, here
// its time, is then skipped.
TEST_F(NMEAHandlerTest, SentenceWithoutRawBytesOnlyClearsModeAndRaim) {
    status.raim_status = "OK";
    const auto parsed = nmea::parse(nmea::make_sentence("GNZDA,235959.50,15,12,2026,00,00"));
    const auto before = status.utc;
    handler.apply(std::nullopt, *parsed.message);
    EXPECT_EQ(status.raim_status, "N/A");
    EXPECT_EQ(status.utc, before);
}

// The first sentence ends after its three dilution values, with no system ID to say whose
// satellites 1 to 3 are. They must not be marked as used even though the GPS sentence that follows
// lists the same numbers.
TEST_F(NMEAHandlerTest, GsaWithoutSystemIdChangesNeitherUsedSetNorDop) {
    feed("GNGSA,A,3,01,02,03,,,,,,,,,,2.5,1.3,2.1");
    feed("GPGSV,1,1,03,01,40,083,46,02,17,308,41,03,07,344,39");
    EXPECT_EQ(status.pdop, 0.0);
    EXPECT_EQ(status.hdop, 0.0);
    EXPECT_EQ(status.dop_kind, std::nullopt);
    EXPECT_EQ(status.sip, 0);
    for (const auto& [key, entry] : status.gsv_data) EXPECT_FALSE(entry.used) << key;
}

// GSA sentences collect the used satellites, the first GSV after them publishes the counts, and
// the next GSA starts a fresh collection. Satellites in view are instead summed from the latest
// total of each constellation.
TEST_F(NMEAHandlerTest, EpochCountsArePublishedByTheFirstGsvOnly) {
    feed("GNGSA,A,3,01,02,03,04,05,06,07,,,,,,2.5,1.3,2.1,1");
    feed("GNGSA,A,3,65,66,67,68,69,,,,,,,,2.5,1.3,2.1,2");
    EXPECT_EQ(status.dop_kind, DopKind::PDOP);
    EXPECT_EQ(status.pdop, 2.5);
    EXPECT_EQ(status.vdop, 2.1);
    // Only four satellites are listed, yet siv becomes 7: it comes from the sentence's total
    // field, not from counting entries.
    feed("GPGSV,2,1,07,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45");
    EXPECT_EQ(status.sip, 12);
    EXPECT_EQ(status.used_gps, 7);
    EXPECT_EQ(status.used_gln, 5);
    EXPECT_EQ(status.siv, 7);
    // Later GSV sentences of the epoch must not publish again, or the used counts of 7 and 5 could
    // be overwritten.
    feed("GPGSV,2,2,07,05,40,083,46,06,17,308,41,07,07,344,39");
    feed("GLGSV,1,1,05,65,40,083,46,66,17,308,41,67,07,344,39,68,22,228,45");
    EXPECT_EQ(status.sip, 12);
    EXPECT_EQ(status.used_gps, 7);
    EXPECT_EQ(status.used_gln, 5);
    EXPECT_EQ(status.siv, 12);  // both constellations' groups add up

    // The next epoch starts a new collection.
    feed("GNGSA,A,3,01,02,,,,,,,,,,,2.5,1.3,2.1,1");
    feed("GPGSV,1,1,02,01,40,083,46,02,17,308,41");
    EXPECT_EQ(status.sip, 2);
    EXPECT_EQ(status.used_gps, 2);
    EXPECT_EQ(status.used_gln, 0);
    EXPECT_EQ(status.siv, 7);  // GPS now reports 2, GLONASS still 5

    now += 1.0;  // GLONASS has stopped reporting
    feed("GPGSV,1,1,02,01,40,083,46,02,17,308,41");
    EXPECT_EQ(status.siv, 2);
}

// 64 is taken off, so 65 becomes 1 and its key "6-1". The numbers in GSA need the same shift, or
// 65 and 66 would not match the renumbered entries and none would show as used.
TEST_F(NMEAHandlerTest, GlonassNumbersAbove64AreRenumbered) {
    feed("GNGSA,A,3,65,66,,,,,,,,,,,2.5,1.3,2.1,2");
    feed("GLGSV,1,1,04,65,40,083,46,66,17,308,41,67,07,344,39,68,22,228,45");
    ASSERT_EQ(status.gsv_data.size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        const auto& entry = status.gsv_data.at("6-" + std::to_string(n));
        EXPECT_EQ(entry.system, SYSTEM_GLONASS);
        EXPECT_EQ(entry.number, n);
        EXPECT_EQ(entry.used, n <= 2);
        EXPECT_EQ(entry.time, now);
    }
    const auto& first = status.gsv_data.at("6-1");
    EXPECT_EQ(first.elevation, 40.0);
    EXPECT_EQ(first.azimuth, 83.0);
    EXPECT_EQ(first.snr, 46);
}

// An empty signal field and 00 both count as no signal, which leaves only satellite 3 at first.
// Once shown, satellite 1 keeps an empty signal value, not a zero.
TEST_F(NMEAHandlerTest, SatellitesWithoutSignalShowOnlyWhenUnusedAreShown) {
    feed("GPGSV,1,1,03,01,40,083,,02,17,308,00,03,07,344,39");
    EXPECT_EQ(status.gsv_data.size(), 1u);
    EXPECT_TRUE(status.gsv_data.contains("0-3"));

    settings.unused = true;
    feed("GPGSV,1,1,03,01,40,083,,02,17,308,00,03,07,344,39");
    EXPECT_EQ(status.gsv_data.size(), 3u);
    EXPECT_FALSE(status.gsv_data.at("0-1").snr);
}

// Satellite 2 is heard once. At an age of 0.999 s it is still listed, and at exactly 1 s it is
// gone, so the limit itself counts as expired. Satellite 1 is refreshed each time and stays.
TEST_F(NMEAHandlerTest, SatelliteExpiresAfterOneSecondButStaysInTheLog) {
    feed("GPGSV,1,1,02,01,40,083,46,02,17,308,41");
    now += 0.999;
    feed("GPGSV,1,1,01,01,41,084,47");
    EXPECT_EQ(status.gsv_data.size(), 2u);
    now += 0.001;  // satellite 2 now exactly one second old
    feed("GPGSV,1,1,01,01,41,084,47");
    EXPECT_EQ(status.gsv_data.size(), 1u);
    EXPECT_TRUE(status.gsv_data.contains("0-1"));
    EXPECT_EQ(handler.gsv_log().size(), 2u);
    EXPECT_EQ(handler.gsv_data(), status.gsv_data);
}

// Assignment replaces the record's contents in place, so the handler's reference remains valid.
// Later sentences have to show up in the new contents.
TEST_F(NMEAHandlerTest, WritesIntoAReplacedStatusRecord) {
    feed("GNZDA,101010,15,12,2026,00,00");
    status = GNSSStatus();
    feed("GNGLL,4807.038,N,01131.000,E,120000,A,A");
    EXPECT_EQ(status.fix, "VALID");
    EXPECT_EQ(status.utc, (TimeOfDay{12, 0, 0, 0}));
}

}  // namespace
}  // namespace orbiscope
