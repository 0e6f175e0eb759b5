// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/track_points.h"

#include <string>

#include "orbiscope/protocol/calendar_time.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/nmea_message.h"

namespace orbiscope {
namespace {

// Turns decoded messages into track points. A KLTR solution is complete in itself and gives its
// point at once. An NMEA fix is spread over several sentences: GGA or GNS opens a pending point,
// GSA supplies dilution values and dimension, and RMC or ZDA the date. The pending point comes out
// when a GGA or GNS with another time arrives, or at finish(). Date, dilution and dimension
// outlive the epoch and serve later points until replaced.
constexpr std::int64_t KLTR_SOLUTION_VALID = 2;
constexpr std::int64_t MICROSECONDS_PER_DAY = 86400 * MICROSECONDS_PER_SECOND;

// 01:02:03.5 is 3723 s and 500000 us, so 3723500000. The 64-bit second widens the sum before it is
// multiplied, as a day's microseconds do not fit 32 bits.
std::int64_t microseconds_of_day(const TimeOfDay& time) {
    return ((time.hour * 60 + time.minute) * 60 + std::int64_t{time.second}) *
               MICROSECONDS_PER_SECOND +
           time.microsecond;
}

// The GPX fix of a GGA quality indicator; empty for no fix, dead reckoning, manual input and
// simulation, which are no measured positions.
std::optional<std::string> gga_fix(std::int64_t quality) {
    switch (quality) {
        case 1:
            return "3d";
        case 2:
        case 4:  // RTK fixed and float are differential fixes too
        case 5:
            return "dgps";
        case 3:
            return "pps";
        default:
            return std::nullopt;
    }
}

// GNS gives one mode letter per constellation; the best of them stands for the fix.
std::optional<std::string> gns_fix(const std::string& modes) {
    std::optional<std::string> best;
    for (const char mode : modes) {
        // A differential mode outranks the others, so the search ends here. P beats A in either
        // order: "AP" and "PA" both give "pps", while "NN" gives no fix.
        if (mode == 'D' || mode == 'R' || mode == 'F') return "dgps";
        if (mode == 'P') best = "pps";
        if (mode == 'A' && !best) best = "3d";
    }
    return best;
}

std::optional<double> number(const NMEAMessage& sentence, std::string_view name) {
    return nmea::as_number(sentence.get(name));
}

}  // namespace

std::vector<TrackPoint> TrackPoints::feed(const Message& message) {
    if (const NMEAMessage* sentence = message.as_sentence()) return feed_nmea(*sentence);
    if (const KLTRRecord* record = message.as_record())
        if (const auto* solution = record->as<Message_x>())
            if (auto point = from_solution(*solution)) return {*point};
    return {};
}

// Needed after the last message, or the NMEA fix still pending is lost. A second call gives
// nothing.
std::vector<TrackPoint> TrackPoints::finish() {
    return close_epoch();
}

std::optional<TrackPoint> TrackPoints::from_solution(const Message_x& solution) {
    // Only the valid status counts: 6 has the wrong-fix bit beside the valid one.
    if (solution.status != KLTR_SOLUTION_VALID || !solution.vflg) return std::nullopt;
    const Lla lla = solution.lla();
    TrackPoint point;
    // GPS time runs ahead of UTC by the leap seconds: with 18 of them, 12:00:18 GPS is 12:00:00
    // UTC.
    point.utc_us = gps_microseconds(solution.wn_gps, solution.rcv_time) -
                   solution.leap_seconds * MICROSECONDS_PER_SECOND;
    point.lat = lla.lat;
    // 190 becomes -170; 180 itself stays.
    point.lon = lla.lon > 180.0 ? lla.lon - 360.0 : lla.lon;
    point.height = lla.alt;
    point.fix = "3d";
    point.satellites = static_cast<int>(solution.sv_num_gps + solution.sv_num_gln);
    return point;
}

std::vector<TrackPoint> TrackPoints::feed_nmea(const NMEAMessage& sentence) {
    const std::string& type = sentence.sentence_type();
    if (type == "RMC") {
        // An RMC without a date leaves the last known day in force.
        if (const auto* date = std::get_if<nmea::Date>(&sentence.get("date")))
            take_date(*date, nmea::as_time(sentence.get("time")));
        return {};
    }
    if (type == "ZDA") {
        const auto day = nmea::as_integer(sentence.get("day"));
        const auto month = nmea::as_integer(sentence.get("month"));
        const auto year = nmea::as_integer(sentence.get("year"));
        // The ranges are checked before the casts, so that no 64-bit value is cut down to an int
        // that looks valid.
        if (day && month && year && *day >= 1 && *day <= 31 && *month >= 1 && *month <= 12 &&
            *year >= 1980 && *year <= 9999)
            take_date({static_cast<int>(*year), static_cast<int>(*month), static_cast<int>(*day)},
                      nmea::as_time(sentence.get("time")));
        return {};
    }
    if (type == "GSA") {
        _dop = {number(sentence, "HDOP"), number(sentence, "VDOP"), number(sentence, "PDOP")};
        const auto mode = nmea::as_integer(sentence.get("navMode"));
        // Any other mode gives an empty dimension, which leaves the fix as GGA or GNS stated it.
        _dimension = mode == 2 ? "2d" : mode == 3 ? "3d" : "";
        return {};
    }
    if (type != "GGA" && type != "GNS") return {};

    const auto time = nmea::as_time(sentence.get("time"));
    std::vector<TrackPoint> done;
    // Two sentences without a time compare equal and so count as the same epoch.
    if (_pending && _pending_time != time) done = close_epoch();
    if (_pending) return done;  // the same epoch's fix came already (GGA beside GNS)
    const auto fix = type == "GGA" ? gga_fix(nmea::as_integer(sentence.get("quality")).value_or(0))
                                   : gns_fix(nmea::as_text(sentence.get("posMode")));
    const auto lat = number(sentence, "lat");
    const auto lon = number(sentence, "lon");
    // The older point in `done` must still go out. Nothing becomes pending, so the other sentence
    // type can still supply this epoch's fix.
    if (!fix || !lat || !lon) return done;
    TrackPoint point;
    point.lat = *lat;
    point.lon = *lon;
    point.height = number(sentence, "alt");
    point.geoid_height = number(sentence, "sep");
    point.fix = *fix;
    if (const auto used = nmea::as_integer(sentence.get("numSV")))
        point.satellites = static_cast<int>(*used);
    point.hdop = number(sentence, "HDOP");
    // Held back because the GSA, RMC or ZDA that completes it may follow the fix.
    _pending = point;
    _pending_time = time;
    return done;
}

void TrackPoints::take_date(const nmea::Date& date, const std::optional<TimeOfDay>& time) {
    if (date.year < 1980 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31)
        return;
    // Midnight of the date; the time it came with is kept so that close_epoch() can tell which
    // side of midnight it was on.
    _day_us = microseconds_of({date.year, date.month, date.day, 0, 0, 0, 0});
    _day_time = time;
}

std::vector<TrackPoint> TrackPoints::close_epoch() {
    if (!_pending) return {};
    TrackPoint point = *_pending;
    _pending.reset();
    // Only a plain "3d" is lowered; "dgps" and "pps" stay whatever the dimension.
    if (_dimension == "2d" && point.fix == "3d") point.fix = "2d";
    // The sentence's own HDOP goes first, and GSA's only fills the gap.
    if (!point.hdop) point.hdop = _dop.hdop;
    point.vdop = _dop.vdop;
    point.pdop = _dop.pdop;
    if (_pending_time && _day_us) {
        const std::int64_t of_day = microseconds_of_day(*_pending_time);
        std::int64_t day = *_day_us;
        // A date seen on the other side of midnight belongs to the neighbouring day.
        if (_day_time) {
            const std::int64_t date_of_day = microseconds_of_day(*_day_time);
            // Date seen at 23:59:59, fix at 00:00:00: 0 is below 86399 - 43200 = 43199 seconds, so
            // the fix is on the next day.
            if (of_day < date_of_day - MICROSECONDS_PER_DAY / 2) day += MICROSECONDS_PER_DAY;
            // The reverse comes up when the next epoch's RMC arrives before the pending fix is
            // closed: date at 00:00:00, fix at 23:59:59, and 86399 is above 43200, so the fix is
            // on the day before.
            if (of_day > date_of_day + MICROSECONDS_PER_DAY / 2) day -= MICROSECONDS_PER_DAY;
        }
        point.utc_us = day + of_day;
    }
    return {point};
}

}  // namespace orbiscope
