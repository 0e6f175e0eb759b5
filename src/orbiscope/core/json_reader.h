// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads JSON text into an ordered value in time linear in its size. The library's own ordered
// parser looks every new key up by a linear search, so a file of many keys took quadratic time
// (200,000 keys: half a minute); here every object keeps a hash of its keys while it is built.
// Members keep their order of first appearance; a repeated key takes its last value.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orbiscope {

struct JsonRead {
    nlohmann::ordered_json value;
    std::string error;  // empty on success: the parser's message, or too_deep_error
};

// Values nested deeper than max_depth end the read with too_deep_error.
JsonRead read_ordered_json(std::string_view text, int max_depth, const std::string& too_deep_error);

}  // namespace orbiscope
