// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour names as the program writes them: X11 names ("green" is #00FF00, "grey40", "green2"),
// which are not Qt's SVG names. User colour tags may also use SVG names and #RRGGBB.
#include <QColor>
#include <QString>
#include <string_view>

namespace orbiscope {

// The colour of an X11 name (case-insensitive, "gray" and "grey" alike), else of an SVG name or a
// #RRGGBB value; an invalid QColor when nothing matches.
QColor colour(std::string_view name);
QColor colour(const QString& name);
inline QColor colour(const char* name) {
    return colour(std::string_view(name));
}

}  // namespace orbiscope
