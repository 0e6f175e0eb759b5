/*
 * Each function fetches the key's value from the Configuration and converts it. Text is
 * type-checked before extraction, which would otherwise throw; whole numbers come through an
 * optional and flags through a truthiness test.
 */
#include "orbiscope/displays/settings_access.h"

#include "orbiscope/core/configuration.h"

namespace orbiscope {

QString setting_text(const Configuration& configuration, const std::string& key,
                     const QString& fallback) {
    const auto& value = configuration.get(key);
    if (!value.is_string()) return fallback;
    return QString::fromStdString(value.get<std::string>());
}

int setting_int(const Configuration& configuration, const std::string& key, int fallback) {
    return as_int(configuration.get(key)).value_or(fallback);
}

bool setting_flag(const Configuration& configuration, const std::string& key) {
    return is_truthy(configuration.get(key));
}

}  // namespace orbiscope
