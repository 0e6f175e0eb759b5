// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text helpers of the displays: the DOP description, the fix colour and the banner's position
// texts in the chosen format and units.
#include <QString>
#include <optional>
#include <string_view>

namespace orbiscope {

// The position and height fields of the banner. In "ECEF" they hold X, Y and Z.
struct PositionTexts {
    QString lat;
    QString lon;
    QString alt;
};

// "N/A" for exactly 0, then "Ideal", "Excellent", "Good", "Moderate", "Fair" up to 1, 2, 5, 10,
// 20, "Poor" beyond.
QString dop2str(double dop);

// The banner's colour of a fix text, also the fix band's colour of that fix quality.
QString fix_colour(std::string_view fix);

// Whether the units setting shows heights in feet.
bool is_imperial(const QString& units);

// Latitude, longitude and height in the degrees format ("DD.D", "DM.M", "D.M.S", "ECEF"; any other
// text counts as "DD.D"), lengths in feet when `imperial`. Nothing when a value is missing or not
// a number.
std::optional<PositionTexts> position_texts(std::optional<double> lat, std::optional<double> lon,
                                            std::optional<double> alt,
                                            const QString& degrees_format, bool imperial);

}  // namespace orbiscope
