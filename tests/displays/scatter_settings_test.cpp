// SPDX-License-Identifier: GPL-3.0-or-later
// The scatter view's stored map read back with its fallbacks and written whole, without a widget.
#include "orbiscope/displays/scatter_settings.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace orbiscope {

// Checks the conversion between a stored JSON map and ScatterSettings in both directions. Each
// entry of READ_CASES is read on its own and compared with DEFAULTS or with the settings expected
// instead, so an unusable value must not disturb its neighbours. Writing is checked on the dumped
// text, which fixes the order of the members as well as their values. The stream operator makes
// failures readable; it stands outside the unnamed namespace so that gtest finds it by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const ScatterSettings& s) {
    return out << "{lat " << s.reference_lat << ", lon " << s.reference_lon << ", fixed "
               << s.centre_on_fixed << ", autorange " << s.autorange << ", interval " << s.interval
               << ", scale " << s.scale_index << "}";
}

namespace {

using json = nlohmann::ordered_json;

struct ReadCase {
    // Becomes the last part of the gtest name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    json stored;
    ScatterSettings expected;
};

class ScatterSettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ScatterSettingsRead, FallsBackMemberByMember) {
    EXPECT_EQ(read_scatter_settings(GetParam().stored), GetParam().expected);
}

// Scale 17 is the last valid index, which is why a stored 100 also reads as these defaults.
const ScatterSettings DEFAULTS{.reference_lat = 0.0,
                               .reference_lon = 0.0,
                               .centre_on_fixed = false,
                               .autorange = true,
                               .interval = 1,
                               .scale_index = 17};

// Works on a copy, so DEFAULTS stays the same for the other cases. The plain function pointer
// accepts only lambdas that capture nothing.
ScatterSettings with(void (*change)(ScatterSettings&)) {
    ScatterSettings settings = DEFAULTS;
    change(settings);
    return settings;
}

// Numbers out of range are treated in two ways: a scale is clamped, -4 to 0 and 100 to 17, while
// an interval of 0 or 1e12 falls back to 1. Fractions are cut, 5.9 to 5 and 20.7 to 20. Types
// count as well: true is scale 1 but the text "3" is not parsed, null switches autorange off while
// the text "no" leaves it on, and "Fixed" must match in case.
const ReadCase READ_CASES[] = {
    {"EmptyMap", json::object(), DEFAULTS},
    {"NotAMap", json::array({1, 2}), DEFAULTS},
    {"Null", json(), DEFAULTS},
    {"StoreDefaults", json::parse(R"({"scatterautorange_b": 1, "scattercenter_s": "Average",
                     "scatterinterval_n": 1, "scatterscale_n": 100, "scatterlat_f": 0.0,
                     "scatterlon_f": 0.0})"),
     DEFAULTS},
    {"EveryMemberSet",
     json::parse(R"({"maxpoints_n": 2000, "scatterautorange_b": 0, "scattercenter_s": "Fixed",
                     "scatterinterval_n": 10, "scatterscale_n": 9, "scatterlat_f": -33.8688,
                     "scatterlon_f": 151.2093})"),
     {.reference_lat = -33.8688,
      .reference_lon = 151.2093,
      .centre_on_fixed = true,
      .autorange = false,
      .interval = 10,
      .scale_index = 9}},
    {"ScaleBelowTheFirstIndex", json{{"scatterscale_n", -4}},
     with([](ScatterSettings& s) { s.scale_index = 0; })},
    {"ScaleBetweenIndicesRoundsDown", json{{"scatterscale_n", 5.9}},
     with([](ScatterSettings& s) { s.scale_index = 5; })},
    {"ScaleAsBoolean", json{{"scatterscale_n", true}},
     with([](ScatterSettings& s) { s.scale_index = 1; })},
    {"ScaleAsText", json{{"scatterscale_n", "3"}}, DEFAULTS},
    {"ScaleNotFinite", json{{"scatterscale_n", std::numeric_limits<double>::quiet_NaN()}},
     DEFAULTS},
    {"IntervalZero", json{{"scatterinterval_n", 0}}, DEFAULTS},
    {"IntervalBeyondInt", json{{"scatterinterval_n", 1e12}}, DEFAULTS},
    {"IntervalFractionRoundsDown", json{{"scatterinterval_n", 20.7}},
     with([](ScatterSettings& s) { s.interval = 20; })},
    {"CentreOtherText", json{{"scattercenter_s", "fixed"}}, DEFAULTS},
    {"CentreNotText", json{{"scattercenter_s", 1}}, DEFAULTS},
    {"AutorangeOffAsFalse", json{{"scatterautorange_b", false}},
     with([](ScatterSettings& s) { s.autorange = false; })},
    {"AutorangeNull", json{{"scatterautorange_b", nullptr}},
     with([](ScatterSettings& s) { s.autorange = false; })},
    {"AutorangeAnyText", json{{"scatterautorange_b", "no"}}, DEFAULTS},
    {"ReferenceAsText", json{{"scatterlat_f", "55.75"}, {"scatterlon_f", 37.61}},
     with([](ScatterSettings& s) { s.reference_lon = 37.61; })},
    {"ReferenceInfinite", json{{"scatterlat_f", std::numeric_limits<double>::infinity()}},
     DEFAULTS},
};

INSTANTIATE_TEST_SUITE_P(Cases, ScatterSettingsRead, ::testing::ValuesIn(READ_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

// A saved file shows the members in this order, with the most points kept and 0/1 for the box.
TEST(ScatterSettingsMap, WholeMapInTheSavedOrder) {
    // The dump has no spaces and is compared character by character. The maxpoints_n of 2000 is
    // written although no field set here supplies it.
    EXPECT_EQ(scatter_settings_map({.reference_lat = 48.5,
                                    .reference_lon = -0.25,
                                    .centre_on_fixed = true,
                                    .autorange = false,
                                    .interval = 5,
                                    .scale_index = 3})
                  .dump(),
              R"({"maxpoints_n":2000,"scatterautorange_b":0,"scattercenter_s":"Fixed",)"
              R"("scatterinterval_n":5,"scatterscale_n":3,"scatterlat_f":48.5,)"
              R"("scatterlon_f":-0.25})");
    // The defaults are written with scale 17, not 100, and whole-number coordinates keep their
    // decimal point as 0.0.
    EXPECT_EQ(scatter_settings_map(DEFAULTS).dump(),
              R"({"maxpoints_n":2000,"scatterautorange_b":1,"scattercenter_s":"Average",)"
              R"("scatterinterval_n":1,"scatterscale_n":17,"scatterlat_f":0.0,)"
              R"("scatterlon_f":0.0})");
}

}  // namespace
}  // namespace orbiscope
