// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/json_writer.h"

#include <gtest/gtest.h>

namespace orbiscope {
namespace {

using json = nlohmann::ordered_json;

// The value is an ordered_json, so its members are written in the order listed and the expected
// text can be compared exactly.
struct WriterCase {
    const char* name;
    json value;
    const char* expected;
};

class JsonWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(JsonWriter, WritesTheOneLineForm) {
    EXPECT_EQ(to_json_line(GetParam().value), GetParam().expected);
}

// 2.0 keeps its fraction, so it reads back as a float and not as an int. 1e15 is written out in
// full, while 1.5e16 gets an exponent. Non-ASCII characters are escaped in keys as well as values.
// Those above U+FFFF need two escapes: U+1F6F0 less 0x10000 is 0xF6F0, whose upper bits 0x3D give
// d83d and whose lower ten bits 0x2F0 give def0.
INSTANTIATE_TEST_SUITE_P(
    Values, JsonWriter,
    ::testing::Values(
        WriterCase{"separators", json{{"a_n", 1}, {"b_l", {1, 2}}, {"c_d", {{"x", true}}}},
                   R"({"a_n": 1, "b_l": [1, 2], "c_d": {"x": true}})"},
        WriterCase{"fraction_kept", json{{"f", 2.0}, {"g", 0.05}, {"h", -0.5}},
                   R"({"f": 2.0, "g": 0.05, "h": -0.5})"},
        WriterCase{"exponent_forms", json::array({1e-05, 1.5e16, 1e15}),
                   "[1e-05, 1.5e+16, 1000000000000000.0]"},
        WriterCase{"integers_stay_integers", json::array({0, -7, 230400, 18446744073709551615u}),
                   "[0, -7, 230400, 18446744073709551615]"},
        WriterCase{"empty_containers", json{{"l", json::array()}, {"d", json::object()}},
                   R"({"l": [], "d": {}})"},
        WriterCase{"null_and_bools", json::array({nullptr, true, false}), "[null, true, false]"},
        WriterCase{"escapes", json("q\"b\\n\n\t\x01"), R"("q\"b\\n\n\t\u0001")"},
        WriterCase{"non_ascii_escaped", json("Ке\u00e9"), R"("\u041a\u0435\u00e9")"},
        WriterCase{"astral_as_surrogates", json("\U0001F6F0"), R"("\ud83d\udef0")"},
        WriterCase{"non_ascii_keys", json{{"ключ", 1}}, R"({"\u043a\u043b\u044e\u0447": 1})"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbiscope
