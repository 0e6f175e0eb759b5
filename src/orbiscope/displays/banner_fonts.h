// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The banner's three kinds of text (captions, values, small values such as units) in fonts that
// follow the banner's width, kept on the labels that show them. A label sized by lines is as high
// as that many lines of its font whatever it holds, so the banner keeps its height when the first
// data fills its empty labels.
#include <QFont>
#include <array>
#include <vector>

class QLabel;

namespace orbiscope {

struct Fonts;

class BannerFonts {
  public:
    enum class Kind { Caption, Value, Small };

    // Before the first width: captions in `fonts.md2`, values in `fonts.lg`, small ones in
    // `fonts.sm`.
    explicit BannerFonts(const Fonts& fonts);

    // Gives `label` the font of its kind from now on; `lines` above 0 fixes its height at that
    // many lines (from the next apply(), when its margins are set).
    void add(QLabel* label, Kind kind, int lines = 0);
    // Scales the fonts to a banner `width` pixels wide and applies them.
    void scale_to(int width);
    // Sets every label's font and fixed height.
    void apply() const;

  private:
    struct Entry {
        QLabel* label;
        Kind kind;
        int lines;
    };
    const QFont& _font(Kind kind) const { return _fonts[static_cast<std::size_t>(kind)]; }

    std::array<QFont, 3> _fonts;  // by Kind
    std::vector<Entry> _labels;
};

}  // namespace orbiscope
