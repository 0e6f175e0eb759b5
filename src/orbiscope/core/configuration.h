// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings store: one flat map from key to value in a fixed key order. Built from the
// defaults, then a settings file, then the environment; the panels write changes straight in.
#include <QString>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orbiscope/core/setting_keys.h"
#include "orbiscope/core/settings_content.h"

namespace orbiscope {

class FileHandler;

// A widget's settings key and whether the widget shows by default.
using WidgetKeys = std::vector<std::pair<std::string, bool>>;

class Configuration {
  public:
    // Defaults: the widget keys with their visibility, then the key table. Files are read and
    // written through `files`.
    Configuration(const WidgetKeys& widget_keys, FileHandler& files);

    // A key of the table, read without a search. A settings file edited by hand may hold a value
    // of another type than its key names (a flag for a number, a number too large for an int);
    // these reads never throw: nothing, or the fallback, when the value does not convert.
    bool flag(SettingKey<SettingType::Flag> key) const;
    std::optional<int> whole(SettingKey<SettingType::Int> key) const;
    std::optional<double> number(SettingKey<SettingType::Int> key) const;
    std::optional<double> number(SettingKey<SettingType::Number> key) const;
    QString text(SettingKey<SettingType::Text> key, const QString& fallback = {}) const;
    // The stored value as it stands, for maps, lists and controls that show any value.
    template <SettingType T>
    const nlohmann::ordered_json& get(SettingKey<T> key) const {
        return _value(key.row);
    }
    // Replaces the value of a key of the table; the value is not checked.
    template <SettingType T>
    void set(SettingKey<T> key, nlohmann::ordered_json value) {
        _value(key.row) = std::move(value);
    }

    // The value of a key by name, for the widget keys; a key not in the store is a programming
    // error (throws).
    const nlohmann::ordered_json& get(const std::string& name) const;
    // Replaces the value of a key by name; a key not in the store is refused (throws, store
    // unchanged).
    void set(const std::string& name, nlohmann::ordered_json value);

    // Loads a settings file (the user picks it when no name is given). Returns the path read or
    // tried and the error text, empty on success. Members before an unrecognised key stay applied.
    std::pair<QString, QString> loadfile(const std::optional<QString>& filename = std::nullopt);
    // Saves the whole store; returns the error text, strings::CANCELLED, or empty on success.
    QString savefile(const std::optional<QString>& filename = std::nullopt);
    // The named inputs, else the environment variables, for the user port and the map key.
    void loadcli(const std::optional<QString>& userport, const std::optional<QString>& mqapikey);

    // The whole map, widget keys first, then the key table; it never gains or loses a key.
    const nlohmann::ordered_json& settings() const { return _settings; }

  private:
    const nlohmann::ordered_json& _value(std::size_t row) const;
    nlohmann::ordered_json& _value(std::size_t row);

    nlohmann::ordered_json _settings;
    std::size_t _first_row = 0;  // where the key table starts, after the widget keys
    FileHandler& _files;
};

}  // namespace orbiscope
