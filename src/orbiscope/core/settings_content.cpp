#include "orbiscope/core/settings_content.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "orbiscope/core/globals.h"
#include "orbiscope/core/json_reader.h"
#include "orbiscope/core/json_writer.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/protocol/message_format.h"

namespace orbiscope {

namespace {

using json = nlohmann::ordered_json;

bool fits_int(const json& v) {
    return v.is_number_integer() || v.is_boolean();
}
bool fits_float(const json& v) {
    return v.is_number() || v.is_boolean();
}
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

}  // namespace

const json& default_settings() {
    static const json defaults = {
        {"checkforupdate_b", 0},
        {"transient_dialog_b", 1},
        {"guiupdateinterval_f", GUI_UPDATE_INTERVAL},
        {"defaultport_s", RCVR_CONNECTION},
        {"protocol_n", 15},
        {"nmeaprot_b", 1},
        {"kltrprot_b", 0},
        {"solutionrate_n", 1},
        {"usegps_b", 1},
        {"usegln_b", 1},
        {"raimstate_b", 1},
        {"degreesformat_s", DDD},
        {"colortag_b", 0},
        {"units_s", UMM},
        {"autoscroll_b", 1},
        {"maxlines_n", 100},
        {"consoleformat_s", std::string(message_format::FORMAT_PARSED)},
        {"maptype_s", "world"},
        {"mapzoom_n", 10},
        {"mapzoom_disabled_b", 0},
        {"gpxmaptype_s", "custom"},
        {"gpxmapzoom_n", 10},
        {"mqapikey_s", strings::MQAPIKEY_PLACEHOLDER.toStdString()},
        {"showtrack_b", 0},
        {"legend_b", 1},
        {"unusedsat_b", 1},
        {"datalog_b", 0},
        {"logformat_s", std::string(message_format::FORMAT_BINARY)},
        {"logpath_s", ""},
        {"recordtrack_b", 0},
        {"trackpath_s", ""},
        {"serialport_s", "/dev/ttyACM0"},
        {"bpsrate_n", 230400},
        {"databits_n", 8},
        {"stopbits_f", 2.0},
        {"parity_s", PARITY_NONE},
        {"rtscts_b", 0},
        {"xonxoff_b", 0},
        {"timeout_f", 0.1},
        {"msgmode_n", 0},
        {"userport_s", ""},
        {"inactivity_timeout_n", 0},
        {"sockclienthost_s", "localhost"},
        {"sockclientport_n", 50010},
        {"sockclienthttps_b", 0},
        {"sockclientprotocol_s", "TCP IPv4"},
        {"sockserver_b", 0},
        {"sockhost_s", "0.0.0.0"},
        {"sockport_n", 50012},
        {"sockmode_b", 0},
        {"lbandclientserialport_s", "/dev/ttyACM1"},
        {"lbandclientbpsrate_n", 9600},
        {"lbandclientdatabits_n", 8},
        {"lbandclientstopbits_f", 1.0},
        {"lbandclientparity_s", PARITY_NONE},
        {"lbandclientrtscts_b", 0},
        {"lbandclientxonxoff_b", 0},
        {"lbandclienttimeout_f", 0.1},
        {"lbandclientmsgmode_n", 0},
        {"lbandclientinactivity_timeout_n", 0},
        {"lbandclientdrat_n", 2400},
        {"lbandclientusesid_b", 0},
        {"lbandclientdescrm_b", 1},
        {"lbandclientprescrm_b", 0},
        {"lbandclientoutport_s", "Passthrough"},
        {"lbandclientdebug_b", 0},
        {"scattersettings_d",
         {{"scatterautorange_b", 1},
          {"scattercenter_s", "Average"},
          {"scatterinterval_n", 1},
          {"scatterscale_n", 100},
          {"scatterlat_f", 0.0},
          {"scatterlon_f", 0.0}}},
        {"imusettings_d", {{"source_s", "ESF-ALG"}, {"range_n", 180}, {"option_s", "N/A"}}},
        {"chartsettings_d", {{"numchn", 4}, {"timrng", 240}}},
        {"ubxpresets_l", json::array()},
        {"nmeapresets_l", json::array()},
        {"ttypresets_l", json::array()},
        {"usermaps_l", json::array()},
        {"colortags_l", json::array()},
    };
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
        case json::value_t::array:
        case json::value_t::object:
            return !value.empty();
        default:
            return true;
    }
}

std::optional<double> as_number(const json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) return value.get<double>();
    return std::nullopt;
}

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

QString validate_config(const json& settings) {
    for (const auto& [key, value] : settings.items()) {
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

ConfigText parse_config(std::string_view text) {
    JsonRead parsed = read_ordered_json(
        text, CONFIG_MAX_DEPTH, strings::CONFIG_TOO_DEEP.arg(CONFIG_MAX_DEPTH).toStdString());
    if (!parsed.error.empty()) return {json::object(), QString::fromStdString(parsed.error)};
    if (!parsed.value.is_object()) return {json::object(), strings::CONFIG_NOT_OBJECT};
    QString error = validate_config(parsed.value);
    return {std::move(parsed.value), std::move(error)};
}

QString apply_config(json& store, const json& loaded) {
    for (const auto& [key, value] : loaded.items()) {
        const auto it = store.find(key);
        if (it == store.end())
            return strings::UNRECOGNISED_SETTING.arg(QString::fromStdString(key),
                                                     value_text(value));
        if (key == "guiupdateinterval_f")
            *it = std::max(MIN_GUI_UPDATE_INTERVAL, as_number(value).value_or(GUI_UPDATE_INTERVAL));
        else
            *it = value;
    }
    return {};
}

}  // namespace orbiscope
