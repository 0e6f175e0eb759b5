// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Font metrics and the scaling of a font so that a reference text fills a widget's width.
#include <QFont>
#include <QString>
#include <optional>
#include <utility>

namespace orbiscope {

// Line spacing of the font, in pixels.
int fontheight(const QFont& font);

// Width of the text in the font, in pixels.
int fontwidth(const QFont& font, const QString& text = QStringLiteral("W"));

// A font of the default family at `size` points truncated to a whole number; sizes below one
// point, which the toolkit refuses, give the smallest it takes.
QFont font_of_size(double size);

// A font of the default family sized so that `reference_length` letters W fill `width` pixels at
// `base_size`; capped at `max_size` unless it is 0, truncated to whole points. Measured in the
// given font, else in the default family at 12 points. Returns the font and its line height.
std::pair<QFont, int> scale_font(int width, int base_size, int reference_length, int max_size = 0,
                                 const std::optional<QFont>& font = std::nullopt);

}  // namespace orbiscope
