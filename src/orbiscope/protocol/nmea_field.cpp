// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_field.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope::nmea {

namespace {

// Turns the received text of a field into a typed value and gets typed values back out of the
// variant. The readers test the shape of the text first and convert afterwards, so a text that
// fits only in part gives nothing. The coordinate reader splits its text and hands the pieces to
// the integer and real readers. This digit test accepts an empty text, so a caller that needs at
// least one digit has to check for that itself.
bool all_digits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// Two digits at the start of text, which the caller has checked are digits.
int two_digits(std::string_view text) {
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// Digits, optionally one point with digits on either side; at least one digit in all.
bool is_unsigned_decimal(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) return !text.empty() && all_digits(text);
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    // One side may be empty, so "5." and ".5" pass while "." fails. A second point ends up in
    // fraction and fails the digit test.
    return whole.size() + fraction.size() > 0 && all_digits(whole) && all_digits(fraction);
}

}  // namespace

bool is_empty(const FieldValue& value) {
    // Only the text alternative can be empty; the number 0 and the time 00:00:00 are filled
    // values.
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr && text->empty();
}

bool is_number(const FieldValue& value) {
    return std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value);
}

std::optional<double> as_number(const FieldValue& value) {
    // Whole numbers beyond 2^53 in magnitude may be rounded here.
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return static_cast<double>(*whole);
    if (const auto* real = std::get_if<double>(&value)) return *real;
    return std::nullopt;
}

std::optional<std::int64_t> as_integer(const FieldValue& value) {
    if (const auto* whole = std::get_if<std::int64_t>(&value)) return *whole;
    return std::nullopt;
}

std::optional<TimeOfDay> as_time(const FieldValue& value) {
    if (const auto* time = std::get_if<TimeOfDay>(&value)) return *time;
    return std::nullopt;
}

std::string as_text(const FieldValue& value) {
    // std::visit needs a call operator for every alternative, so a type added to FieldValue needs
    // one here too.
    struct Writer {
        std::string operator()(const std::string& text) const { return text; }
        std::string operator()(std::int64_t whole) const { return std::to_string(whole); }
        std::string operator()(double real) const { return text::shortest(real); }
        std::string operator()(const TimeOfDay& t) const { return text::time_of_day(t); }
        std::string operator()(const Date& d) const {
            return text::format("%04d-%02d-%02d", d.year, d.month, d.day);
        }
    };
    return std::visit(Writer{}, value);
}

std::optional<std::int64_t> read_integer(std::string_view text) {
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    // Refuses "+5", " 5" and a lone "-". Leading zeros are fine: "08" reads as 8 in base 10.
    if (digits.empty() || !all_digits(digits)) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits that do not fit 64 bits come back as a range error and give nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> read_real(std::string_view text) {
    const std::string_view unsigned_part = text.starts_with('-') ? text.substr(1) : text;
    // Without this test from_chars would also take "inf" and "nan", which the fixed format does
    // not rule out.
    if (!is_unsigned_decimal(unsigned_part)) return std::nullopt;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<TimeOfDay> read_time(std::string_view text) {
    // two_digits does no checking of its own, so all six digits are verified before it is called.
    if (text.size() < 6 || !all_digits(text.substr(0, 6))) return std::nullopt;
    TimeOfDay time;
    time.hour = two_digits(text);
    time.minute = two_digits(text.substr(2));
    time.second = two_digits(text.substr(4));
    // Second 60 is let through because a leap second is written that way.
    if (time.hour > 23 || time.minute > 59 || time.second > 60) return std::nullopt;
    if (text.size() == 6) return time;
    if (text[6] != '.') return std::nullopt;
    const std::string_view fraction = text.substr(7);
    if (!all_digits(fraction)) return std::nullopt;
    // Worth of the first fraction digit in microseconds: ".25" adds 2 * 100000 + 5 * 10000 =
    // 250000. A point with no digits after it adds nothing.
    int scale = 100000;
    for (std::size_t i = 0; i < fraction.size() && i < 6; ++i, scale /= 10)
        time.microsecond += (fraction[i] - '0') * scale;
    return time;
}

std::optional<Date> read_date(std::string_view text) {
    if (text.size() != 6 || !all_digits(text)) return std::nullopt;
    // The text has the day first and the year last: "230394" gives year2 = 94 and so 1994-03-23,
    // while a year2 of 79 gives 2079.
    const int year2 = two_digits(text.substr(4));
    const Date date{year2 < 80 ? 2000 + year2 : 1900 + year2, two_digits(text.substr(2)),
                    two_digits(text)};
    const std::chrono::year_month_day calendar{
        std::chrono::year(date.year), std::chrono::month(date.month), std::chrono::day(date.day)};
    // Catches days that the month does not have, leap years included: "290224" is a date, "290223"
    // is not.
    if (!calendar.ok()) return std::nullopt;
    return date;
}

std::optional<double> read_coordinate(std::string_view text, std::string_view hemisphere,
                                      bool latitude) {
    // Stays 0 for a lower-case letter, an empty text or a letter of the other axis, and the field
    // is then refused.
    int sign = 0;
    if (hemisphere == (latitude ? "N" : "E")) sign = 1;
    if (hemisphere == (latitude ? "S" : "W")) sign = -1;
    if (sign == 0 || !is_unsigned_decimal(text)) return std::nullopt;

    // The last two digits before the point are the whole minutes, the ones in front the degrees.
    const std::size_t whole_digits = std::min(text.find('.'), text.size());
    // Needs two minute digits and at least one degree digit; with fewer than two, whole_digits - 2
    // below would wrap.
    if (whole_digits < 3) return std::nullopt;
    const auto degrees = read_integer(text.substr(0, whole_digits - 2));
    const auto minutes = read_real(text.substr(whole_digits - 2));
    if (!degrees || !minutes || *minutes >= 60.0) return std::nullopt;
    // "4807.038" splits into 48 and "07.038", which makes 48 + 7.038 / 60 = 48.1173.
    const double value = static_cast<double>(*degrees) + *minutes / 60.0;
    // Tested with the minutes added, so "9000.000" is a latitude and "9000.001" is not.
    if (value > (latitude ? 90.0 : 180.0)) return std::nullopt;
    return sign * value;
}

}  // namespace orbiscope::nmea
