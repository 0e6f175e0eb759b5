#pragma once
// The settings store: one flat map from key to value in a fixed key order. Built from the
// defaults, then a settings file, then the environment; the panels write changes straight in.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "orbiscope/core/settings_content.h"

namespace orbiscope {

class App;

class Configuration {
  public:
    // Defaults: the seven widget keys with the registry's visibility, then every other key.
    explicit Configuration(App& app);

    // The value of a key; a key not in the store is a programming error (throws).
    const nlohmann::ordered_json& get(const std::string& name) const;
    // Replaces the value of a key; a key not in the store is refused (throws, store unchanged).
    void set(const std::string& name, nlohmann::ordered_json value);

    // Loads a settings file (the user picks it when no name is given). Returns the path read or
    // tried and the error text, empty on success. Members before an unrecognised key stay applied.
    std::pair<QString, QString> loadfile(const std::optional<QString>& filename = std::nullopt);
    // Saves the whole store; returns the error text, strings::CANCELLED, or empty on success.
    QString savefile(const std::optional<QString>& filename = std::nullopt);
    // The named inputs, else the environment variables, for the user port and the map key.
    void loadcli(const std::optional<QString>& userport, const std::optional<QString>& mqapikey);

    // The live map; never gains or loses a key.
    nlohmann::ordered_json settings;

  private:
    App& _app;
};

}  // namespace orbiscope
