// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/calendar_time.h"

#include <chrono>

namespace orbiscope {
namespace {

// Converts between a count of microseconds since 1970 and calendar fields, and turns a GPS week
// and time of week into such a count. All of it is integer arithmetic, with the days handed to
// std::chrono and the time of day split off by hand.
constexpr std::int64_t MICROSECONDS_PER_DAY = 86400 * MICROSECONDS_PER_SECOND;

// Division that rounds towards minus infinity, so times before 1970 fall on the right day.
std::int64_t floored(std::int64_t value, std::int64_t divisor) {
    // Needs a positive divisor. C++ division truncates towards zero, so -1 over a day gives 0 with
    // remainder -1, corrected to day -1; an exact multiple has remainder 0 and is left alone.
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

}  // namespace

CalendarTime calendar_time(std::int64_t microseconds) {
    const std::int64_t days = floored(microseconds, MICROSECONDS_PER_DAY);
    // Flooring keeps this from 0 up to one microsecond short of a day: -1 gives day -1 and
    // 86399999999, which is 1969-12-31 23:59:59.999999.
    std::int64_t rest = microseconds - days * MICROSECONDS_PER_DAY;
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::days{static_cast<int>(days)}}};
    CalendarTime time;
    time.year = static_cast<int>(date.year());
    time.month = static_cast<int>(static_cast<unsigned>(date.month()));
    time.day = static_cast<int>(static_cast<unsigned>(date.day()));
    time.hour = static_cast<int>(rest / (3600 * MICROSECONDS_PER_SECOND));
    rest %= 3600 * MICROSECONDS_PER_SECOND;
    time.minute = static_cast<int>(rest / (60 * MICROSECONDS_PER_SECOND));
    rest %= 60 * MICROSECONDS_PER_SECOND;
    time.second = static_cast<int>(rest / MICROSECONDS_PER_SECOND);
    time.microsecond = static_cast<int>(rest % MICROSECONDS_PER_SECOND);
    return time;
}

std::int64_t microseconds_of(const CalendarTime& time) {
    // The month must be 1 to 12; a default CalendarTime, with month 0, is no date.
    const std::chrono::sys_days date{std::chrono::year{time.year} /
                                     static_cast<unsigned>(time.month) /
                                     static_cast<unsigned>(time.day)};
    const std::int64_t days = date.time_since_epoch().count();
    // Widening at the seconds makes the multiplication by a million 64-bit; a day's seconds times
    // that would overflow an int.
    return days * MICROSECONDS_PER_DAY +
           ((time.hour * 60 + time.minute) * 60 + std::int64_t{time.second}) *
               MICROSECONDS_PER_SECOND +
           time.microsecond;
}

std::int64_t gps_microseconds(std::int64_t week, std::int64_t time_of_week_ms) {
    // Week 1 and 1500 ms give 316569600 s plus 1.5 s, or 316569601500000.
    return (GPS_EPOCH_UNIX_SECONDS + week * SECONDS_PER_WEEK) * MICROSECONDS_PER_SECOND +
           time_of_week_ms * 1000;
}

}  // namespace orbiscope
