// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Typed values of NMEA sentence fields. A filled numeric field is a number, an empty field is an
// empty text, a text field stays text; times, dates and coordinates get their own forms. A field
// whose text does not read as its kind counts as empty, so no garbage ever passes for a value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "orbiscope/protocol/geodesy.h"

namespace orbiscope::nmea {

// The time of day that the KLTR records use too.
using TimeOfDay = orbiscope::TimeOfDay;

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const Date&) const = default;
};

// Text (the empty text for an empty field), whole number, real number, time of day or date.
// Latitude and longitude are real numbers: signed decimal degrees.
using FieldValue = std::variant<std::string, std::int64_t, double, TimeOfDay, Date>;

bool is_empty(const FieldValue& value);
bool is_number(const FieldValue& value);
// A whole or real number as double; nothing for any other value.
std::optional<double> as_number(const FieldValue& value);
// A whole number; nothing for any other value, real numbers included.
std::optional<std::int64_t> as_integer(const FieldValue& value);
std::optional<TimeOfDay> as_time(const FieldValue& value);
// The value written out: text unchanged, numbers in decimal, time as HH:MM:SS.ffffff, date as
// YYYY-MM-DD. Handy for table keys built from a field ("GGA" + "1").
std::string as_text(const FieldValue& value);

// How the text of one field is read. Each returns nothing when the text is not of that kind.
std::optional<std::int64_t> read_integer(std::string_view text);
std::optional<double> read_real(std::string_view text);
// hhmmss or hhmmss.f with any number of fraction digits; beyond microseconds they are cut off.
std::optional<TimeOfDay> read_time(std::string_view text);
// ddmmyy; the two-digit year counts from 1980 (the GPS epoch) to 2079.
std::optional<Date> read_date(std::string_view text);
// ddmm.mmmm (latitude) or dddmm.mmmm (longitude) with its hemisphere letter N/S or E/W, to signed
// decimal degrees. Minutes of 60 or more, degrees beyond 90 or 180, or a missing or wrong
// hemisphere letter give nothing.
std::optional<double> read_coordinate(std::string_view text, std::string_view hemisphere,
                                      bool latitude);

}  // namespace orbiscope::nmea
