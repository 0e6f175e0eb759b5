// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key table: every key of the settings store after the seven widget keys, in store order.
// A row gives the constant the code names the key by, the type of its value, the key as the
// settings file writes it (its last two characters repeat the type for the validator) and the
// default. Only the store's defaults expand the default column, so its names resolve there.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// clang-format off
#define ORBISCOPE_SETTING_KEYS(X)                                                                  \
    X(CHECK_FOR_UPDATE,         Flag,   "checkforupdate_b",      0)                                \
    X(TRANSIENT_DIALOG,         Flag,   "transient_dialog_b",    1)                                \
    X(GUI_INTERVAL,             Number, "guiupdateinterval_f",   GUI_UPDATE_INTERVAL)              \
    X(DEFAULT_PORT,             Text,   "defaultport_s",         RCVR_CONNECTION)                  \
    X(PROTOCOL,                 Int,    "protocol_n",            15)                               \
    X(NMEA_OUTPUT,              Flag,   "nmeaprot_b",            1)                                \
    X(KLTR_OUTPUT,              Flag,   "kltrprot_b",            0)                                \
    X(SOLUTION_RATE,            Int,    "solutionrate_n",        1)                                \
    X(USE_GPS,                  Flag,   "usegps_b",              1)                                \
    X(USE_GLONASS,              Flag,   "usegln_b",              1)                                \
    X(RAIM_STATE,               Flag,   "raimstate_b",           1)                                \
    X(DEGREES_FORMAT,           Text,   "degreesformat_s",       DDD)                              \
    X(COLOUR_TAGGING,           Flag,   "colortag_b",            0)                                \
    X(UNITS,                    Text,   "units_s",               UMM)                              \
    X(AUTOSCROLL,               Flag,   "autoscroll_b",          1)                                \
    X(MAX_LINES,                Int,    "maxlines_n",            100)                              \
    X(CONSOLE_FORMAT,           Text,   "consoleformat_s",       message_format::FORMAT_PARSED)    \
    X(MAP_TYPE,                 Text,   "maptype_s",             "world")                          \
    X(MAP_ZOOM,                 Int,    "mapzoom_n",             10)                               \
    X(MAP_ZOOM_DISABLED,        Flag,   "mapzoom_disabled_b",    0)                                \
    X(GPX_MAP_TYPE,             Text,   "gpxmaptype_s",          "custom")                         \
    X(GPX_MAP_ZOOM,             Int,    "gpxmapzoom_n",          10)                               \
    X(MAP_API_KEY,              Text,   "mqapikey_s",            map_key_placeholder())            \
    X(SHOW_TRACK,               Flag,   "showtrack_b",           0)                                \
    X(LEGEND,                   Flag,   "legend_b",              1)                                \
    X(UNUSED_SATELLITES,        Flag,   "unusedsat_b",           1)                                \
    X(DATA_LOG,                 Flag,   "datalog_b",             0)                                \
    X(LOG_FORMAT,               Text,   "logformat_s",           message_format::FORMAT_BINARY)    \
    X(LOG_PATH,                 Text,   "logpath_s",             "")                               \
    X(RECORD_TRACK,             Flag,   "recordtrack_b",         0)                                \
    X(TRACK_PATH,               Text,   "trackpath_s",           "")                               \
    X(SERIAL_PORT,              Text,   "serialport_s",          "/dev/ttyACM0")                   \
    X(BPS_RATE,                 Int,    "bpsrate_n",             230400)                           \
    X(DATA_BITS,                Int,    "databits_n",            8)                                \
    X(STOP_BITS,                Number, "stopbits_f",            2.0)                              \
    X(PARITY,                   Text,   "parity_s",              PARITY_NONE)                      \
    X(RTS_CTS,                  Flag,   "rtscts_b",              0)                                \
    X(XON_XOFF,                 Flag,   "xonxoff_b",             0)                                \
    X(TIMEOUT,                  Number, "timeout_f",             0.1)                              \
    X(MESSAGE_MODE,             Int,    "msgmode_n",             0)                                \
    X(USER_PORT,                Text,   "userport_s",            "")                               \
    X(INACTIVITY_TIMEOUT,       Int,    "inactivity_timeout_n",  0)                                \
    X(REPLAY_SPEED,             Number, "replayspeed_f",         0.0)                              \
    X(SOCKET_CLIENT_HOST,       Text,   "sockclienthost_s",      "localhost")                      \
    X(SOCKET_CLIENT_PORT,       Int,    "sockclientport_n",      50010)                            \
    X(SOCKET_CLIENT_HTTPS,      Flag,   "sockclienthttps_b",     0)                                \
    X(SOCKET_CLIENT_PROTOCOL,   Text,   "sockclientprotocol_s",  "TCP IPv4")                       \
    X(SOCKET_SERVER,            Flag,   "sockserver_b",          0)                                \
    X(SOCKET_HOST,              Text,   "sockhost_s",            "0.0.0.0")                        \
    X(SOCKET_PORT,              Int,    "sockport_n",            50012)                            \
    X(SOCKET_MODE,              Flag,   "sockmode_b",            0)                                \
    X(LBAND_SERIAL_PORT,        Text,   "lbandclientserialport_s", "/dev/ttyACM1")                 \
    X(LBAND_BPS_RATE,           Int,    "lbandclientbpsrate_n",  9600)                             \
    X(LBAND_DATA_BITS,          Int,    "lbandclientdatabits_n", 8)                                \
    X(LBAND_STOP_BITS,          Number, "lbandclientstopbits_f", 1.0)                              \
    X(LBAND_PARITY,             Text,   "lbandclientparity_s",   PARITY_NONE)                      \
    X(LBAND_RTS_CTS,            Flag,   "lbandclientrtscts_b",   0)                                \
    X(LBAND_XON_XOFF,           Flag,   "lbandclientxonxoff_b",  0)                                \
    X(LBAND_TIMEOUT,            Number, "lbandclienttimeout_f",  0.1)                              \
    X(LBAND_MESSAGE_MODE,       Int,    "lbandclientmsgmode_n",  0)                                \
    X(LBAND_INACTIVITY_TIMEOUT, Int,    "lbandclientinactivity_timeout_n", 0)                      \
    X(LBAND_DATA_RATE,          Int,    "lbandclientdrat_n",     2400)                             \
    X(LBAND_USE_SID,            Flag,   "lbandclientusesid_b",   0)                                \
    X(LBAND_DESCRAMBLE,         Flag,   "lbandclientdescrm_b",   1)                                \
    X(LBAND_PRESCRAMBLE,        Flag,   "lbandclientprescrm_b",  0)                                \
    X(LBAND_OUTPUT_PORT,        Text,   "lbandclientoutport_s",  "Passthrough")                    \
    X(LBAND_DEBUG,              Flag,   "lbandclientdebug_b",    0)                                \
    X(SCATTER_SETTINGS,         Map,    "scattersettings_d",     scatter_defaults())               \
    X(IMU_SETTINGS,             Map,    "imusettings_d",         imu_defaults())                   \
    X(CHART_SETTINGS,           Map,    "chartsettings_d",       chart_defaults())                 \
    X(UBX_PRESETS,              List,   "ubxpresets_l",          json::array())                    \
    X(NMEA_PRESETS,             List,   "nmeapresets_l",         json::array())                    \
    X(TTY_PRESETS,              List,   "ttypresets_l",          json::array())                    \
    X(USER_MAPS,                List,   "usermaps_l",            json::array())                    \
    X(COLOUR_TAGS,              List,   "colortags_l",           json::array())
