// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the panels show stored values in their controls and convert the controls' texts back into
// stored values.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace orbiscope {

// A stored value as a control shows it: texts as they are, whole numbers without a fraction,
// other numbers in their shortest form ("2" for 2.0, "1.5", "0.1"), flags as 1 or 0.
QString control_text(const nlohmann::ordered_json& value);

// The text as a whole number or a number; nothing when it is not one.
std::optional<int> whole_number(const QString& text);
std::optional<double> decimal_number(const QString& text);

}  // namespace orbiscope
