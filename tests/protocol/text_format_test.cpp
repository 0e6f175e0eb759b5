// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/text_format.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "orbiscope/protocol/nmea_position.h"

using namespace orbiscope;

TEST(TextFormat, Fixed) {
    EXPECT_EQ(text::fixed(-0.0001, 3), "-0.000");
    EXPECT_EQ(text::fixed(2.5, 0), "2");         // binary value, round half to even in printf
    EXPECT_EQ(text::fixed(1.0005, 3), "1.000");  // 1.0005 is 1.000499999... in binary
    EXPECT_EQ(text::fixed(12.3456, 2), "12.35");
}

TEST(TextFormat, FixedGivesPrintfsDigits) {
    const double values[] = {0.0,
                             -0.0,
                             0.125,
                             -0.375,
                             2.5,
                             37.6171031666,
                             1e-10,
                             1e300,
                             -1e22,
                             123456789.987654,
                             0.0625,
                             359.9999999999,
                             std::numeric_limits<double>::infinity(),
                             std::nan("")};
    for (const double value : values)
        for (const int decimals : {0, 1, 2, 3, 9, 17}) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            EXPECT_EQ(text::fixed(value, decimals), expected) << value << " " << decimals;
        }
    // Longer than any stack buffer: still whole.
    EXPECT_EQ(text::format("%s", std::string(1000, 'x').c_str()).size(), 1000u);
}

TEST(TextFormat, General) {
    EXPECT_EQ(text::general(0.00001), "1e-05");
    EXPECT_EQ(text::general(123456789.0), "1.23457e+08");
    EXPECT_EQ(text::general(0.5), "0.5");
    EXPECT_EQ(text::general(100.0), "100");
}

TEST(TextFormat, ShortestMatchesTheRoundTripForm) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {2.0, "2.0"},
        {-0.5, "-0.5"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {0.1, "0.1"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {0.000123, "0.000123"},
        {1.5e16, "1.5e+16"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {123456.789, "123456.789"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-300, "1e-300"},
        {1.7976931348623157e308, "1.7976931348623157e+308"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(text::shortest(c.value), c.text) << c.text;
}

TEST(TextFormat, HexCarriesTheSignInFront) {
    EXPECT_EQ(text::hex(0), "0x0");
    EXPECT_EQ(text::hex(255), "0xff");
    EXPECT_EQ(text::hex(-0x7fff), "-0x7fff");
    EXPECT_EQ(text::hex(std::numeric_limits<std::int64_t>::min()), "-0x8000000000000000");
}

// A locale that writes decimal commas for as long as it lives. On Linux it is compiled into a
// temporary folder of this run's own (runs of other builds may go on beside it), so the test
// needs no locale installed system-wide; Windows has it built in.
class CommaLocale {
  public:
    CommaLocale() : _previous(std::setlocale(LC_ALL, nullptr)) {
#ifdef _WIN32
        // The C runtime's name for it; newer runtimes take "ru-RU" as well.
        for (const char* name : {"Russian_Russia.1251", "ru-RU"})
            if ((_entered = std::setlocale(LC_ALL, name) != nullptr)) break;
#else
        do {
            _folder = std::filesystem::temp_directory_path() /
                      ("orbiscope-locale-test-" + std::to_string(std::random_device{}()));
        } while (!std::filesystem::create_directory(_folder));
        const std::string command =
            "localedef -i ru_RU -f UTF-8 " + (_folder / "ru_RU.UTF-8").string() + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) return;
        setenv("LOCPATH", _folder.c_str(), 1);
        _entered = std::setlocale(LC_ALL, "ru_RU.UTF-8") != nullptr;
#endif
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, _previous.c_str());
#ifndef _WIN32
        unsetenv("LOCPATH");
        std::filesystem::remove_all(_folder);
#endif
    }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;
    bool entered() const {
        return _entered;
    }

  private:
    const std::string _previous;
    std::filesystem::path _folder;
    bool _entered = false;
};

// The GUI toolkit sets the user's locale at start; a Russian one writes decimal commas.
TEST(TextFormat, DecimalPointUnderACommaLocale) {
    char comma[16];
    std::string general, formatted;
    decltype(nmea::latlon2dmm(0, 0)) dmm, dms;
    {
        const CommaLocale locale;
        if (!locale.entered()) GTEST_SKIP() << "no Russian locale to be had here";
        std::snprintf(comma, sizeof comma, "%.1f", 1.5);
        general = text::general(0.5);
        formatted = text::format("%.2f", 2.25);
        dmm = nmea::latlon2dmm(55.5, 37.25);
        dms = nmea::latlon2dms(55.5, 37.25);
    }

    EXPECT_STREQ(comma, "1,5");  // the locale does write a comma
    EXPECT_EQ(general, "0.5");
    EXPECT_EQ(formatted, "2.25");
    ASSERT_TRUE(dmm && dms);
    for (const std::string& text : {dmm->lat, dmm->lon, dms->lat, dms->lon})
        EXPECT_EQ(text.find(','), std::string::npos) << text;
}