// clang-format on

namespace orbiscope {

// The type of a key's value, as the typed reads of the store give it.
enum class SettingType : std::uint8_t { Flag, Int, Number, Text, Map, List };

// A key of the store: its row in the key table; the type picks the typed read that fits.
template <SettingType T>
struct SettingKey {
    // The zero-based place in the key table, not counting the seven widget keys: 0 for
    // CHECK_FOR_UPDATE, 2 for GUI_INTERVAL. The same number indexes NAMES and TYPES. The type T is
    // not stored; it lives only in the template argument, so a key of one type passed where
    // another is expected does not compile.
    std::size_t row;
};

namespace setting {

// Numbers the rows by letting the enumerators count up from 0 in table order. Inserting or moving
// a row renumbers those after it, and the constants, NAMES and TYPES follow at the next build. A
// row number therefore means nothing outside one build; what identifies a setting in a file is its
// name.
enum class Row : std::size_t {
// Takes the first column and drops the rest, so the names in the default column need not be
// declared where this header is included. The comma belongs to each row, and an enumerator list
// may end with one.
#define ORBISCOPE_SETTING_ROW(id, type, name, value) id,
    // The table calls the macro it is given once per row with four arguments. A default with a
    // comma outside parentheses, such as a brace list of two members, would count as further
    // arguments and break each expansion; the map defaults are function calls such as
    // scatter_defaults() and pass as one. Each row but the last needs its trailing backslash, and
    // a // comment inside the table would swallow the rows after it, since the lines are joined
    // before comments are removed.
    ORBISCOPE_SETTING_KEYS(ORBISCOPE_SETTING_ROW)
#undef ORBISCOPE_SETTING_ROW
};

// The type column becomes both the enumerator of SettingType and, through it, the template
// argument. Row is a scoped enum, so Row::GUI_INTERVAL and the constant GUI_INTERVAL can share a
// name within this namespace. Being inline, each constant is one object however many source files
// include the header.
#define ORBISCOPE_SETTING_CONSTANT(id, type, name, value) \
    inline constexpr SettingKey<SettingType::type> id{static_cast<std::size_t>(Row::id)};
// The GUI_INTERVAL row, for example, becomes a SettingKey<SettingType::Number> holding 2. Each
// expansion brings its own semicolon, so none follows here. An id used twice in the table already
// fails in the Row enum above.
ORBISCOPE_SETTING_KEYS(ORBISCOPE_SETTING_CONSTANT)
#undef ORBISCOPE_SETTING_CONSTANT

// The key of each row and the type of its value, in store order.
#define ORBISCOPE_SETTING_NAME(id, type, name, value) std::string_view(name),
inline constexpr std::array NAMES{ORBISCOPE_SETTING_KEYS(ORBISCOPE_SETTING_NAME)};
#undef ORBISCOPE_SETTING_NAME
// Uses the second column alone, prefixed with SettingType, so a row with a type word that is not
// an enumerator does not compile.
#define ORBISCOPE_SETTING_TYPE(id, type, name, value) SettingType::type,
// The element type and the length are deduced from the rows. NAMES comes from the same table, so
// both arrays have the same length and order: NAMES[2] is "guiupdateinterval_f" and TYPES[2] is
// Number. The check of the suffixes against the types, in settings_content.cpp, walks the two side
// by side and relies on this.
inline constexpr std::array TYPES{ORBISCOPE_SETTING_KEYS(ORBISCOPE_SETTING_TYPE)};
#undef ORBISCOPE_SETTING_TYPE

// T is deduced from the key, so one function serves the constants of every type, at compile time
// as well as at run time.
template <SettingType T>
constexpr std::string_view name(SettingKey<T> key) {
    // The index is not checked at run time; the constants above are in range because they come
    // from the same table. The view points at a string literal and stays valid for the whole
    // program.
    return NAMES[key.row];
}

// The members of the scatter view's map (SCATTER_SETTINGS); the view also writes MAX_POINTS.
inline constexpr const char* SCATTER_AUTORANGE = "scatterautorange_b";
// A string, "Average" by default. These members sit inside the map, not in the key table:
// validate_config looks at the top-level keys only, so their suffixes are a convention that is not
// checked on loading. A loaded map also replaces the stored one whole, so a member it leaves out
// is then absent from the store.
inline constexpr const char* SCATTER_CENTER = "scattercenter_s";
// A whole number by its suffix, 1 by default.
inline constexpr const char* SCATTER_INTERVAL = "scatterinterval_n";
// A whole number by its suffix, 100 by default.
inline constexpr const char* SCATTER_SCALE = "scatterscale_n";
// Together with SCATTER_LON a pair of floating-point numbers, both 0.0 by default.
inline constexpr const char* SCATTER_LAT = "scatterlat_f";
// Stored apart from SCATTER_LAT, so a loaded map can hold one without the other.
inline constexpr const char* SCATTER_LON = "scatterlon_f";
// Has no entry in scatter_defaults(), so code that reads it must cope with its absence until the
// view has written it.
inline constexpr const char* SCATTER_MAX_POINTS = "maxpoints_n";

}  // namespace setting

}  // namespace orbiscope
