// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fix texts of NMEA fix indicators, shared by the NMEA handler and the displays.
#include <map>
#include <string>
#include <string_view>

namespace orbiscope {

inline constexpr const char* NO_FIX = "NO FIX";

// Sentence type followed by its fix indicator ("GGA4") → fix text ("RTK FIXED").
const std::map<std::string, std::string, std::less<>>& FIXLOOKUP();

// The fix text of a sentence type and the text of its fix indicator; NO_FIX for any other pair.
std::string fix2desc(std::string_view sentence_type, std::string_view fix_code);

// How much a fix text of either protocol is worth: a full solution ("VALID", "3D", the RTK
// kinds), a weak one ("DR", "2D") or none (any other text).
enum class FixQuality { None = 0, Weak = 1, Good = 2 };
FixQuality fix_quality(std::string_view fix);

}  // namespace orbiscope
