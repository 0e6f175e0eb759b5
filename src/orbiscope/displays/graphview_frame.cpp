// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/graphview_frame.h"

#include <QFontMetricsF>

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/receiver_session.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/canvas_text.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/displays/font_scaling.h"
#include "orbiscope/displays/satellite_display.h"

namespace orbiscope {

namespace {

// Draws one bar per satellite, with its number below and its level above, over a grid and an
// optional legend. update_frame sorts the status table and picks the cheapest of three ways: alter
// bars in place, replace only the bars, or draw everything. _shown keeps the full list last drawn,
// while _marks holds the items of its drawable satellites in the same order. Drawing the axes
// empties the scene, so bars and notice have to be drawn after it.
constexpr int GRID_STEPS = 6;  // 10 dB-Hz each
constexpr int AXIS_TOP = 5;
constexpr int AXIS_LABEL_X = 10;
constexpr int LEGEND_COLUMNS = 10;  // a legend cell is a tenth of the width
constexpr int LEGEND_ROWS = 15;     // and a fifteenth of the height
constexpr double NOTICE_FONT = 0.04;

constexpr int AXIS_FONT_BASE = 8;
constexpr int AXIS_FONT_REFERENCE = 25;
constexpr int AXIS_FONT_MAX = 16;
constexpr int BAR_FONT_BASE = 6;
constexpr int BAR_FONT_MAX = 14;

// The level a bar shows: 1 for an empty or zero level, so the satellite stays visible.
int bar_level(const SatelliteEntry& entry) {
    return entry.snr && *entry.snr != 0 ? *entry.snr : 1;
}

// Whether a satellite's bar looks the same for both entries; hover texts may still differ.
bool same_bar(const SatelliteEntry& a, const SatelliteEntry& b) {
    // Levels are compared as drawn: a change from empty to 0 or to 1 leaves the bar at 1 and
    // counts as none.
    return a.used == b.used && bar_level(a) == bar_level(b);
}

// Whether two sorted satellite lists have the same satellites, so their bars stand in the same
// columns.
bool same_columns(const std::vector<SatelliteEntry>& a, const std::vector<SatelliteEntry>& b) {
    // Position by position, so both lists must be in the same order; lists of different length are
    // unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.system == y.system && x.number == y.number;
    });
}

}  // namespace

GraphviewFrame::GraphviewFrame(const Fonts& fonts, Configuration& configuration,
                               const GNSSStatus& status, const ReceiverSession& session,
                               WallClock clock)
    : CanvasFrame(fonts, WDGLEVELS, WIDGETU2),
      _configuration(configuration),
      _status(status),
      _session(session),
      _clock(std::move(clock)),
      _axis_font(fonts.vsm) {
    set_gesture_tip(strings::TIP_LEVELS_GESTURES);
}

void GraphviewFrame::init_frame() {
    // Forgetting the list keeps a later resize from bringing the old bars back.
    _shown.clear();
    _draw_axes();
}

