// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Calendar dates and times of day of the receiver's time scales, in whole microseconds so that
// a 20 Hz epoch never picks up a rounding error on its way to a file.
#include <cstdint>

#include "orbiscope/protocol/geodesy.h"

namespace orbiscope {

// 1980-01-06 00:00:00, where GPS weeks count from, in seconds since 1970-01-01.
inline constexpr std::int64_t GPS_EPOCH_UNIX_SECONDS = 315964800;
inline constexpr std::int64_t SECONDS_PER_WEEK = 604800;
inline constexpr std::int64_t MICROSECONDS_PER_SECOND = 1000000;

struct CalendarTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, microsecond = 0;
    bool operator==(const CalendarTime&) const = default;
};

// Microseconds since 1970-01-01 00:00:00 of the same scale, leap seconds not counted.
CalendarTime calendar_time(std::int64_t microseconds);
std::int64_t microseconds_of(const CalendarTime& time);

// A GPS week and milliseconds into it, on the GPS scale.
std::int64_t gps_microseconds(std::int64_t week, std::int64_t time_of_week_ms);

}  // namespace orbiscope
