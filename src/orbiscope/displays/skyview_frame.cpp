// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/skyview_frame.h"

#include <QGraphicsEllipseItem>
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
#include "orbiscope/displays/canvas_geometry.h"
#include "orbiscope/displays/canvas_text.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/displays/font_scaling.h"
#include "orbiscope/displays/graphview_frame.h"
#include "orbiscope/displays/satellite_display.h"

namespace orbiscope {

namespace {

// Rings from the zenith outwards, in horizon radii; the labels sit on the first five.
constexpr double RINGS[] = {0.166, 0.333, 0.5, 0.666, 0.833, 1.0};
constexpr double MARGIN_DIVISOR = 18;
constexpr double SATELLITE_RADIUS = 0.08;  // of the horizon radius
constexpr double PRN_FONT = 0.66;          // of the axis margin
constexpr double LEGEND_FONT = 0.05;       // of the horizon radius
constexpr double NOTICE_FONT = 0.05;       // of the width
constexpr int LEGEND_COLUMNS = 12;
constexpr int LEGEND_ROWS = 15;
constexpr int LEGEND_XOFF = 10;
constexpr int LEGEND_YOFF = 5;
constexpr int LEGEND_GAP = 5;
constexpr double NORTH_UP = 90;  // degrees the azimuth turns so that north points up
constexpr double FULL_TURN = 360;

constexpr int LABEL_FONT_BASE = 10;
constexpr int LABEL_FONT_REFERENCE = 25;
constexpr int LABEL_FONT_MAX = 20;
constexpr const char* PRN_COLOUR = "white";

// The level the drawing order goes by; an empty level counts as 0.
int order_level(const SatelliteEntry& entry) {
    return entry.snr.value_or(0);
}

// Why the entry cannot be drawn; empty when it can.
QString undrawable(const SatelliteEntry& entry) {
    if (!system_style(entry.system)) return strings::UNKNOWN_SYSTEM.arg(entry.system);
    if (!std::isfinite(*entry.elevation)) return strings::ELEVATION_NOT_A_NUMBER;
    if (!std::isfinite(*entry.azimuth)) return strings::AZIMUTH_NOT_A_NUMBER;
    return {};
}

// Whether two satellite lists draw the same picture: same satellites in the same stacking order,
// at the same whole degrees, used alike. Hover texts may still differ.
bool same_sky(const std::vector<SatelliteEntry>& a, const std::vector<SatelliteEntry>& b) {
    const auto whole = [](const std::optional<double>& degrees) {
        return degrees ? std::optional(std::trunc(*degrees)) : std::nullopt;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](const auto& x, const auto& y) {
        return x.system == y.system && x.number == y.number && x.used == y.used &&
               whole(x.elevation) == whole(y.elevation) && whole(x.azimuth) == whole(y.azimuth);
    });
}

}  // namespace

SkyviewFrame::SkyviewFrame(const Fonts& fonts, const Configuration& configuration,
                           const GNSSStatus& status, const ReceiverSession& session,
                           WallClock clock)
    : CanvasFrame(fonts, WDGSKYVIEW, WIDGETU1),
      _configuration(configuration),
      _status(status),
      _session(session),
      _clock(std::move(clock)),
      _label_font(fonts.sm) {}

SkyviewFrame::Geometry SkyviewFrame::_geometry() const {
    const double w = canvas_width(), h = canvas_height();
    const double margin = std::min(w, h) / MARGIN_DIVISOR;
    return {w / 2, h / 2, std::min(w / 2, h / 2) - margin, margin};
}

void SkyviewFrame::init_frame() {
    scene().clear();
    _shown.clear();
    _marks.clear();
    _notice_shown = false;
    _satellites_drawn = false;
    _legend_shown = _configuration.flag(setting::LEGEND);
    const auto [cx, cy, r, margin] = _geometry();
    const QPen grid(colour(GRIDCOL), 1);
    for (double ring : RINGS) create_circle(scene(), cx, cy, ring * r, grid);
    scene().addLine(cx, cy - r, cx, cy + r, grid);
    scene().addLine(cx - r, cy, cx + r, cy, grid);

    const QColor fg = colour(FGCOL);
    for (int i = 0; i < strings::SKY_ELEVATIONS.size(); ++i)
        add_text(scene(), strings::SKY_ELEVATIONS[i], _label_font, fg,
                 QPointF(cx, cy - RINGS[i] * r));
    add_text(scene(), strings::SKY_EAST, _label_font, fg, QPointF(cx + r, cy));
    add_text(scene(), strings::SKY_WEST, _label_font, fg, QPointF(cx - r, cy));
    add_text(scene(), strings::SKY_NORTH, _label_font, fg, QPointF(cx, cy - r));
    add_text(scene(), strings::SKY_SOUTH, _label_font, fg, QPointF(cx, cy + r));

    if (!_legend_shown) return;
    const double cell_w = static_cast<double>(canvas_width()) / LEGEND_COLUMNS;
    const double cell_h = static_cast<double>(canvas_height()) / LEGEND_ROWS;
    const QFont legend_font = font_of_size(LEGEND_FONT * r);
    int index = 0;
    for (const auto& [system, style] : GNSS_LIST) {
        const double x = LEGEND_XOFF + cell_w * index++;
        const QPointF centre(x + (cell_w - LEGEND_GAP) / 2, LEGEND_YOFF + cell_h / 2);
        const QColor system_colour = colour(style.colour);
        create_circle(scene(), centre.x(), centre.y(), SATELLITE_RADIUS * r,
                      QPen(system_colour, OL_WID), system_colour);
        add_text(scene(), QString::fromLatin1(style.name), legend_font, fg, centre);
    }
}