void GraphviewFrame::_draw_axes() {
    // This deletes every item in the scene, so the pointers kept in _notice and _marks must be
    // dropped before anything uses them.
    scene().clear();
    _notice = nullptr;
    _marks.clear();
    _bars_drawn = false;
    // Remembered so that update_frame can tell when the setting has changed since this drawing.
    _legend_shown = _configuration.flag(setting::LEGEND);
    const int w = canvas_width(), h = canvas_height();
    const QColor axis = colour(AXISCOL), grid = colour(GRIDCOL), fg = colour(FGCOL);
    const double right = w - AXIS_XR + 2;
    for (int i = GRID_STEPS; i >= 1; --i) {
        // Step 6 is the foot of the graph, labelled 60 - 60 = 0; step 3 lies halfway up and is
        // labelled 30. The top of the scale gets no line.
        const double y = (h - AXIS_Y) * static_cast<double>(i) / GRID_STEPS;
        scene().addLine(AXIS_XL, y, right, y, QPen(i == GRID_STEPS ? axis : grid));
        add_text(scene(), QString::number(MAX_SNR - 10 * i), _axis_font, fg,
                 QPointF(AXIS_LABEL_X, y), TextAnchor::Centre, 90);
    }
    scene().addLine(AXIS_XL, AXIS_TOP, AXIS_XL, h - AXIS_Y, QPen(axis));
    scene().addLine(right, AXIS_TOP, right, h - AXIS_Y, QPen(axis));
    add_text(scene(), strings::GRAPH_AXIS_TITLE, _axis_font, fg, QPointF(AXIS_LABEL_X, AXIS_TOP),
             TextAnchor::End, 90);

    if (!_legend_shown) return;
    const double cell_w = static_cast<double>(w) / LEGEND_COLUMNS;
    const double cell_h = static_cast<double>(h) / LEGEND_ROWS;
    int index = 0;
    for (const auto& [system, style] : GNSS_LIST) {
        const double x = LEG_XOFF + cell_w * index++;
        const QColor system_colour = colour(style.colour);
        const QRectF cell(QPointF(x, LEG_YOFF), QPointF(x + cell_w - LEG_GAP, LEG_YOFF + cell_h));
        scene().addRect(cell, QPen(system_colour, OL_WID), system_colour);
        add_text(scene(), QString::fromLatin1(style.name), _axis_font, fg, cell.center());
    }
}

void GraphviewFrame::update_frame() {
    const SatelliteMap& table = _status.gsv_data;
    if (table.empty()) {
        // An empty table leaves the picture as it is, and the check of _notice keeps the notice
        // from being added again at each update.
        if (_session.is_data_rate_20_Hz() && !_notice) _show_rate_notice();
        return;
    }
    std::vector<SatelliteEntry> entries;
    entries.reserve(table.size());
    for (const auto& [key, entry] : table) entries.push_back(entry);
    // The table's own order is not relied on: with a fixed order, the same satellites always fall
    // into the same columns, which same_columns and the redraw in place need.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return std::pair(a.system, a.number) < std::pair(b.system, b.number);
    });

    // A notice on show forces the full drawing, since only emptying the scene takes it away.
    const bool axes_current =
        _bars_drawn && !_notice && _legend_shown == _configuration.flag(setting::LEGEND);
    if (axes_current && same_columns(entries, _shown)) {
        // The same satellites: the items stay, the bars whose level or use changed change in
        // place, so only they are repainted, and hover texts follow their figures.
        _redraw_changed_bars(entries);
    } else if (axes_current) {
        // Only the bars changed: the axes and the legend stay as they are.
        _remove_bars();
        _draw_bars(entries);
    } else {
        _draw_axes();
        _draw_bars(entries);
    }

    const double now = _clock();
    // Checked after drawing: when no satellite is current any more, the bars just drawn are wiped
    // and listeners are told.
    if (std::none_of(entries.begin(), entries.end(),
                     [now](const auto& e) { return is_current(e, now); }))
        clear();
}

std::vector<const SatelliteEntry*> GraphviewFrame::_drawable(
    const std::vector<SatelliteEntry>& entries) {
    // The pointers lead into the caller's vector, which must stay alive and unchanged while they
    // are used; callers therefore pass _shown, not a temporary.
    std::vector<const SatelliteEntry*> drawable;
    for (const SatelliteEntry& entry : entries) {
        if (system_style(entry.system))
            drawable.push_back(&entry);
        else
            report_skipped(WDGLEVELS, entry, strings::UNKNOWN_SYSTEM.arg(entry.system));
    }
    return drawable;
}

std::array<QGraphicsItem*, 3> GraphviewFrame::Bar::items() const {
    return {bar, prn, value};
}

void GraphviewFrame::_remove_bars() {
    for (const Bar& bar : _marks)
        for (QGraphicsItem* item : bar.items()) delete item;
    _marks.clear();
    _bars_drawn = false;
}

