#pragma once
// Typed reads of display settings that never throw: a settings file edited by hand may hold a
// value of the wrong type, and a display must still draw.
#include <QString>
#include <string>

namespace orbiscope {

class Configuration;

// The text of a key; `fallback` when the value is not a text.
QString setting_text(const Configuration& configuration, const std::string& key,
                     const QString& fallback);
// The whole number of a key (a flag reads as 0 or 1); `fallback` when it is none.
int setting_int(const Configuration& configuration, const std::string& key, int fallback);
// Whether a flag key is set.
bool setting_flag(const Configuration& configuration, const std::string& key);

}  // namespace orbiscope
