// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/recording_clock.h"

#include <cmath>

namespace orbiscope {

namespace {

constexpr double DAY = 86400.0;

double seconds_of_day(const TimeOfDay& utc) {
    return utc.hour * 3600.0 + utc.minute * 60.0 + utc.second + utc.microsecond / 1e6;
}

}  // namespace

void RecordingClock::set_time_of_day(const TimeOfDay& utc) {
    const double of_day = seconds_of_day(utc);
    if (!_last_time) {
        // The first time lies after the epochs counted so far, so nothing seen before it looks
        // younger than it is.
        if (of_day <= _now) _day_start = (std::floor((_now - of_day) / DAY) + 1.0) * DAY;
    } else if (_day_start + of_day < *_last_time - DAY / 2) {
        _day_start += DAY;  // midnight passed
    }
    const double time = _day_start + of_day;
    if (_last_time && time > *_last_time) _interval = time - *_last_time;
    _last_time = time;
    _now = time;
}

}  // namespace orbiscope