std::vector<int> GraphviewFrame::_levels(const std::vector<const SatelliteEntry*>& drawable) {
    std::vector<int> levels;
    levels.reserve(drawable.size());
    for (const SatelliteEntry* entry : drawable) levels.push_back(bar_level(*entry));
    return levels;
}

QFont GraphviewFrame::_bar_font(std::size_t bars) const {
    // The number of bars serves as the reference length, so more bars give smaller text. If ten W
    // measure 120 pixels on a canvas 300 wide, 6 * 300 / 120 = 15 is capped at 14.
    return scale_font(canvas_width(), BAR_FONT_BASE, static_cast<int>(bars), BAR_FONT_MAX).first;
}

GraphviewFrame::Columns GraphviewFrame::_columns(std::size_t bars, const QFont& font) const {
    const int w = canvas_width(), h = canvas_height();
    // Divides by the number of bars, so callers return early when there is nothing to draw.
    Columns columns{static_cast<double>(w - (AXIS_XL + AXIS_XR - 1)) / static_cast<int>(bars),
                    h - (AXIS_Y + 1.0), h};
    // As drawn: never below the legible size.
    const QFontMetricsF metrics(legible(font));
    // When two digits and a pixel of space are wider than a column, neighbouring texts would
    // overlap, so every second one is shifted by a text height: 12.4 gives a shift of 14.
    if (metrics.horizontalAdvance(QStringLiteral("00")) + 1 > columns.column)
        columns.stagger = std::ceil(metrics.height()) + 1;  // the text's box, not just its lines
    return columns;
}

GraphviewFrame::BarShape GraphviewFrame::Columns::shape(double start,
                                                        const std::vector<int>& levels,
                                                        std::size_t index) const {
    // The full scale fills the height above the foot: with a base of 180, level 30 gives a bar of
    // 90 pixels.
    const auto bar_height = [this](int level) { return level * base / MAX_SNR; };
    const double height = bar_height(levels[index]);
    const double middle = start + column / 2;
    const bool odd = stagger > 0 && index % 2 == 1;
    // Staggered, the two rows of PRNs share the margin under the bars' foot.
    const double prn_y =
        stagger > 0 ? base + 1 + stagger / 2 + (odd ? stagger : 0.0) : canvas_height - 10.0;
    double value_y = canvas_height - 12 - height;
    if (odd) {
        // An odd index has a left neighbour for certain, but the last column has none to its
        // right.
        int highest = levels[index - 1];
        if (index + 1 < levels.size()) highest = std::max(highest, levels[index + 1]);
        // Take a canvas 200 high, a base of 180, a stagger of 12 and levels 20, 30, 40. The middle
        // figure would stand at 98, but its taller neighbour's is at 68, so it goes to 68 - 12 =
        // 56, clear of both.
        value_y = std::min(value_y, canvas_height - 12 - bar_height(highest)) - stagger;
    }
    return {QRectF(QPointF(start + 0.1 * column, base - height),
                   QPointF(start + 0.9 * column - 2, base)),
            QPointF(middle, prn_y), QPointF(middle, value_y)};
}

void GraphviewFrame::_draw_bars(const std::vector<SatelliteEntry>& entries) {
    // Stored first because the pointers from _drawable must lead into _shown. _marks has to be
    // empty by now, through _draw_axes or _remove_bars, or the marks would no longer match the
    // columns.
    _shown = entries;
    _bars_drawn = true;
    const std::vector<const SatelliteEntry*> drawable = _drawable(_shown);
    if (drawable.empty()) return;

    const QFont font = _bar_font(drawable.size());
    const Columns columns = _columns(drawable.size(), font);
    const QColor fg = colour(FGCOL);
    const std::vector<int> levels = _levels(drawable);
    double start = AXIS_XL + 2;
    std::size_t index = 0;
    for (const SatelliteEntry* entry : drawable) {
        const QColor system_colour = colour(system_style(entry->system)->colour);
        const int level = levels[index];
        const BarShape shape = columns.shape(start, levels, index++);
        const QString tip = satellite_tooltip(*entry);
        Bar bar;
        bar.bar = scene().addRect(shape.bar, QPen(system_colour, OL_WID),
                                  entry->used ? QBrush(system_colour) : QBrush(Qt::NoBrush));
        bar.prn = add_text(scene(), prn_text(entry->number), font, fg, shape.prn_at);
        bar.value = add_text(scene(), QString::number(level), font, fg, shape.value_at);
        for (QGraphicsItem* item : bar.items()) item->setToolTip(tip);
        _marks.push_back(bar);
        start += columns.column;
    }
}

