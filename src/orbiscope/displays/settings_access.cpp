#include "orbiscope/displays/settings_access.h"

#include <cmath>
#include <limits>

#include "orbiscope/core/configuration.h"

namespace orbiscope {

QString setting_text(const Configuration& configuration, const std::string& key,
                     const QString& fallback) {
    const auto& value = configuration.get(key);
    if (!value.is_string()) return fallback;
    return QString::fromStdString(value.get<std::string>());
}

int setting_int(const Configuration& configuration, const std::string& key, int fallback) {
    const auto& value = configuration.get(key);
    if (!value.is_number()) return fallback;
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(number);
}

bool setting_flag(const Configuration& configuration, const std::string& key) {
    return is_truthy(configuration.get(key));
}

}  // namespace orbiscope
