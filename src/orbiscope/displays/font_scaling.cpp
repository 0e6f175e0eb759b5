// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/font_scaling.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <algorithm>

namespace orbiscope {

namespace {

// Turns a width in pixels into a font size by measuring a run of W and scaling in proportion. The
// font returned is of the application's default family, even when the caller supplies another font
// to measure with.
constexpr int MEASURE_SIZE = 12;
// Qt refuses point sizes below 1; a widget too narrow for any text still gets the smallest font.
constexpr int MIN_POINT_SIZE = 1;

}  // namespace

int fontheight(const QFont& font) {
    return QFontMetrics(font).lineSpacing();
}

int fontwidth(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

QFont font_of_size(double size) {
    QFont font = QGuiApplication::font();
    font.setPointSize(std::max(MIN_POINT_SIZE, static_cast<int>(size)));
    return font;
}

std::pair<QFont, int> scale_font(int width, int base_size, int reference_length, int max_size,
                                 const std::optional<QFont>& font) {
    QFont measuring = font.value_or(QGuiApplication::font());
    if (!font) measuring.setPointSize(MEASURE_SIZE);
    const int reference_width =
        std::max(1, fontwidth(measuring, QString(std::max(reference_length, 1), QLatin1Char('W'))));
    // If the run of W measures 200 pixels, a width of 300 and a base of 8 give 12 points. The
    // floors of 1 above keep the divisor from being zero.
    double size = static_cast<double>(base_size) * width / reference_width;
    if (max_size != 0) size = std::min(size, static_cast<double>(max_size));
    const QFont scaled = font_of_size(size);
    return {scaled, fontheight(scaled)};
}

}  // namespace orbiscope
