// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace orbiscope;
using nmea::Date;
using nmea::TimeOfDay;

TEST(NmeaField, Reals) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // A real is an optional minus, digits and at most one point, with at least one digit
    // somewhere. This is narrower than strtod, which would also take exponents, nan, inf, hex, a
    // plus sign and leading blanks.
    const Case cases[] = {
        {"1.5", 1.5},
        {"-0.5", -0.5},
        {"0545.40", 545.4},
        {".5", 0.5},
        {"5.", 5.0},
        {"12", 12.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"-.", std::nullopt},
        {"1e5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1.2.3", std::nullopt},
        {"0x1A", std::nullopt},
        {"--1", std::nullopt},
    };
    // Comparing the optionals covers both outcomes in one check: a refused text must give no
    // value, which is not the same as 0.0.
    for (const auto& c : cases) EXPECT_EQ(nmea::read_real(c.text), c.value) << c.text;
}

TEST(NmeaField, Integers) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // A leading zero does not mean octal, so 08 reads as 8. The twenty nines exceed the range of a
    // 64-bit integer and give no value, not a clamped or wrapped one.
    const Case cases[] = {
        {"08", 8},
        {"-3", -3},
        {"0", 0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"1.0", std::nullopt},
        {"1a", std::nullopt},
        {"+1", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(nmea::read_integer(c.text), c.value) << c.text;
}

TEST(NmeaField, Times) {
    struct Case {
        const char* text;
        std::optional<TimeOfDay> value;
    };
    // Six digits, hhmmss, are required, and a fraction may follow. The fraction counts from the
    // left, so .5 is 500000 microseconds and not 5. Second 60 is accepted but 61 is refused, as
    // are hour 24 and minute 60.
    const Case cases[] = {
        {"123519", TimeOfDay{12, 35, 19, 0}},
        {"000000.00", TimeOfDay{0, 0, 0, 0}},
        {"092725.5", TimeOfDay{9, 27, 25, 500000}},
        {"092725.123456789", TimeOfDay{9, 27, 25, 123456}},  // cut to microseconds
        {"235960.000", TimeOfDay{23, 59, 60, 0}},            // leap second
        {"092725.", TimeOfDay{9, 27, 25, 0}},
        {"240000", std::nullopt},
        {"126000", std::nullopt},
        {"123561", std::nullopt},
        {"12351", std::nullopt},
        {"123519.5x", std::nullopt},
        {"123519,5", std::nullopt},
        {"-23519", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(nmea::read_time(c.text), c.value) << c.text;
}

TEST(NmeaField, Dates) {
    struct Case {
        const char* text;
        std::optional<Date> value;
    };
    // The order is ddmmyy with exactly six digits. Two-digit years from 80 up belong to the 1900s
    // and those up to 79 to the 2000s: 060180 is in 1980, 311279 in 2079. The day is checked
    // against its month and year, so 29 February passes for 2024 but not for 2023.
    const Case cases[] = {
        {"230394", Date{1994, 3, 23}}, {"060180", Date{1980, 1, 6}}, {"311279", Date{2079, 12, 31}},
        {"290224", Date{2024, 2, 29}}, {"290223", std::nullopt},     {"310425", std::nullopt},
        {"001225", std::nullopt},      {"011325", std::nullopt},     {"01012", std::nullopt},
        {"0101250", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(nmea::read_date(c.text), c.value) << c.text;
}

TEST(NmeaField, Coordinates) {
    struct Case {
        const char* text;
        const char* hemisphere;
        // Selects the axis: true allows N and S up to 90 degrees, false allows E and W up to 180.
        bool latitude;
        std::optional<double> value;
    };
    // The two digits before the point are whole minutes and the digits ahead of them are degrees.
    // So 4807.038 is 48 degrees and 7.038 minutes, or 48.1173, and 107.5 is 1 degree and 7.5
    // minutes. A text such as 07.5 has no degree digits and is refused. The sign comes from the
    // hemisphere alone, so a minus in the text is refused too.
    const Case cases[] = {
        {"4807.038", "N", true, 48.0 + 7.038 / 60.0},
        {"4807.038", "S", true, -(48.0 + 7.038 / 60.0)},
        {"01131.000", "E", false, 11.0 + 31.0 / 60.0},
        {"17959.9999999", "W", false, -(179.0 + 59.9999999 / 60.0)},
        {"0000.0000", "N", true, 0.0},
        {"9000.0000", "S", true, -90.0},
        {"5107", "N", true, 51.0 + 7.0 / 60.0},
        {"107.5", "N", true, 1.0 + 7.5 / 60.0},
        {"4807.038", "E", true, std::nullopt},  // hemisphere of the other axis
        {"4807.038", "", true, std::nullopt},   // no hemisphere: the sign is unknown
        {"4807.038", "n", true, std::nullopt},
        {"4860.000", "N", true, std::nullopt},  // minutes run to 59.999...
        {"9000.001", "N", true, std::nullopt},
        {"18000.001", "E", false, std::nullopt},
        {"07.5", "N", true, std::nullopt},
        {"-4807.038", "N", true, std::nullopt},
        {"48O7.038", "N", true, std::nullopt},
        {"", "N", true, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = nmea::read_coordinate(c.text, c.hemisphere, c.latitude);
        // Both sides must agree on having a value before either is dereferenced. ASSERT leaves the
        // test at the first disagreement.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text << c.hemisphere;
        if (value) {
            // The expected value is computed in floating point as well, so a difference of a few
            // units in the last place is allowed.
            EXPECT_DOUBLE_EQ(*value, *c.value) << c.text << c.hemisphere;
        }
    }
}

TEST(NmeaField, ValueHelpers) {
    const nmea::FieldValue empty{std::string()};
    const nmea::FieldValue text{std::string("A")};
    // The explicit 64-bit type makes this a whole number, which the helpers keep apart from the
    // real below.
    const nmea::FieldValue whole{std::int64_t{7}};
    const nmea::FieldValue real{2.5};
    const nmea::FieldValue time{TimeOfDay{1, 2, 3, 4}};
    const nmea::FieldValue date{Date{2024, 2, 29}};

    EXPECT_TRUE(nmea::is_empty(empty));
    EXPECT_FALSE(nmea::is_empty(text));
    EXPECT_FALSE(nmea::is_empty(whole));
    EXPECT_TRUE(nmea::is_number(whole));
    EXPECT_TRUE(nmea::is_number(real));
    EXPECT_FALSE(nmea::is_number(text));
    EXPECT_FALSE(nmea::is_number(time));
    // A whole number widens to a double, but the reverse is refused: 2.5 gives no integer instead
    // of being cut to 2.
    EXPECT_EQ(nmea::as_number(whole), 7.0);
    EXPECT_EQ(nmea::as_number(empty), std::nullopt);
    EXPECT_EQ(nmea::as_integer(real), std::nullopt);
    EXPECT_EQ(nmea::as_time(time), (TimeOfDay{1, 2, 3, 4}));
    EXPECT_EQ(nmea::as_time(text), std::nullopt);

    EXPECT_EQ(nmea::as_text(empty), "");
    EXPECT_EQ(nmea::as_text(text), "A");
    EXPECT_EQ(nmea::as_text(whole), "7");
    EXPECT_EQ(nmea::as_text(real), "2.5");
    // The microseconds are padded to six digits. Without the zeros, 4 microseconds would read as
    // four tenths of a second.
    EXPECT_EQ(nmea::as_text(time), "01:02:03.000004");
    EXPECT_EQ(nmea::as_text(date), "2024-02-29");
}
