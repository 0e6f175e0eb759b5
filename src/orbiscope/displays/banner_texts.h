// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the banner writes in its labels, made from the status record alone with the degrees
// format and the units chosen: the same record and settings always give the same texts.
#include <QString>

#include "orbiscope/gnss/gnss_status.h"

namespace orbiscope {

struct BannerTexts {
    QString time;
    QString lat_caption, lon_caption, alt_caption;  // "lat:", "lon:", "alt:" or "X:", "Y:", "Z:"
    QString lat, lon, alt, alt_unit;
    QString speed_caption;  // "speed:", or "ground speed:" after NMEA VTG
    QString speed, speed_unit, course;
    QString fix;
    QString siv, sip;
    QString used;         // "GPS: nn" over "GLN: nn"
    QString dop_caption;  // "GDOP:" after the receiver's solution record, "PDOP:" otherwise
    QString dop;
    QString hvdop;  // "HDOP: n.nn" over "VDOP: n.nn"
    QString mode, raim;
};

// `degrees_format` is a degreesformat_s value, `units` a units_s value; other texts count as the
// first choice of each.
BannerTexts banner_texts(const GNSSStatus& status, const QString& degrees_format,
                         const QString& units);

}  // namespace orbiscope
