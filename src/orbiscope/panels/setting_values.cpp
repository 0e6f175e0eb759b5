// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/panels/setting_values.h"

namespace orbiscope {

// Turns stored JSON values into the text a control shows and reads numbers back from such text,
// returning nothing for unreadable text so that callers can leave the store alone.
QString control_text(const nlohmann::ordered_json& value) {
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean()) return value.get<bool>() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.is_number_integer()) return QString::number(value.get<long long>());
    // Integers were handled above, since is_number holds for them too. Fifteen digits keep 0.1 as
    // "0.1".
    if (value.is_number()) return QString::number(value.get<double>(), 'g', 15);
    return QString::fromStdString(value.dump());
}

std::optional<int> whole_number(const QString& text) {
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return number;
}

std::optional<double> decimal_number(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return number;
}

}  // namespace orbiscope
