#include "orbiscope/core/configuration.h"

#include <stdexcept>

#include "orbiscope/core/app.h"
#include "orbiscope/core/settings_content.h"
#include "orbiscope/core/strings.h"

namespace orbiscope {

using json = nlohmann::ordered_json;

Configuration::Configuration(App& app) : settings(json::object()), _app(app) {
    for (const auto& entry : app.widget_state.state)
        settings[entry.name.toStdString()] = entry.visible;
    for (const auto& [key, value] : default_settings().items()) settings[key] = value;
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
    return {read.path, apply_config(settings, read.settings)};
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
