// SPDX-License-Identifier: GPL-3.0-or-later
// The banner's texts from a status record, a degrees format and units, without a widget.
#include "orbiscope/displays/banner_texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "support/qstring_print.h"

namespace orbiscope {
namespace {

// Checks the texts that banner_texts() makes from a status record, a degrees format and a units
// name, with no widget involved. One row of the table describes one test: change edits a prepared
// record, the two format strings go in unchanged, and text picks the part of the result to compare
// with expected. The single test body runs once per row, and the row's description becomes the
// test's name. A new case therefore needs a new row and no new code.
struct Case {
    const char* what;
    std::function<void(GNSSStatus&)> change;
    const char* degrees_format;
    const char* units;
    // May join several fields, often with "|" between them, so that one row checks a value with
    // its unit and the padding of both.
    std::function<QString(const BannerTexts&)> text;
    const char* expected;
};

// The time is set to noon first because a fresh record holds the wall-clock time. The change runs
// after that, so a row can still replace or reset the time.
GNSSStatus record(const std::function<void(GNSSStatus&)>& change) {
    GNSSStatus status;
    status.utc = TimeOfDay{12, 0, 0, 0};
    change(status);
    return status;
}

const auto nothing = [](GNSSStatus&) {};

class BannerTextsOf : public ::testing::TestWithParam<Case> {};

TEST_P(BannerTextsOf, Record) {
    const Case& c = GetParam();
    // For "speed in kmph" the record gets speed 10.0, the result is 10 x 3.6, and the joined text
    // is "36.00|kmph ". Trailing blanks count in the comparison.
    EXPECT_EQ(c.text(banner_texts(record(c.change), c.degrees_format, c.units)), c.expected);
}

// Fields a row does not touch keep the defaults of GNSSStatus, so the two "before any" rows also
// pin down which captions a default record gets.
const Case CASES[] = {
    {"time of day",
     [](GNSSStatus& s) {
         s.utc = TimeOfDay{1, 2, 3, 450};
     },
     "DD.D", "Metric m/s", [](const BannerTexts& t) { return t.time; }, "01:02:03.000450"},
    {"no time of day", [](GNSSStatus& s) { s.utc.reset(); }, "DD.D", "Metric m/s",
     [](const BannerTexts& t) { return t.time; }, "N/A            "},
    {"dop caption before any dop", nothing, "DD.D", "Metric m/s",
     [](const BannerTexts& t) { return t.dop_caption; }, "PDOP:"},
    {"dop caption of the solution record", [](GNSSStatus& s) { s.dop_kind = DopKind::GDOP; },
     "DD.D", "Metric m/s", [](const BannerTexts& t) { return t.dop_caption; }, "GDOP:"},
    {"dop caption of gsa", [](GNSSStatus& s) { s.dop_kind = DopKind::PDOP; }, "DD.D", "Metric m/s",
     [](const BannerTexts& t) { return t.dop_caption; }, "PDOP:"},
    {"speed caption before any speed", nothing, "DD.D", "Metric m/s",
     [](const BannerTexts& t) { return t.speed_caption; }, "speed:"},
    {"speed caption of vtg", [](GNSSStatus& s) { s.speed_kind = SpeedKind::GroundSpeed; }, "DD.D",
     "Metric m/s", [](const BannerTexts& t) { return t.speed_caption; }, "ground speed:"},
    {"speed caption of the solution record", [](GNSSStatus& s) { s.speed_kind = SpeedKind::Speed; },
     "DD.D", "Metric m/s", [](const BannerTexts& t) { return t.speed_caption; }, "speed:"},
    {"speed in kmph", [](GNSSStatus& s) { s.speed = 10.0; }, "DD.D", "Metric kmph",
     [](const BannerTexts& t) { return t.speed + "|" + t.speed_unit; }, "36.00|kmph "},
    {"speed in knots", [](GNSSStatus& s) { s.speed = 1.0; }, "DD.D", "Imperial knots",
     [](const BannerTexts& t) { return t.speed + "|" + t.speed_unit; }, "1.94|knots"},
    {"unknown units read as metres per second", [](GNSSStatus& s) { s.speed = 1.0; }, "DD.D",
     "furlongs", [](const BannerTexts& t) { return t.speed + "|" + t.speed_unit; }, "1.00|m/s  "},
    {"no speed keeps the unit of the units chosen", [](GNSSStatus& s) { s.speed.reset(); }, "DD.D",
     "Imperial mph", [](const BannerTexts& t) { return t.speed + "|" + t.speed_unit; },
     "N/A|mph  "},
    {"height in feet", [](GNSSStatus& s) { s.alt = 100.0; }, "DD.D", "Imperial knots",
     [](const BannerTexts& t) { return t.alt_caption + t.alt + "|" + t.alt_unit; },
     "alt:328.0840|ft"},
    {"ecef captions", nothing, "ECEF", "Metric m/s",
     [](const BannerTexts& t) { return t.lat_caption + t.lon_caption + t.alt_caption; }, "X:Y:Z:"},
    {"no position", [](GNSSStatus& s) { s.lat.reset(); }, "DD.D", "Metric m/s",
     [](const BannerTexts& t) { return t.lat + "|" + t.alt + "|" + t.alt_unit; },
     "N/A            |N/A   |  "},
    {"dop with its description", [](GNSSStatus& s) { s.pdop = 1.234; }, "DD.D", "Metric m/s",
     [](const BannerTexts& t) { return t.dop; }, "1.23 Excellent"},
    {"hdop without vdop", [](GNSSStatus& s) { s.vdop.reset(); }, "DD.D", "Metric m/s",
     [](const BannerTexts& t) { return t.hvdop; }, "HDOP: N/A\nVDOP: N/A"},
    {"satellites", [](GNSSStatus& s) { s.siv = 14, s.sip = 9, s.used_gps = 5, s.used_gln = 4; },
     "DD.D", "Metric m/s", [](const BannerTexts& t) { return t.siv + "|" + t.sip + "|" + t.used; },
     "14|09|GPS: 05\nGLN: 04"},
    {"a count missing", [](GNSSStatus& s) { s.sip.reset(); }, "DD.D", "Metric m/s",
     [](const BannerTexts& t) { return t.siv + "|" + t.sip; }, "N/A|N/A"},
};

// GoogleTest does not take blanks in a parameter name, so just letters and digits are kept: "no
// time of day" becomes "notimeofday". Names must be unique within the suite, so two descriptions
// must differ in more than blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, BannerTextsOf, ::testing::ValuesIn(CASES), [](const auto& info) {
    std::string name;
    // The cast to unsigned char is needed because isalnum() is undefined for negative values other
    // than EOF.
    for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    return name;
});

}  // namespace
}  // namespace orbiscope
