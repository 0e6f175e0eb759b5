#include "orbiscope/core/configuration.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "orbiscope/core/app.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/protocol/message_format.h"

namespace orbiscope {

namespace {

using json = nlohmann::ordered_json;

const json& defaults_without_widgets() {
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

}  // namespace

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

Configuration::Configuration(App& app) : settings(json::object()), _app(app) {
    for (const auto& entry : app.widget_state.state)
        settings[entry.name.toStdString()] = entry.visible;
    for (const auto& [key, value] : defaults_without_widgets().items()) settings[key] = value;
}

const json& Configuration::get(const std::string& name) const {
    return settings.at(name);
}

void Configuration::set(const std::string& name, json value) {
    auto it = settings.find(name);
    if (it == settings.end()) throw std::out_of_range("no setting named " + name);
    *it = std::move(value);
}

std::pair<QString, QString> Configuration::loadfile(const std::optional<QString>& filename) {
    ConfigRead read = _app.file_handler.load_config(filename);
    if (!read.error.isEmpty()) return {read.path, read.error};
    for (auto& [key, value] : read.settings.items()) {
        if (!settings.contains(key))
            return {read.path, strings::UNRECOGNISED_SETTING.arg(QString::fromStdString(key),
                                                                 value_text(value))};
        if (key == "guiupdateinterval_f")
            value =
                std::max(MIN_GUI_UPDATE_INTERVAL, as_number(value).value_or(GUI_UPDATE_INTERVAL));
        set(key, value);
    }
    return {read.path, {}};
}

QString Configuration::savefile(const std::optional<QString>& filename) {
    // The widget keys go out as true or false, whatever form a loaded file gave them.
    json out = settings;
    for (const auto& entry : _app.widget_state.state) {
        auto& value = out[entry.name.toStdString()];
        value = is_truthy(value);
    }
    return _app.file_handler.save_config(out, filename);
}

void Configuration::loadcli(const std::optional<QString>& userport,
                            const std::optional<QString>& mqapikey) {
    const auto apply = [this](const char* key, const std::optional<QString>& named,
                              const char* variable) {
        if (named) {
            set(key, named->toStdString());
        } else if (qEnvironmentVariableIsSet(variable)) {
            set(key, qEnvironmentVariable(variable).toStdString());
        }
    };
    apply("userport_s", userport, "ORBISCOPE_USERPORT");
    apply("mqapikey_s", mqapikey, "MQAPIKEY");
}

}  // namespace orbiscope
