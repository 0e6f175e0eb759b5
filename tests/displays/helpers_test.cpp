// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orbiscope/core/globals.h"
#include "orbiscope/protocol/geodesy.h"
#include "orbiscope/protocol/text_format.h"

using namespace orbiscope;

// Checks the helpers that turn receiver values into display text: a rating for a dilution of
// precision, three position strings for a chosen format and unit system, and the imperial test on
// a unit setting. The position function returns an optional, so the tests cover both the text it
// gives and the inputs for which it gives none. No state is shared between the tests.
TEST(Dop2str, BandsFirstMatchWins) {
    struct Case {
        double dop;
        const char* text;
    };
    // Upper limits belong to their band: 1.0 is still "Ideal", 1.01 already "Excellent". Zero has
    // its own answer although -1.0 rates "Ideal", so it must be matched before the lowest band.
    const Case cases[] = {
        {0.0, "N/A"},  {-1.0, "Ideal"},    {1.0, "Ideal"}, {1.01, "Excellent"}, {2.0, "Excellent"},
        {5.0, "Good"}, {10.0, "Moderate"}, {20.0, "Fair"}, {20.01, "Poor"},     {99.99, "Poor"},
    };
    for (const Case& c : cases) EXPECT_EQ(dop2str(c.dop), QString(c.text)) << c.dop;
}

TEST(PositionTexts, EveryFormatInBothUnitSystems) {
    const double lat = 51.1166715, lon = -114.0416667, alt = 1048.2;
    const Ecef ecef = lla2ecef(lat, lon, alt);
    const auto q = [](const std::string& s) { return QString::fromStdString(s); };
    struct Case {
        const char* format;
        bool imperial;
        PositionTexts texts;
    };
    // For DMM, 0.1166715 x 60 gives 07.000290 minutes; for DMS the remaining 0.00029 x 60 gives
    // 00.0174 seconds. Imperial units scale only the altitude of an angular format but all three
    // ECEF values, which are lengths. An unknown format gives the DDD texts.
    const Case cases[] = {
        {DDD, false, {"51.116671500", "-114.041666700", "1048.2000"}},
        {DDD, true, {"51.116671500", "-114.041666700", q(text::fixed(alt * 3.28084, 4))}},
        {DMM, false, {"51°07.000290'N", "114°02.500002'W", "1048.2000"}},
        {DMS, false, {"51°07'00.0174\"N", "114°02'30.0001\"W", "1048.2000"}},
        {ECEF,
         false,
         {q(text::fixed(ecef.x, 4)), q(text::fixed(ecef.y, 4)), q(text::fixed(ecef.z, 4))}},
        {ECEF,
         true,
         {q(text::fixed(ecef.x * 3.28084, 4)), q(text::fixed(ecef.y * 3.28084, 4)),
          q(text::fixed(ecef.z * 3.28084, 4))}},
        {"something else", false, {"51.116671500", "-114.041666700", "1048.2000"}},
    };
    for (const Case& c : cases) {
        const auto texts = position_texts(lat, lon, alt, c.format, c.imperial);
        ASSERT_TRUE(texts.has_value()) << c.format;
        // The angular forms are padded to at least 15 characters.
        const bool padded = QString(c.format) == DMM || QString(c.format) == DMS;
        // leftJustified only adds blanks: the DMM latitude grows from 14 to 15 characters, while
        // the 16 of the DMS longitude stay uncut.
        EXPECT_EQ(texts->lat, padded ? c.texts.lat.leftJustified(15) : c.texts.lat) << c.format;
        EXPECT_EQ(texts->lon, padded ? c.texts.lon.leftJustified(15) : c.texts.lon) << c.format;
        EXPECT_EQ(texts->alt, c.texts.alt) << c.format;
    }
}

TEST(PositionTexts, DegreesMinutesPadToFifteenCharacters) {
    const auto texts = position_texts(1.5, 2.25, 0.0, DMM, false);
    ASSERT_TRUE(texts.has_value());
    EXPECT_EQ(texts->lat.size(), 15);
    // The text itself has 13 characters, so two blanks follow the N.
    EXPECT_TRUE(texts->lat.startsWith("1°30.000000'N"));
}

TEST(PositionTexts, MissingOrNotANumberGivesNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(position_texts(std::nullopt, 1.0, 1.0, DDD, false));
    EXPECT_FALSE(position_texts(1.0, std::nullopt, 1.0, DDD, false));
    EXPECT_FALSE(position_texts(1.0, 1.0, std::nullopt, ECEF, false));
    EXPECT_FALSE(position_texts(nan, 1.0, 1.0, DMS, false));
    EXPECT_FALSE(position_texts(1.0, 1.0, nan, DDD, false));
    // Beyond a full turn the NMEA module has no text for it.
    EXPECT_FALSE(position_texts(1.0, 400.0, 1.0, DMM, false));
}

TEST(PositionTexts, KeepsTheLongitudeAsHeld) {
    // A receiver longitude west of Greenwich lies between 180 and 360.
    const auto texts = position_texts(-33.9, 289.4, 500.0, DDD, false);
    ASSERT_TRUE(texts.has_value());
    // Wrapping would have given -70.6.
    EXPECT_EQ(texts->lon, "289.400000000");
}

TEST(Units, ImperialIsMphAndKnots) {
    EXPECT_TRUE(is_imperial(UI));
    EXPECT_TRUE(is_imperial(UIK));
    EXPECT_FALSE(is_imperial(UMM));
    EXPECT_FALSE(is_imperial(UMK));
}
