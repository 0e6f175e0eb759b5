// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/configuration.h"

#include <cassert>
#include <stdexcept>

#include "orbiscope/core/file_handler.h"
#include "orbiscope/core/settings_content.h"
#include "orbiscope/core/strings.h"

namespace orbiscope {

using json = nlohmann::ordered_json;

// Keeps all settings in one ordered JSON object, widget keys first and the key table after them.
// Table keys are reached by position through _value, widget keys by a search on their name. That
// works only while no key is added, removed or moved, so the setters replace values in place.
// Loading and saving go through the file handler, and loadcli lays the named inputs or the
// environment over what is stored.
Configuration::Configuration(const WidgetKeys& widget_keys, FileHandler& files)
    : _settings(json::object()), _files(files) {
    for (const auto& [name, visible] : widget_keys) _settings[name] = visible;
    _first_row = _settings.size();
    for (const auto& [key, value] : default_settings().items()) _settings[key] = value;
    // Fails if a widget key has the name of a table key: the default would overwrite the widget's
    // member instead of adding one, and every later row would be off.
    assert(_settings.size() == _first_row + setting::NAMES.size());
}

const json& Configuration::_value(std::size_t row) const {
    // An ordered_json object stores its members as a vector of pairs, so an offset reaches one
    // directly: with 7 widget keys, row 2 is member 9.
    const auto& member = *(_settings.get_ref<const json::object_t&>().begin() + _first_row + row);
    assert(member.first == setting::NAMES[row]);
    return member.second;
}

json& Configuration::_value(std::size_t row) {
    auto& member = *(_settings.get_ref<json::object_t&>().begin() + _first_row + row);
    assert(member.first == setting::NAMES[row]);
    return member.second;
}

bool Configuration::flag(SettingKey<SettingType::Flag> key) const {
    return is_truthy(_value(key.row));
}

std::optional<int> Configuration::whole(SettingKey<SettingType::Int> key) const {
    return as_int(_value(key.row));
}

std::optional<double> Configuration::number(SettingKey<SettingType::Int> key) const {
    return as_number(_value(key.row));
}

std::optional<double> Configuration::number(SettingKey<SettingType::Number> key) const {
    return as_number(_value(key.row));
}

QString Configuration::text(SettingKey<SettingType::Text> key, const QString& fallback) const {
    const json& value = _value(key.row);
    if (!value.is_string()) return fallback;
    return QString::fromStdString(value.get<std::string>());
}

const json& Configuration::get(const std::string& name) const {
    return _settings.at(name);
}

void Configuration::set(const std::string& name, json value) {
    // Looked up first because operator[] would add an unknown key and change the layout.
    auto it = _settings.find(name);
    if (it == _settings.end()) throw std::out_of_range("no setting named " + name);
    *it = std::move(value);
}

std::pair<QString, QString> Configuration::loadfile(const std::optional<QString>& filename) {
    ConfigRead read = _files.load_config(filename);
    // A failed read returns before the store is touched, so the current settings stay.
    if (!read.error.isEmpty()) return {read.path, read.error};
    return {read.path, apply_config(_settings, read.settings)};
}

QString Configuration::savefile(const std::optional<QString>& filename) {
    // The widget keys go out as true or false, whatever form a loaded file gave them.
    json out = _settings;
    auto& members = out.get_ref<json::object_t&>();
    // Stops at the first table row, so table values are written as they stand. The changes go to
    // the copy, not to the store.
    for (auto it = members.begin(); it != members.begin() + _first_row; ++it)
        it->second = is_truthy(it->second);
    return _files.save_config(out, filename);
}

void Configuration::loadcli(const std::optional<QString>& userport,
                            const std::optional<QString>& mqapikey) {
    const auto apply = [this](SettingKey<SettingType::Text> key,
                              const std::optional<QString>& named, const char* variable) {
        // A named input wins even when it is empty, and so does a variable that is set but empty.
        // With neither, the stored value stays.
        if (named) {
            set(key, named->toStdString());
        } else if (qEnvironmentVariableIsSet(variable)) {
            set(key, qEnvironmentVariable(variable).toStdString());
        }
    };
    apply(setting::USER_PORT, userport, "ORBISCOPE_USERPORT");
    apply(setting::MAP_API_KEY, mqapikey, "MQAPIKEY");
}

}  // namespace orbiscope
