// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/banner_fonts.h"

#include <QFontMetrics>
#include <QLabel>

#include "orbiscope/core/fonts.h"
#include "orbiscope/displays/font_scaling.h"

namespace orbiscope {

namespace {

// Point sizes, by Kind, at which REFERENCE_LENGTH letters W fill the banner's width.
constexpr std::array<int, 3> BASE_SIZES = {12, 16, 10};
constexpr int REFERENCE_LENGTH = 100;

}  // namespace

// The order has to match Kind, whose values index this array: captions 0, values 1, small ones 2.
BannerFonts::BannerFonts(const Fonts& fonts) : _fonts{fonts.md2, fonts.lg, fonts.sm} {}

void BannerFonts::add(QLabel* label, Kind kind, int lines) {
    label->setFont(_font(kind));
    // The label is not owned, and each apply() uses the pointer, so it has to outlive those calls.
    _labels.push_back({label, kind, lines});
}

void BannerFonts::scale_to(int width) {
    for (std::size_t kind = 0; kind < _fonts.size(); ++kind)
        _fonts[kind] = scale_font(width, BASE_SIZES[kind], REFERENCE_LENGTH).first;
    apply();
}

void BannerFonts::apply() const {
    for (const Entry& entry : _labels) {
        entry.label->setFont(_font(entry.kind));
        if (entry.lines <= 0) continue;
        const QMargins pad = entry.label->contentsMargins();
        // Margins are read at each call because they may be set after add(). Two lines spaced 14
        // pixels with margins of 3 and 3 give 2 * 14 + 6 = 34.
        entry.label->setFixedHeight(entry.lines * QFontMetrics(entry.label->font()).lineSpacing() +
                                    pad.top() + pad.bottom());
    }
}

}  // namespace orbiscope
