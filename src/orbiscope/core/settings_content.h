// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a settings file may hold and how it enters the store: the defaults, the check of each
// value against its key's type suffix, and the merge. Neither files nor windows are involved, so
// this part runs on its own (the settings fuzzer drives it).
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace orbiscope {

// How a stored value reads as a flag or a widget's visibility: false, zero, null and empty texts,
// lists and maps are false, anything else true.
bool is_truthy(const nlohmann::ordered_json& value);

// How a stored value reads where a number is wanted: numbers as they are, true and false as 1 and
// 0 (a settings file may give a flag for a number); nothing for any other type. Every reader of a
// numeric setting goes through these, so no stored value can throw out of a read.
std::optional<double> as_number(const nlohmann::ordered_json& value);
// The same, cut toward zero to a whole number; nothing as well when it does not fit an int.
std::optional<int> as_int(const nlohmann::ordered_json& value);

// Every key except the seven widget keys, with its default, in the store's order.
const nlohmann::ordered_json& default_settings();

// The value as shown in messages: texts between double quotes, anything else in its JSON form.
QString value_text(const nlohmann::ordered_json& value);

// The first member whose value does not fit its key's type suffix, as a message; empty if all fit.
QString validate_config(const nlohmann::ordered_json& settings);

struct ConfigText {
    nlohmann::ordered_json settings;  // an object, even when the text held something else
    QString error;                    // empty on success
};

// A settings file's text: a JSON object, nested at most CONFIG_MAX_DEPTH levels, whose values
// fit their keys' type suffixes.
ConfigText parse_config(std::string_view text);

// Copies the loaded members into the store in their order, the GUI update interval held at its
// floor. Stops at the first key the store does not have and returns its message; the members
// before it stay applied.
QString apply_config(nlohmann::ordered_json& store, const nlohmann::ordered_json& loaded);

}  // namespace orbiscope
