// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"

using namespace orbiscope;
using nmea::Date;
using nmea::TimeOfDay;

namespace {

// Takes the sentence without its dollar sign and checksum, which make_sentence adds. GoogleTest's
// ASSERT macros work only in functions returning void, so a refused sentence is recorded with
// EXPECT and the function still returns.
NMEAMessagePtr parsed(const std::string& body) {
    auto result = nmea::parse(nmea::make_sentence(body));
    EXPECT_TRUE(result) << body << ": " << nmea::describe(result.error);
    return result.message;
}

// Reads a named field as a double. When the field is not a number, the failure names it and shows
// the whole message, and 0.0 lets the caller's comparison go on.
double number(const NMEAMessage& message, const char* name) {
    const auto value = nmea::as_number(message.get(name));
    EXPECT_TRUE(value.has_value()) << name << " is not a number in " << message.str();
    return value.value_or(0.0);
}

}  // namespace

TEST(NmeaMessage, GgaFieldsAreTyped) {
    const auto gga =
        parsed("GNGGA,092725.00,4717.11399,N,00833.91590,W,1,08,1.01,499.6,M,48.0,M,,");
    EXPECT_EQ(nmea::as_time(gga->get("time")), (TimeOfDay{9, 27, 25, 0}));
    EXPECT_DOUBLE_EQ(number(*gga, "lat"), 47.0 + 17.11399 / 60.0);
    // The hemisphere is already folded into the coordinate: 8 degrees and 33.9159 minutes west
    // become about -8.565265. The letter also stays available as its own field, so a caller must
    // not apply the sign a second time.
    EXPECT_DOUBLE_EQ(number(*gga, "lon"), -(8.0 + 33.91590 / 60.0));
    EXPECT_EQ(gga->get("NS"), nmea::FieldValue("N"));
    EXPECT_EQ(gga->get("EW"), nmea::FieldValue("W"));
    EXPECT_EQ(nmea::as_integer(gga->get("quality")), 1);
    EXPECT_EQ(nmea::as_integer(gga->get("numSV")), 8);
    EXPECT_DOUBLE_EQ(number(*gga, "HDOP"), 1.01);
    EXPECT_DOUBLE_EQ(number(*gga, "alt"), 499.6);
    EXPECT_DOUBLE_EQ(number(*gga, "sep"), 48.0);
    EXPECT_TRUE(nmea::is_empty(gga->get("diffAge")));
    EXPECT_TRUE(nmea::is_empty(gga->get("diffStation")));
    EXPECT_EQ(nmea::as_text(gga->get("quality")), "1");
}

TEST(NmeaMessage, EmptyFieldsStayEmptyTextAndFilledOnesAreNumbers) {
    // A receiver without a fix: most fields empty, a few filled with zeros.
    const auto gga = parsed("GNGGA,,,,,,0,00,99.99,,,,,,");
    for (const char* name : {"time", "lat", "NS", "lon", "EW", "alt", "diffAge", "diffStation"}) {
        EXPECT_TRUE(nmea::is_empty(gga->get(name))) << name;
        EXPECT_FALSE(nmea::is_number(gga->get(name))) << name;
        // A blank field between commas is still present. has() asks whether the sentence has the
        // position, not whether anything was filled in.
        EXPECT_TRUE(gga->has(name)) << name;
    }
    for (const char* name : {"quality", "numSV", "HDOP"}) {
        EXPECT_TRUE(nmea::is_number(gga->get(name))) << name;
        EXPECT_FALSE(nmea::is_empty(gga->get(name))) << name;
    }
    // Zero is a real reading and must not be taken for a blank field.
    EXPECT_EQ(nmea::as_integer(gga->get("quality")), 0);

    const auto dgps =
        parsed("GPGGA,092725.00,4717.11399,N,00833.91590,E,2,08,1.01,499.6,M,48.0,M,1.5,0042");
    EXPECT_DOUBLE_EQ(number(*dgps, "diffAge"), 1.5);
    // The station is kept as text, so its leading zeros survive. As a number, 0042 would become
    // 42.
    EXPECT_EQ(dgps->get("diffStation"), nmea::FieldValue("0042"));
}

