// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/helpers.h"

#include <array>
#include <cmath>
#include <utility>

#include "orbiscope/core/globals.h"
#include "orbiscope/gnss/fix_lookup.h"
#include "orbiscope/gnss/units.h"
#include "orbiscope/protocol/geodesy.h"
#include "orbiscope/protocol/nmea_position.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Turns fix, DOP and position values into the texts and colours the displays show. The free
// functions hold no state, so a result depends on the arguments alone. A position is first checked
// as a whole, then goes down one of three branches: ECEF lengths, degree texts from the NMEA
// module, or plain decimal degrees.
constexpr int DEGREE_DECIMALS = 9;
// Four decimals of a metre are 0.1 mm, about as fine as nine decimals of a degree of latitude (111
// km x 1e-9 = 0.11 mm).
constexpr int LENGTH_DECIMALS = 4;
constexpr int ANGULAR_FIELD_WIDTH = 15;

QString fixed(double value, int decimals) {
    return QString::fromStdString(text::fixed(value, decimals));
}

// The NMEA module's texts, left-aligned in at least 15 characters (the degree sign is one).
std::pair<QString, QString> padded(const nmea::PositionTexts& texts) {
    return {QString::fromStdString(texts.lat).leftJustified(ANGULAR_FIELD_WIDTH),
            QString::fromStdString(texts.lon).leftJustified(ANGULAR_FIELD_WIDTH)};
}

}  // namespace

QString fix_colour(std::string_view fix) {
    switch (fix_quality(fix)) {
        case FixQuality::Good:
            return QStringLiteral("green2");
        case FixQuality::Weak:
            return QStringLiteral("orange");
        case FixQuality::None:
            break;
    }
    return ERRCOL;
}

QString dop2str(double dop) {
    struct Band {
        double upper;
        const char* text;
    };
    // Scanned from the top, so the limits must stay in ascending order. Each limit belongs to its
    // own band: 2.0 is "Excellent", 2.1 is "Good".
    static constexpr std::array<Band, 5> BANDS = {
        {{1, "Ideal"}, {2, "Excellent"}, {5, "Good"}, {10, "Moderate"}, {20, "Fair"}}};
    // Tested before the bands, since 0 would otherwise pass the first limit and read "Ideal".
    if (dop == 0) return QStringLiteral("N/A");
    for (const Band& band : BANDS) {
        if (dop <= band.upper) return QString::fromLatin1(band.text);
    }
    return QStringLiteral("Poor");
}

bool is_imperial(const QString& units) {
    return units == UI || units == UIK;
}

std::optional<PositionTexts> position_texts(std::optional<double> lat, std::optional<double> lon,
                                            std::optional<double> alt,
                                            const QString& degrees_format, bool imperial) {
    if (!lat || !lon || !alt || !std::isfinite(*lat) || !std::isfinite(*lon) ||
        !std::isfinite(*alt)) {
        return std::nullopt;
    }
    // In ECEF all three fields go through this, so X, Y and Z follow the unit setting as the
    // height does.
    const auto length = [imperial](double metres) {
        return fixed(imperial ? units::m2ft(metres) : metres, LENGTH_DECIMALS);
    };
    if (degrees_format == ECEF) {
        const Ecef ecef = lla2ecef(*lat, *lon, *alt);
        return PositionTexts{length(ecef.x), length(ecef.y), length(ecef.z)};
    }
    if (degrees_format == DMM || degrees_format == DMS) {
        const auto texts =
            degrees_format == DMM ? nmea::latlon2dmm(*lat, *lon) : nmea::latlon2dms(*lat, *lon);
        if (!texts) return std::nullopt;
        auto [lat_text, lon_text] = padded(*texts);
        return PositionTexts{lat_text, lon_text, length(*alt)};
    }
    return PositionTexts{fixed(*lat, DEGREE_DECIMALS), fixed(*lon, DEGREE_DECIMALS), length(*alt)};
}

}  // namespace orbiscope
