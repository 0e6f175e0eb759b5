// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/fix_lookup.h"

#include <set>

namespace orbiscope {

// Translates NMEA fix indicators into display texts and grades such texts by worth. fix2desc joins
// sentence type and indicator into one key for the table here, and fix_quality sorts a text into
// good, weak or none. The lookup tables are function-local statics, built at first use and shared
// by later calls.
const std::map<std::string, std::string, std::less<>>& FIXLOOKUP() {
    // The D (differential) indicator means "RTK" for GLL and VTG but "VALID" for GNS and RMC.
    static const std::map<std::string, std::string, std::less<>> table = {
        {"GGA1", "VALID"},     {"GGA2", "VALID"}, {"GGA4", "RTK FIXED"}, {"GGA5", "RTK FLOAT"},
        {"GGA6", "DR"},        {"GLLA", "VALID"}, {"GLLD", "RTK"},       {"GLLE", "DR"},
        {"GNSA", "VALID"},     {"GNSD", "VALID"}, {"GNSF", "RTK FLOAT"}, {"GNSR", "RTK FIXED"},
        {"GNSE", "DR"},        {"RMCA", "VALID"}, {"RMCD", "VALID"},     {"RMCF", "RTK FLOAT"},
        {"RMCR", "RTK FIXED"}, {"RMCE", "DR"},    {"VTGA", "VALID"},     {"VTGD", "RTK"},
        {"VTGE", "DR"},
    };
    return table;
}

std::string fix2desc(std::string_view sentence_type, std::string_view fix_code) {
    // "GGA" and "4" make "GGA4", which gives "RTK FIXED"; "GGA0" is not in the table and gives
    // NO_FIX.
    std::string key(sentence_type);
    key += fix_code;
    const auto& table = FIXLOOKUP();
    const auto found = table.find(key);
    return found == table.end() ? NO_FIX : found->second;
}

FixQuality fix_quality(std::string_view fix) {
    static const std::set<std::string, std::less<>> good = {"3D",        "GNSS+DR",   "RTK",
                                                            "RTK FIXED", "RTK FLOAT", "VALID"};
    static const std::set<std::string, std::less<>> weak = {"2D", "DR"};
    // The whole text must match, case included, so "WRONG FIX" ends up as None.
    if (good.contains(fix)) return FixQuality::Good;
    if (weak.contains(fix)) return FixQuality::Weak;
    return FixQuality::None;
}

}  // namespace orbiscope
