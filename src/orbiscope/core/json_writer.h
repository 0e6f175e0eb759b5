// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings file's one-line JSON form: ", " between members and items, ": " between key and
// value, numbers with a fraction keep it (2.0 stays 2.0), everything outside ASCII as \u escapes,
// no line break at the end.
#include <nlohmann/json.hpp>
#include <string>

namespace orbiscope {

std::string to_json_line(const nlohmann::ordered_json& value);

}  // namespace orbiscope
