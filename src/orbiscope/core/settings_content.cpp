// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/settings_content.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "orbiscope/core/globals.h"
#include "orbiscope/core/json_reader.h"
#include "orbiscope/core/json_writer.h"
#include "orbiscope/core/setting_keys.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/protocol/message_format.h"

namespace orbiscope {

namespace {

using json = nlohmann::ordered_json;

// A number held as floating point fails even when it is whole: 10 fits, 10.0 does not.
bool fits_int(const json& v) {
    return v.is_number_integer() || v.is_boolean();
}
bool fits_float(const json& v) {
    return v.is_number() || v.is_boolean();
}
// Flags may be written as numbers, as the defaults are: 0, 1 and 1.0 fit, 2 and the string "1" do
// not.
bool fits_bool(const json& v) {
    if (v.is_boolean()) return true;
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return d == 0.0 || d == 1.0;
}

// The type word of the validation message and the check for each key suffix; a tuple never fits
// because JSON has none.
struct SuffixRule {
    const char* suffix;
    const char* word;
    bool (*fits)(const json&);
};
const SuffixRule SUFFIX_RULES[] = {
    {"_n", "int", fits_int},
    {"_f", "float", fits_float},
    {"_b", "bool", fits_bool},
    {"_d", "dict", [](const json& v) { return v.is_object(); }},
    {"_l", "list", [](const json& v) { return v.is_array(); }},
    {"_t", "tuple", [](const json&) { return false; }},
    {"_s", "str", [](const json& v) { return v.is_string(); }},
};

// The suffix the validator checks for each type of the key table.
constexpr std::string_view suffix_of(SettingType type) {
    // A new SettingType needs its own case. The empty suffix returned below ends every key, so the
    // static_assert would accept such a row unchecked.
    switch (type) {
        case SettingType::Flag:
            return "_b";
        case SettingType::Int:
            return "_n";
        case SettingType::Number:
            return "_f";
        case SettingType::Text:
            return "_s";
        case SettingType::Map:
            return "_d";
        case SettingType::List:
            return "_l";
    }
    return {};
}

constexpr bool suffixes_fit_types() {
    for (std::size_t row = 0; row < setting::NAMES.size(); ++row)
        if (!setting::NAMES[row].ends_with(suffix_of(setting::TYPES[row]))) return false;
    return true;
}
static_assert(suffixes_fit_types(), "a key's suffix must name the type of its row");

std::string map_key_placeholder() {
    return strings::MQAPIKEY_PLACEHOLDER.toStdString();
}
json scatter_defaults() {
    // Each inner pair starts with a string, which makes the JSON library build an object instead
    // of an array of arrays.
    return {{setting::SCATTER_AUTORANGE, 1}, {setting::SCATTER_CENTER, "Average"},
            {setting::SCATTER_INTERVAL, 1},  {setting::SCATTER_SCALE, 100},
            {setting::SCATTER_LAT, 0.0},     {setting::SCATTER_LON, 0.0}};
}
json imu_defaults() {
    return {{"source_s", "ESF-ALG"}, {"range_n", 180}, {"option_s", "N/A"}};
}
json chart_defaults() {
    return {{"numchn", 4}, {"timrng", 240}};
}

}  // namespace

// Built once, on the first call, and shared by reference afterwards. The ordered JSON type keeps
// the table's order. The seven widget keys are not in it.
const json& default_settings() {
    static const json defaults = [] {
        json table = json::object();
#define ORBISCOPE_SETTING_DEFAULT(id, type, name, value) table[name] = value;
        ORBISCOPE_SETTING_KEYS(ORBISCOPE_SETTING_DEFAULT)
#undef ORBISCOPE_SETTING_DEFAULT
        return table;
    }();
    return defaults;
}

bool is_truthy(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return false;
        case json::value_t::boolean:
            return value.get<bool>();
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return value.get<double>() != 0.0;
        case json::value_t::string:
            // empty() is false for every text; the text itself tells.
            return !value.get_ref<const std::string&>().empty();
        case json::value_t::array:
        case json::value_t::object:
            return !value.empty();
        default:
            return true;
    }
}

// Text is not converted: "5" gives nothing, while true gives 1.0.
std::optional<double> as_number(const json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2. The range is tested before the cast, because
// converting a double that does not fit an int is undefined.
std::optional<int> as_int(const json& value) {
    const auto number = as_number(value);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    const double whole = std::trunc(*number);
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}

QString value_text(const json& value) {
    if (value.is_string())
        return QStringLiteral("\"%1\"").arg(QString::fromStdString(value.get<std::string>()));
    return QString::fromStdString(to_json_line(value));
}

// Returns the message for the first value that does not fit, or an empty string. Keys with another
// suffix pass, and so do unknown keys, which apply_config refuses.
QString validate_config(const json& settings) {
    for (const auto& [key, value] : settings.items()) {
        // Without this, size() - 2 would wrap around and substr would throw for a shorter key.
        if (key.size() < 2) continue;
        const std::string suffix = key.substr(key.size() - 2);
        for (const auto& rule : SUFFIX_RULES) {
            if (suffix == rule.suffix && !rule.fits(value))
                return strings::INVALID_VALUE.arg(QString::fromLatin1(rule.word),
                                                  QString::fromStdString(key), value_text(value));
        }
    }
    return {};
}

// Text that cannot be read, or is not an object, gives an empty object with the error. A value of
// the wrong type gives the parsed settings together with the error, so callers must look at the
// error before using them.
ConfigText parse_config(std::string_view text) {
    JsonRead parsed = read_ordered_json(
        text, CONFIG_MAX_DEPTH, strings::CONFIG_TOO_DEEP.arg(CONFIG_MAX_DEPTH).toStdString());
    if (!parsed.error.empty()) return {json::object(), QString::fromStdString(parsed.error)};
    if (!parsed.value.is_object()) return {json::object(), strings::CONFIG_NOT_OBJECT};
    // Must come before the move below, which empties parsed.value.
    QString error = validate_config(parsed.value);
    return {std::move(parsed.value), std::move(error)};
}

// Keys missing from `loaded` keep their stored values. An unknown key ends the loop at once, and
// the entries before it stay written.
QString apply_config(json& store, const json& loaded) {
    for (const auto& [key, value] : loaded.items()) {
        const auto it = store.find(key);
        if (it == store.end())
            return strings::UNRECOGNISED_SETTING.arg(QString::fromStdString(key),
                                                     value_text(value));
        // The interval is stored already raised to the minimum: 0 becomes MIN_GUI_UPDATE_INTERVAL,
        // and a value that is no number becomes GUI_UPDATE_INTERVAL.
        if (key == setting::name(setting::GUI_INTERVAL))
            *it = std::max(MIN_GUI_UPDATE_INTERVAL, as_number(value).value_or(GUI_UPDATE_INTERVAL));
        else
            *it = value;
    }
    return {};
}

}  // namespace orbiscope