TEST(NmeaMessage, FieldsThatDoNotReadAsTheirKindCountAsEmpty) {
    // Each bad field fails in its own way: letters in the time, an unknown hemisphere X that makes
    // the latitude unusable, a word for a number, two points, and a lone minus. The longitude
    // between them must still be read, since one bad field does not spoil its neighbours.
    const auto gga = parsed("GPGGA,25xx19,4807.038,X,01131.000,E,one,08,0.9.1,545.4,M,-,M,,");
    for (const char* name : {"time", "lat", "quality", "HDOP", "sep"})
        EXPECT_TRUE(nmea::is_empty(gga->get(name))) << name;
    EXPECT_DOUBLE_EQ(number(*gga, "lon"), 11.0 + 31.0 / 60.0);
    // The console still shows what came in.
    EXPECT_EQ(gga->raw_fields()[5], "one");
    EXPECT_NE(gga->str().find("quality=one"), std::string::npos) << gga->str();
    EXPECT_NE(gga->str().find("time=25xx19"), std::string::npos) << gga->str();
}

TEST(NmeaMessage, SouthAndWestAreNegative) {
    const auto gll = parsed("GPGLL,3351.123,S,15112.5,W,235959.999,A,A");
    // 51.123 minutes are 0.85205 degrees, so the latitude is -33.85205. The sign covers degrees
    // and minutes together; negating only the degrees would give about -32.148.
    EXPECT_DOUBLE_EQ(number(*gll, "lat"), -(33.0 + 51.123 / 60.0));
    EXPECT_DOUBLE_EQ(number(*gll, "lon"), -(151.0 + 12.5 / 60.0));
    EXPECT_EQ(nmea::as_time(gll->get("time")), (TimeOfDay{23, 59, 59, 999000}));
}

TEST(NmeaMessage, AbsentFieldsAreNotInTheSentence) {
    const auto gll = parsed("GPGLL,3351.123,S,15112.5,W,235959.999,A");
    EXPECT_FALSE(gll->has("posMode"));
    // get() returns an empty value for a field that was not sent, and also for a name that no
    // sentence has. Only has() tells these apart from a field that was sent blank.
    EXPECT_TRUE(nmea::is_empty(gll->get("posMode")));
    EXPECT_FALSE(gll->has("noSuchField"));
    EXPECT_TRUE(nmea::is_empty(gll->get("noSuchField")));
}