void SkyviewFrame::update_frame() {
    const double now = _clock();
    bool expired = true;
    std::vector<SatelliteEntry> entries;
    for (const auto& [key, entry] : _status.gsv_data) {
        // A satellite without a position still keeps the data fresh.
        if (is_current(entry, now)) expired = false;
        entries.push_back(entry);
    }
    // Stale data is thrown away before drawing, so this very update shows the empty sky.
    if (expired) {
        emit satellites_expired();
        entries.clear();
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return order_level(a) < order_level(b); });
    const bool notice = _session.is_data_rate_20_Hz();
    const bool grid_current = _satellites_drawn && _notice_shown == notice &&
                              _legend_shown == _configuration.flag(setting::LEGEND);
    // Nothing moved: the items stay and only their hover texts follow, so nothing is repainted.
    if (grid_current && same_sky(entries, _shown)) {
        _retip_satellites(entries);
        return;
    }
    // Only satellites moved: the rings, labels and legend stay as they are (the notice is drawn
    // over the satellites, so with it shown everything is drawn anew).
    if (grid_current && !notice) {
        _remove_satellites();
        _draw_satellites(entries);
        return;
    }
    init_frame();
    _draw_satellites(entries);
    if (notice) _draw_rate_notice();
}

void SkyviewFrame::_remove_satellites() {
    for (const auto& mark : _marks)
        for (QGraphicsItem* item : mark) delete item;
    _marks.clear();
    _satellites_drawn = false;
}

bool SkyviewFrame::_drawable(const SatelliteEntry& entry) {
    if (!entry.elevation || !entry.azimuth) return false;
    if (const QString reason = undrawable(entry); !reason.isEmpty()) {
        report_skipped(WDGSKYVIEW, entry, reason);
        return false;
    }
    return true;
}

void SkyviewFrame::_retip_satellites(const std::vector<SatelliteEntry>& entries) {
    // The same satellites in the same order as shown: only texts whose figures changed are
    // written again.
    const std::vector<SatelliteEntry> before = std::exchange(_shown, entries);
    auto mark = _marks.begin();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!_drawable(entries[i])) continue;
        const auto& items = *mark++;
        if (same_tooltip(entries[i], before[i])) continue;
        const QString tip = satellite_tooltip(entries[i]);
        for (QGraphicsItem* item : items) item->setToolTip(tip);
    }
}

void SkyviewFrame::_draw_satellites(const std::vector<SatelliteEntry>& entries) {
    _shown = entries;
    _satellites_drawn = true;
    const double w = canvas_width(), h = canvas_height();
    const auto [cx, cy, r, margin] = _geometry();
    const QFont prn_font = font_of_size(PRN_FONT * margin);
    for (const SatelliteEntry& entry : entries) {
        if (!_drawable(entry)) continue;
        // Whole degrees, truncated; the azimuth turned into 0..359 (floored modulo).
        const double elevation = std::trunc(*entry.elevation);
        double turned = std::fmod(std::trunc(*entry.azimuth) - NORTH_UP, FULL_TURN);
        if (turned < 0) turned += FULL_TURN;
        const auto [x, y] = cel2cart(elevation, turned);
        const QColor system_colour = colour(system_style(entry.system)->colour);
        const QString tip = satellite_tooltip(entry);
        auto* circle = create_circle(scene(), x * r + w / 2, y * r + h / 2, SATELLITE_RADIUS * r,
                                     QPen(system_colour, OL_WID),
                                     entry.used ? QBrush(system_colour) : QBrush(Qt::NoBrush));
        circle->setToolTip(tip);
        QGraphicsItem* label = add_text(scene(), prn_text(entry.number), prn_font,
                                        colour(PRN_COLOUR), QPointF(x * r + w / 2, y * r + h / 2));
        label->setToolTip(tip);
        _marks.push_back({circle, label});
    }
}

void SkyviewFrame::_draw_rate_notice() {
    add_rate_notice(scene(), canvas_width(), canvas_height(), NOTICE_FONT * canvas_width());
    _notice_shown = true;
}

void SkyviewFrame::canvas_resized() {
    _label_font =
        scale_font(canvas_width(), LABEL_FONT_BASE, LABEL_FONT_REFERENCE, LABEL_FONT_MAX).first;
    const std::vector<SatelliteEntry> shown = _shown;
    const bool notice = _notice_shown;
    init_frame();
    _draw_satellites(shown);
    if (notice) _draw_rate_notice();
}

}  // namespace orbiscope
