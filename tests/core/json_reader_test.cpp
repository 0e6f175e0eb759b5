// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/json_reader.h"

#include <gtest/gtest.h>

namespace orbiscope {
namespace {

using json = nlohmann::ordered_json;

// Lists the keys in stored order, so that a test can compare the order, which a lookup by key
// would not show.
std::vector<std::string> keys(const json& object) {
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items()) out.push_back(key);
    return out;
}

// z_n comes twice: it keeps its first place, ahead of a_n, but takes the last value, 3. The object
// inside the array checks that order is kept below arrays as well.
TEST(JsonReader, KeepsTheOrderOfFirstAppearanceAtEveryLevelAndTheLastValueOfARepeatedKey) {
    const JsonRead read = read_ordered_json(
        R"({"z_n": 1, "a_n": 2, "m_d": {"y": 1, "b": [true, null, {"q": 1, "c": 2}]}, "z_n": 3})",
        8, "too deep");
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(keys(read.value), (std::vector<std::string>{"z_n", "a_n", "m_d"}));
    EXPECT_EQ(read.value["z_n"], 3);
    EXPECT_EQ(keys(read.value["m_d"]), (std::vector<std::string>{"y", "b"}));
    EXPECT_EQ(keys(read.value["m_d"]["b"][2]), (std::vector<std::string>{"q", "c"}));
    // The same value the library's own ordered parser gives.
    EXPECT_EQ(read.value, json::parse(R"({"z_n": 1, "a_n": 2, "m_d": {"y": 1, "b": [true, null,
                                         {"q": 1, "c": 2}]}, "z_n": 3})"));
}

TEST(JsonReader, ScalarsAndNumbersKeepTheirKinds) {
    const JsonRead read =
        read_ordered_json(R"([1, -2, 18446744073709551615, 2.0, "\u0416", false, null])", 8, "");
    ASSERT_EQ(read.error, "");
    EXPECT_TRUE(read.value[0].is_number_integer());
    EXPECT_TRUE(read.value[2].is_number_unsigned());
    EXPECT_TRUE(read.value[3].is_number_float());
    EXPECT_EQ(read.value[4], "\xd0\x96");
    EXPECT_EQ(read.value[5], false);
    EXPECT_TRUE(read.value[6].is_null());
}

struct DepthCase {
    int containers;
    bool accepted;
};

// Only containers count towards the limit of 4: four brackets around the 1 pass, five do not.
class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepth, RefusesNestingBeyondTheLimit) {
    const int n = GetParam().containers;
    const std::string text = std::string(n, '[') + "1" + std::string(n, ']');
    const JsonRead read = read_ordered_json(text, 4, "nested too deep");
    EXPECT_EQ(read.error, GetParam().accepted ? "" : "nested too deep");
}

// The last case must end in the error and not exhaust the stack.
INSTANTIATE_TEST_SUITE_P(Limits, JsonDepth,
                         ::testing::Values(DepthCase{1, true}, DepthCase{4, true},
                                           DepthCase{5, false}, DepthCase{100000, false}));

// In turn: empty, cut short, a trailing comma, a missing comma and a byte that is not UTF-8.
TEST(JsonReader, SyntaxErrorsGiveTheParsersMessage) {
    for (const char* text : {"", "{\"a\": ", "{\"a\": 1,}", "[1 2]", "{\"a\": \"\xff\"}"}) {
        const JsonRead read = read_ordered_json(text, 8, "too deep");
        EXPECT_NE(read.error.find("parse error"), std::string::npos) << text;
    }
}

// ordered_json finds a key by scanning its members, so a lookup for every insertion would need
// about 20 billion comparisons here.
TEST(JsonReader, ManyKeysAllArrive) {
    std::string text = "{";
    constexpr int COUNT = 200000;
    for (int i = 0; i < COUNT; ++i)
        text += "\"k" + std::to_string(i) + "_n\": " + std::to_string(i) + ", ";
    // Repeating the first key must change its value in place, so the size stays at COUNT and k0_n
    // still comes first.
    text += "\"k0_n\": -1}";
    const JsonRead read = read_ordered_json(text, 8, "too deep");
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.value.size(), static_cast<std::size_t>(COUNT));
    EXPECT_EQ(read.value.begin().key(), "k0_n");
    EXPECT_EQ(read.value["k0_n"], -1);
    EXPECT_EQ(std::prev(read.value.end()).key(), "k199999_n");
}

}  // namespace
}  // namespace orbiscope