// Which optional trailing fields a sentence has, by the NMEA version its receiver speaks.
TEST(NmeaMessage, FieldCountVariants) {
    // The names in present must have a position in the sentence, even a blank one, and those in
    // absent must have none. Names in neither list are not checked.
    struct Case {
        std::string body;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // The number of fields decides which names apply. A GSV sentence has three leading fields,
    // then blocks of four, and a single field left over is the signal identifier. So 3+4 fields
    // have no signalId, 3+4+1 have one, and 3+4+2 are read as a second block that stops after
    // elv2. RMC grows from 11 to 12 and 13 fields, and GSA from 17 to 18.
    const Case cases[] = {
        // RMC: NMEA 2.0, 2.3 (mode indicator), 4.1 (navigational status)
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
         {"time", "status", "spd", "cog", "date", "mv", "mvEW"},
         {"posMode", "navStatus"}},
        {"GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A",
         {"posMode"},
         {"navStatus"}},
        {"GNRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,D,V",
         {"posMode", "navStatus"},
         {}},
        // GSA without and with the system identifier
        {"GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", {"PDOP", "HDOP", "VDOP"}, {"systemId"}},
        {"GNGSA,A,3,65,66,,,,,,,,,,,2.5,1.3,2.1,2", {"systemId"}, {}},
        // GNS of NMEA 4.0 and 4.1
        {"GNGNS,122310.2,3722.425671,N,12258.856215,W,AN,14,0.9,1005.5,-32.4,,",
         {"posMode", "diffStation"},
         {"navStatus"}},
        {"GNGNS,122310.2,3722.425671,N,12258.856215,W,AN,14,0.9,1005.5,-32.4,,,V",
         {"navStatus"},
         {}},
        // GLL without and with the mode indicator
        {"GPGLL,4916.45,N,12311.12,W,225444,A", {"status"}, {"posMode"}},
        // VTG without and with the mode indicator
        {"GPVTG,054.7,T,034.4,M,005.5,N,010.2,K", {"cogt", "sogn", "sogk"}, {"posMode"}},
        {"GPVTG,054.7,T,,M,005.5,N,010.2,K,A", {"cogm", "posMode"}, {}},
        // GSV: no satellites, 1 to 4 blocks, with and without the signal identifier
        {"GPGSV,1,1,00", {"numMsg", "msgNum", "numSV"}, {"svid1", "signalId"}},
        {"GPGSV,1,1,00,1", {"signalId"}, {"svid1"}},
        {"GPGSV,1,1,01,05,40,083,46", {"svid1", "elv1", "az1", "cno1"}, {"svid2", "signalId"}},
        {"GPGSV,1,1,01,05,40,083,46,1", {"cno1", "signalId"}, {"svid2"}},
        {"GLGSV,1,1,03,65,40,083,46,66,17,308,,67,07,344,39", {"cno3"}, {"svid4", "signalId"}},
        {"GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00",
         {"svid4", "cno4"},
         {"signalId"}},
        {"GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00,8",
         {"cno4", "signalId"},
         {}},
        // a block cut short names what is there
        {"GPGSV,1,1,02,05,40,083,46,07,17", {"svid2", "elv2"}, {"az2", "cno2", "signalId"}},
        {"GPZDA,201530.00,04,07,2002,00,00", {"time", "day", "month", "year", "ltzh", "ltzn"}, {}},
    };
    for (const auto& c : cases) {
        const auto message = parsed(c.body);
        // The checks below dereference the message, so a refused sentence has to end the test
        // here.
        ASSERT_NE(message, nullptr);
        for (const auto& name : c.present)
            EXPECT_TRUE(message->has(name)) << name << " in " << c.body;
        for (const auto& name : c.absent)
            EXPECT_FALSE(message->has(name)) << name << " in " << c.body;
        // A surplus field would be kept without a name. Finding none shows that the chosen layout
        // covers the whole sentence.
        for (const auto& field : message->fields())
            EXPECT_FALSE(field.name.empty()) << "unnamed field in " << c.body;
    }
}

TEST(NmeaMessage, RmcValues) {
    const auto rmc = parsed("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A");
    EXPECT_EQ(rmc->get("date"), nmea::FieldValue(Date{1994, 3, 23}));
    EXPECT_DOUBLE_EQ(number(*rmc, "spd"), 22.4);
    EXPECT_DOUBLE_EQ(number(*rmc, "cog"), 84.4);
    // The W after this value does not make it negative, unlike the W after a longitude. The letter
    // is a separate field, mvEW.
    EXPECT_DOUBLE_EQ(number(*rmc, "mv"), 3.1);
    EXPECT_EQ(rmc->get("posMode"), nmea::FieldValue("A"));
}

TEST(NmeaMessage, SatelliteNumbersAreWholeAndTheSystemIdentifierIsText) {
    const auto gsa = parsed("GNGSA,A,3,65,66,,,,,,,,,,,2.5,1.3,2.1,2");
    EXPECT_EQ(nmea::as_integer(gsa->get("svid1")), 65);
    EXPECT_EQ(nmea::as_integer(gsa->get("svid2")), 66);
    EXPECT_TRUE(nmea::is_empty(gsa->get("svid3")));
    // Comparing with a text value also checks the type: a systemId read as the whole number 2
    // would not be equal.
    EXPECT_EQ(gsa->get("systemId"), nmea::FieldValue("2"));
    EXPECT_EQ(nmea::as_integer(gsa->get("navMode")), 3);

    // Three leading fields, four full blocks and a signal identifier make 20 fields. Blank entries
    // keep their place within a block, so the missing cno2 does not shift the third satellite.
    // numSV is the 7 that was sent, not a count of the four blocks here.
    const auto gsv = parsed("GLGSV,2,1,07,65,40,083,46,66,17,308,,67,07,344,39,68,,,30,1");
    EXPECT_EQ(nmea::as_integer(gsv->get("numSV")), 7);
    EXPECT_EQ(nmea::as_integer(gsv->get("svid4")), 68);
    EXPECT_EQ(nmea::as_integer(gsv->get("cno1")), 46);
    EXPECT_TRUE(nmea::is_empty(gsv->get("cno2")));
    EXPECT_TRUE(nmea::is_empty(gsv->get("elv4")));
    EXPECT_EQ(nmea::as_text(gsv->get("cno3")), "39");
    EXPECT_EQ(gsv->get("signalId"), nmea::FieldValue("1"));
}

TEST(NmeaMessage, GnsModeTextAndVtgSpeeds) {
    const auto gns = parsed("GNGNS,122310.2,3722.425671,N,12258.856215,W,DR,14,0.9,1005.5,-32.4,,");
    // The mode text holds two letters here and is kept whole, not cut to the first one.
    EXPECT_EQ(gns->get("posMode"), nmea::FieldValue("DR"));
    EXPECT_EQ(nmea::as_integer(gns->get("numSV")), 14);
    // The fraction .2 is 200000 microseconds.
    EXPECT_EQ(nmea::as_time(gns->get("time")), (TimeOfDay{12, 23, 10, 200000}));
    EXPECT_DOUBLE_EQ(number(*gns, "sep"), -32.4);

    // The unit letters T, M, N and K take up positions of their own. The blank before M is cogm,
    // and the speeds after it must still land on the right names.
    const auto vtg = parsed("GPVTG,054.7,T,,M,005.5,N,010.2,K,A");
    EXPECT_DOUBLE_EQ(number(*vtg, "cogt"), 54.7);
    EXPECT_DOUBLE_EQ(number(*vtg, "sogk"), 10.2);
    EXPECT_TRUE(nmea::is_empty(vtg->get("cogm")));
}

TEST(NmeaMessage, TextFormShowsTypedValuesAndReceivedNumbers) {
    const auto gga = parsed("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    // Times and coordinates are shown converted, with nine decimals for degrees, while other
    // numbers keep the digits that were received. That is why numSV prints as 08 although it reads
    // as 8.
    EXPECT_EQ(gga->str(),
              "GPGGA(time=12:35:19.000000, lat=48.117300000, NS=N, lon=11.516666667, EW=E, "
              "quality=1, numSV=08, HDOP=0.9, alt=545.4, altUnit=M, sep=46.9, sepUnit=M, "
              "diffAge=, diffStation=)");
    // Blank fields print as a name and an equals sign with nothing after it. The date is the only
    // converted value: 010100 becomes 1 January 2000.
    const auto rmc = parsed("GPRMC,,V,,,,,,,010100,,,N");
    EXPECT_EQ(rmc->str(),
              "GPRMC(time=, status=V, lat=, NS=, lon=, EW=, spd=, cog=, date=2000-01-01, mv=, "
              "mvEW=, posMode=N)");
    // This type has no field names, so its values are listed bare, in the order received.
    EXPECT_EQ(parsed("GPTXT,01,01,02,ANTENNA OK")->str(), "GPTXT(01, 01, 02, ANTENNA OK)");
    // An address with no comma after it has no fields at all, which gives empty brackets.
    EXPECT_EQ(parsed("GPZDA")->str(), "GPZDA()");
    // Fields beyond what a type names are kept and shown unnamed.
    EXPECT_EQ(parsed("GPZDA,201530.00,04,07,2002,00,00,X")->str(),
              "GPZDA(time=20:15:30.000000, day=04, month=07, year=2002, ltzh=00, ltzn=00, X)");
}
