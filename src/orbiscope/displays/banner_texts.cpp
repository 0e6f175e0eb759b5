// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/banner_texts.h"

#include <cmath>

#include "orbiscope/core/globals.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/helpers.h"
#include "orbiscope/gnss/units.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Widths that keep a label as wide as its usual text while a value is missing.
constexpr int NA_WIDE = 15;  // "N/A" of the time, latitude and longitude
constexpr int NA_HEIGHT = 6;
constexpr int UNIT_WIDTH = 2;
constexpr int SPEED_UNIT_WIDTH = 5;
constexpr int DOP_TEXT_WIDTH = 9;

const QString NA = QStringLiteral("N/A");

QString fixed(double value, int decimals) {
    return QString::fromStdString(text::fixed(value, decimals));
}

// Fills with a leading zero, so 7 gives "07"; 123 is wider than the field and stays whole.
QString two_digits(int count) {
    return QStringLiteral("%1").arg(count, 2, 10, QLatin1Char('0'));
}

// NaN counts as missing, just like an empty optional. After a true result the value can be
// dereferenced.
bool is_number(const std::optional<double>& value) {
    return value && !std::isnan(*value);
}

void add_position(BannerTexts& texts, const GNSSStatus& status, const QString& degrees_format,
                  bool imperial) {
    // The captions and position_texts() follow the same degrees format, so X, Y and Z captions go
    // with ECEF figures.
    const bool ecef = degrees_format == ECEF;
    texts.lat_caption = ecef ? strings::BANNER_X : strings::BANNER_LAT;
    texts.lon_caption = ecef ? strings::BANNER_Y : strings::BANNER_LON;
    texts.alt_caption = ecef ? strings::BANNER_Z : strings::BANNER_ALT;
    const auto position =
        position_texts(status.lat, status.lon, status.alt, degrees_format, imperial);
    if (!position) {
        texts.lat = NA.leftJustified(NA_WIDE);
        texts.lon = NA.leftJustified(NA_WIDE);
        texts.alt = NA.leftJustified(NA_HEIGHT);
        // Without a position the unit is blanked rather than marked N/A, in as many characters as
        // a real unit is padded to.
        texts.alt_unit = QString(UNIT_WIDTH, QLatin1Char(' '));
        return;
    }
    texts.lat = position->lat;
    texts.lon = position->lon;
    texts.alt = position->alt;
    texts.alt_unit =
        (imperial ? strings::UNIT_FEET : strings::UNIT_METRES).leftJustified(UNIT_WIDTH);
}

void add_speed(BannerTexts& texts, const GNSSStatus& status, const QString& units) {
    texts.speed_caption = status.speed_kind == SpeedKind::GroundSpeed ? strings::BANNER_GROUND_SPEED
                                                                      : strings::BANNER_SPEED;
    // The zero only gives the conversions below a number to work on. A missing speed is shown as
    // N/A further down, next to the unit that is set.
    double speed = is_number(status.speed) ? *status.speed : 0.0;
    // Metres per second stay in force for any setting that matches none of the three branches.
    QString unit = strings::UNIT_MS;
    if (units == UI) {
        speed = units::ms2mph(speed);
        unit = strings::UNIT_MPH;
    } else if (units == UIK) {
        speed = units::ms2knots(speed);
        unit = strings::UNIT_KNOTS;
    } else if (units == UMK) {
        speed = units::ms2kmph(speed);
        unit = strings::UNIT_KMPH;
    }
    texts.speed = is_number(status.speed) ? fixed(speed, 2) : NA;
    texts.speed_unit = unit.leftJustified(SPEED_UNIT_WIDTH);
    // At least five characters with one decimal, filled with zeros: 7.5 gives "007.5" and 123.4
    // stays as it is.
    texts.course = is_number(status.course)
                       ? QStringLiteral("%1").arg(*status.course, 5, 'f', 1, QLatin1Char('0'))
                       : NA + QLatin1Char(' ');
}

void add_satellites(BannerTexts& texts, const GNSSStatus& status) {
    // The two counts are shown together or not at all: if either is missing, both read N/A.
    const bool counted = status.siv && status.sip;
    texts.siv = counted ? two_digits(*status.siv) : NA;
    texts.sip = counted ? two_digits(*status.sip) : NA;
    // The line break gives two lines, the height BannerFrame reserves for this label. Passing all
    // the texts to one arg() call keeps a percent sign in one of them from being taken as a
    // placeholder.
    texts.used = QStringLiteral("%1%2\n%3%4")
                     .arg(strings::BANNER_GPS_USED, two_digits(status.used_gps),
                          strings::BANNER_GLN_USED, two_digits(status.used_gln));
}

void add_dop(BannerTexts& texts, const GNSSStatus& status) {
    texts.dop_caption =
        status.dop_kind == DopKind::GDOP ? strings::DOP_CAPTION_KLTR : strings::DOP_CAPTION_NMEA;
    // The figure comes from `pdop` whichever caption was chosen above. A value of 1.5 gives
    // "1.50", a space and its rating padded to nine characters, 14 in all if the rating fits.
    texts.dop = is_number(status.pdop) ? fixed(*status.pdop, 2) + QLatin1Char(' ') +
                                             dop2str(*status.pdop).leftJustified(DOP_TEXT_WIDTH)
                                       : NA;
    // One missing value turns both lines to N/A, so a lone HDOP or VDOP is not shown.
    const bool both = is_number(status.hdop) && is_number(status.vdop);
    texts.hvdop = QStringLiteral("%1%2\n%3%4")
                      .arg(strings::BANNER_HDOP, both ? fixed(*status.hdop, 2) : NA,
                           strings::BANNER_VDOP, both ? fixed(*status.vdop, 2) : NA);
}

}  // namespace

// Works from its arguments alone and starts from an empty record, so nothing carries over from an
// earlier update. BannerFrame passes an unknown status here until data has been received.
BannerTexts banner_texts(const GNSSStatus& status, const QString& degrees_format,
                         const QString& units) {
    BannerTexts texts;
    texts.time = status.utc ? QString::fromStdString(text::time_of_day(*status.utc))
                            : NA.leftJustified(NA_WIDE);
    // The height only needs the choice between feet and metres, so the units are reduced to a flag
    // for it, while the speed needs the exact setting.
    add_position(texts, status, degrees_format, is_imperial(units));
    add_speed(texts, status, units);
    texts.fix = QString::fromStdString(status.fix);
    add_satellites(texts, status);
    add_dop(texts, status);
    // Mode and RAIM, like the fix above, are copied as they are: an empty string gives an empty
    // label, not N/A.
    texts.mode = QString::fromStdString(status.used_groups);
    texts.raim = QString::fromStdString(status.raim_status);
    return texts;
}

}  // namespace orbiscope
