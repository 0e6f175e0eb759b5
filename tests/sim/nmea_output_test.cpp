// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kltr-sim/epoch_builder.h"
#include "kltr-sim/nmea_encoder.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "sim_fixture.h"

using namespace kltrsim;
using orbiscope::NMEAMessagePtr;
namespace nmea = orbiscope::nmea;

namespace {

// Builds simulated epochs, encodes them as NMEA sentences and reads them back through the
// orbiscope parser, so the checks compare parsed fields with the epoch they came from. parsed(),
// number() and text() are the reading side; first_epoch() supplies a repeatable epoch for the
// given settings and place. One test runs the whole Simulator for many epochs, while the others
// call encode_nmea_epoch() directly with chosen sentence flags. The last ones pin down exact text:
// framing, satellite numbers and the rounding of minutes.
NMEAMessagePtr parsed(const orbiscope::Bytes& sentence) {
    const auto result = nmea::parse(sentence);
    EXPECT_TRUE(result) << sentence << ": " << nmea::describe(result.error);
    return result.message;
}

double number(const NMEAMessagePtr& message, const char* field) {
    const auto value = nmea::as_number(message->get(field));
    EXPECT_TRUE(value) << field;
    // A missing number becomes NAN, which fails any later equality or tolerance check instead of
    // passing for a zero.
    return value.value_or(NAN);
}

std::string text(const NMEAMessagePtr& message, const char* field) {
    return nmea::as_text(message->get(field));
}

Epoch first_epoch(const ReceiverSettings& settings, Geodetic where = kDefaultPosition) {
    // A new builder for each call means no state carries over: equal arguments start from the same
    // point.
    EpochBuilder builder(fixture::kStartMs, where, Motion::drive, 7);
    return builder.next(settings);
}

}  // namespace

TEST(NmeaOutput, EveryEpochParsesInTheReceiversOrder) {
    Simulator simulator(fixture::options(OutputProtocol::nmea, 10), fixture::kStartMs);
    for (int epoch = 0; epoch < 600; ++epoch) {
        std::string order;
        int gsa = 0;
        for (const auto& sentence : simulator.next_epoch()) {
            ASSERT_EQ(sentence.substr(sentence.size() - 2), "\r\n");
            const auto message = parsed(sentence);
            ASSERT_TRUE(message);
            const std::string type = message->sentence_type();
            if (type == "GSA") ++gsa;
            // Repeats of the type just seen are folded, so several GSV sentences in a row add GSV
            // once. A type that comes back later is added again and breaks the match below.
            if (order.empty() || order.substr(order.size() - 3) != type) order += type;
        }
        ASSERT_EQ(order, "RMCGGAGSAGSVVTGGLLGNSZDA") << "epoch " << epoch;
        // Folding hides how many GSA sentences came, so they are counted apart.
        ASSERT_EQ(gsa, 2);
    }
}

TEST(NmeaOutput, SentencesCarryTheEpochsSolution) {
    const Epoch epoch = first_epoch({});
    const auto sentences = encode_nmea_epoch(epoch, orbiscope::NMEA_ALL_SENTENCES);
    // With all sentences enabled, RMC comes first and GGA second; these indexes rely on that
    // order.
    const auto rmc = parsed(sentences.at(0));
    const auto gga = parsed(sentences.at(1));
    // Minutes are printed with five decimals, so rounding costs at most 0.000005 / 60, about
    // 8.3e-8 degrees, well inside the tolerance.
    EXPECT_NEAR(number(gga, "lat"), epoch.fix.position.lat_deg, 1e-6);
    EXPECT_NEAR(number(gga, "lon"), epoch.fix.position.lon_deg, 1e-6);
    EXPECT_NEAR(number(gga, "alt"), epoch.fix.position.height_m, 0.005);
    EXPECT_EQ(number(gga, "numSV"), epoch.used_gps + epoch.used_glonass);
    EXPECT_NEAR(number(gga, "HDOP"), epoch.dop.hdop, 0.005);
    EXPECT_EQ(text(gga, "quality"), "1");
    // RMC gives speed in knots, so 10 knots are compared as about 5.144 m/s.
    EXPECT_NEAR(number(rmc, "spd") * 0.5144447324, epoch.fix.speed_mps, 0.001);
    EXPECT_NEAR(number(rmc, "cog"), epoch.fix.course_deg, 0.005);
    EXPECT_EQ(text(rmc, "posMode"), "A");
    // Time and date follow from fixture::kStartMs and have to change with it.
    EXPECT_EQ(text(rmc, "time"), "12:00:00.000000");
    EXPECT_EQ(text(rmc, "date"), "2026-01-01");
}

TEST(NmeaOutput, WestAndSouthAreSignedAndFarEastWraps) {
    ReceiverSettings settings;
    for (const Geodetic where : {Geodetic{-33.9, -70.6, 500}, Geodetic{10.5, 289.4, 0}}) {
        const Epoch epoch = first_epoch(settings, where);
        const auto gll = parsed(encode_nmea_epoch(epoch, orbiscope::NMEAFlags::GLL).at(0));
        EXPECT_NEAR(number(gll, "lat"), epoch.fix.position.lat_deg, 1e-6);
        const double lon = epoch.fix.position.lon_deg;
        // The sentence carries an unsigned longitude and a hemisphere letter, and the parser
        // returns it signed. An epoch longitude of 289.4 therefore has to read back as 289.4 - 360
        // = -70.6, while -70.6 stays as it is.
        EXPECT_NEAR(number(gll, "lon"), lon > 180 ? lon - 360 : lon, 1e-6);
    }
}