void GraphviewFrame::_redraw_changed_bars(const std::vector<SatelliteEntry>& entries) {
    // The same satellites in the same columns: a bar whose level or use changed takes the shape,
    // fill and figure a fresh drawing would give it, in its place among the items.
    const std::vector<SatelliteEntry> before = std::exchange(_shown, entries);
    const std::vector<const SatelliteEntry*> drawable = _drawable(_shown);
    if (drawable.empty()) return;

    // The number of bars and the canvas width are those of the last drawing, so the font comes out
    // the same and the existing text items can keep theirs.
    const Columns columns = _columns(drawable.size(), _bar_font(drawable.size()));
    const std::vector<int> levels = _levels(drawable);
    double start = AXIS_XL + 2;
    auto mark = _marks.begin();
    for (const SatelliteEntry* entry : drawable) {
        const std::size_t index = static_cast<std::size_t>(mark - _marks.begin());
        const Bar& bar = *mark++;
        // Two indexes are at work: _marks counts only drawable satellites, _shown counts all. If
        // the second of three has an unknown system, the third is mark 1 but entry 2.
        const SatelliteEntry& old = before[static_cast<std::size_t>(entry - _shown.data())];
        // Staggered, a level stands above its neighbours', which may have changed.
        if (!same_bar(*entry, old) || columns.stagger > 0) {
            const int level = levels[index];
            const BarShape shape = columns.shape(start, levels, index);
            bar.bar->setRect(shape.bar);
            const QColor system_colour = colour(system_style(entry->system)->colour);
            bar.bar->setBrush(entry->used ? QBrush(system_colour) : QBrush(Qt::NoBrush));
            bar.value->setText(QString::number(level));
            // Placed after the text is set, because a figure going from 9 to 10 changes its width.
            place_text(*bar.value, shape.value_at);
        }
        // Checked apart from the bar, since the hover text can change while level and use stay the
        // same.
        if (!same_tooltip(*entry, old)) {
            const QString tip = satellite_tooltip(*entry);
            for (QGraphicsItem* item : bar.items()) item->setToolTip(tip);
        }
        start += columns.column;
    }
}

void GraphviewFrame::clear() {
    // Only the display is emptied, not the status table: the next update with satellites draws
    // everything again from there.
    emit satellites_cleared();
    init_frame();
}

void GraphviewFrame::_show_rate_notice() {
    // The font size follows the width: 0.04 of 300 pixels is 12.
    _notice =
        add_rate_notice(scene(), canvas_width(), canvas_height(), NOTICE_FONT * canvas_width());
}

void GraphviewFrame::canvas_resized() {
    _axis_font =
        scale_font(canvas_width(), AXIS_FONT_BASE, AXIS_FONT_REFERENCE, AXIS_FONT_MAX).first;
    // Noted before _draw_axes, which resets _notice along with the scene.
    const bool notice = _notice != nullptr;
    _draw_axes();
    // The bars come from the list last shown, so a resize needs no new data from the receiver.
    _draw_bars(_shown);
    if (notice) _show_rate_notice();
}

void GraphviewFrame::canvas_double_clicked() {
    // Stored as 0 or 1, the form of every flag in the settings file.
    _configuration.set(setting::LEGEND, _configuration.flag(setting::LEGEND) ? 0 : 1);
}

}  // namespace orbiscope
