// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/satellite_display.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <iostream>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/canvas_text.h"
#include "orbiscope/displays/font_scaling.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Supplies the pieces that satellite displays have in common: style lookup, age test, label and
// hover texts, a skip report and the rate notice. The functions keep no state; they work on the
// entry or scene they are given. Missing figures become a "not available" text rather than a
// number.
constexpr const char* NOTICE_COLOUR = "gray";
constexpr int NOTICE_OUTLINE = 2;

QString number_or_na(const std::optional<double>& value, const QString& form) {
    if (!value) return strings::NOT_AVAILABLE;
    return form.arg(QString::fromStdString(text::general(*value)));
}

}  // namespace

const GnssSystemStyle* system_style(int system) {
    // The pointer leads into GNSS_LIST itself, so the caller must not delete it.
    const auto found = GNSS_LIST.find(system);
    return found == GNSS_LIST.end() ? nullptr : &found->second;
}

bool is_current(const SatelliteEntry& entry, double now) {
    // An entry exactly SATELLITE_CURRENT_AGE old no longer counts.
    return now - entry.time < SATELLITE_CURRENT_AGE;
}

QString prn_text(int number) {
    // Two is a minimum width: 7 becomes "07", while 123 stays whole.
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString satellite_tooltip(const SatelliteEntry& entry) {
    const GnssSystemStyle* style = system_style(entry.system);
    // An unknown system is shown by its number.
    const QString system = style ? QString::fromLatin1(style->name) : QString::number(entry.system);
    const QString level =
        entry.snr ? strings::SATELLITE_LEVEL.arg(*entry.snr) : strings::NOT_AVAILABLE;
    return strings::SATELLITE_TIP.arg(
        system, prn_text(entry.number), number_or_na(entry.elevation, strings::SATELLITE_DEGREES),
        number_or_na(entry.azimuth, strings::SATELLITE_DEGREES), level,
        entry.used ? strings::SATELLITE_USED : strings::SATELLITE_UNUSED);
}

bool same_tooltip(const SatelliteEntry& a, const SatelliteEntry& b) {
    // Must cover each field satellite_tooltip() uses, or a changed figure would go unnoticed. Two
    // missing values count as equal.
    return a.system == b.system && a.number == b.number && a.elevation == b.elevation &&
           a.azimuth == b.azimuth && a.snr == b.snr && a.used == b.used;
}

void report_skipped(const QString& display, const SatelliteEntry& entry, const QString& reason) {
    const QString key = QString::fromStdString(satellite_key(entry.system, entry.number));
    std::cout << strings::SATELLITE_SKIPPED.arg(display, key, reason).toStdString() << std::endl;
}

QGraphicsItem* add_rate_notice(QGraphicsScene& scene, int w, int h, double font_size) {
    const QColor black = colour(BGCOL);
    auto* box = scene.addRect(QRectF(QPointF(0.2 * w, 0.4 * h), QPointF(0.8 * w, 0.6 * h)),
                              QPen(black, NOTICE_OUTLINE), black);
    QGraphicsSimpleTextItem* text =
        add_text(scene, strings::RATE_20_HZ_NOTICE, font_of_size(font_size), colour(NOTICE_COLOUR),
                 QPointF(0.5 * w, 0.5 * h));
    // Moving or deleting the box now takes the text along. The box's rectangle is given in scene
    // coordinates and its own position stays at the origin, so the text does not shift when it
    // becomes a child.
    text->setParentItem(box);
    return box;
}

}  // namespace orbiscope