TEST(NmeaOutput, GsaAndGsvDescribeTheTrackedSatellites) {
    const Epoch epoch = first_epoch({});
    // Index 0 counts GPS and index 1 GLONASS in both arrays.
    int used[2] = {};
    int in_view[2] = {};
    std::vector<int> gsv_numbers;
    for (const auto& sentence :
         encode_nmea_epoch(epoch, orbiscope::NMEAFlags::GSA | orbiscope::NMEAFlags::GSV)) {
        const auto message = parsed(sentence);
        if (message->sentence_type() == "GSA") {
            const int system = text(message, "systemId") == "2" ? 1 : 0;
            for (int slot = 1; slot <= 12; ++slot) {
                const auto svid = message->get("svid" + std::to_string(slot));
                if (nmea::is_empty(svid)) continue;
                ++used[system];
                // GLONASS satellites must be numbered from 65 upwards and GPS ones no higher than
                // 64.
                EXPECT_EQ(*nmea::as_integer(svid) > 64, system == 1);
            }
        } else {
            const int system = message->talker() == "GL" ? 1 : 0;
            // Each GSV sentence repeats its system's total, so the value is assigned, not added:
            // three sentences announcing 10 still mean 10.
            in_view[system] = static_cast<int>(number(message, "numSV"));
            for (int block = 1; block <= 4; ++block)
                if (const auto svid =
                        nmea::as_integer(message->get("svid" + std::to_string(block))))
                    gsv_numbers.push_back(static_cast<int>(*svid));
        }
    }
    EXPECT_EQ(used[0], epoch.used_gps);
    EXPECT_EQ(used[1], epoch.used_glonass);
    EXPECT_EQ(in_view[0] + in_view[1], static_cast<int>(epoch.satellites.size()));
    // Fatal, because the loop below indexes both lists by the same position. That loop also
    // requires GSV to keep the order of epoch.satellites.
    ASSERT_EQ(gsv_numbers.size(), epoch.satellites.size());
    for (std::size_t i = 0; i < gsv_numbers.size(); ++i)
        EXPECT_EQ(gsv_numbers[i], nmea_satellite_number(epoch.satellites[i].view.kltr_number));
}

TEST(NmeaOutput, ConstellationModeLimitsWhatIsReported) {
    struct Case {
        int mode;
        bool gps, glonass;
    };
    for (const Case c : {Case{orbiscope::MODE_GPS_GLONASS, true, true},
                         Case{orbiscope::MODE_GPS_ONLY, true, false},
                         Case{orbiscope::MODE_GLONASS_ONLY, false, true}}) {
        ReceiverSettings settings;
        settings.constellation_mode = c.mode;
        bool saw_gps = false, saw_glonass = false;
        for (const auto& sentence :
             encode_nmea_epoch(first_epoch(settings), orbiscope::NMEA_ALL_SENTENCES)) {
            const auto message = parsed(sentence);
            // A GSA sentence is sorted by its systemId, whatever its talker; the talker checks
            // below catch sentences sent for one system alone.
            if (message->sentence_type() == "GSA") {
                (text(message, "systemId") == "2" ? saw_glonass : saw_gps) = true;
            }
            if (message->talker() == "GP") saw_gps = true;
            if (message->talker() == "GL") saw_glonass = true;
        }
        EXPECT_EQ(saw_gps, c.gps) << "mode " << c.mode;
        EXPECT_EQ(saw_glonass, c.glonass) << "mode " << c.mode;
    }
}

TEST(NmeaOutput, SentenceFlagsChooseTheSentences) {
    struct Case {
        std::uint16_t flags;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {orbiscope::NMEAFlags::GGA | orbiscope::NMEAFlags::RMC, {"RMC", "GGA"}},
        {orbiscope::NMEAFlags::ZDA, {"ZDA"}},
        {kFlagGns | orbiscope::NMEAFlags::VTG | orbiscope::NMEAFlags::GLL, {"VTG", "GLL", "GNS"}},
        {0, {}},
    };
    const Epoch epoch = first_epoch({});
    for (const Case& c : cases) {
        std::vector<std::string> types;
        for (const auto& sentence : encode_nmea_epoch(epoch, c.flags))
            types.push_back(parsed(sentence)->sentence_type());
        // The flags select but do not order: GGA | RMC still yields RMC first, and 0 yields no
        // sentences.
        EXPECT_EQ(types, c.types) << "flags " << c.flags;
    }
}

TEST(NmeaOutput, SentenceFraming) {
    // The caller passes only the body; the dollar sign, the checksum (an XOR of the body's
    // characters in hex) and the line end are added.
    EXPECT_EQ(nmea_sentence("GPGLL,4916.45,N,12311.12,W,225444,A,"),
              "$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n");
    // Numbers 33 and 56 move up by 32, while 12 keeps its value.
    EXPECT_EQ(nmea_satellite_number(33), 65);
    EXPECT_EQ(nmea_satellite_number(56), 88);
    EXPECT_EQ(nmea_satellite_number(12), 12);
}

TEST(NmeaOutput, MinutesThatRoundToSixtyCarryIntoTheDegrees) {
    Epoch epoch = first_epoch({});
    // The fraction 0.99999999 is 59.9999994 minutes, which five decimals round to 60.00000. The
    // text must read 5500.00000, not 5460.00000.
    epoch.fix.position.lat_deg = 54.99999999;
    epoch.fix.position.lon_deg = 37.0;
    const auto gll = encode_nmea_epoch(epoch, orbiscope::NMEAFlags::GLL).at(0);
    EXPECT_NE(gll.find("5500.00000,N,03700.00000,E"), std::string::npos) << gll;
}
