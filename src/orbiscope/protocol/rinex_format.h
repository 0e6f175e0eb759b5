// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The number and line forms of RINEX 3 files: header lines with their label in columns 61-80,
// Fortran-style D19.12 numbers, calendar epochs.
#include <cstdint>
#include <string>

#include "orbiscope/protocol/calendar_time.h"

namespace orbiscope::rinex {

// `content` padded or cut to 60 columns, then the label: one header line with its line end.
std::string header_line(const std::string& content, const std::string& label);

// Fortran D19.12: " 1.234567890123D+04", "-1.234567890123D-05".
std::string d19(double value);

// "2026 01 01 12 00 00" (the seconds whole) as navigation records begin.
std::string navigation_epoch(const CalendarTime& time);

// "2026 01 01 12 00  0.0500000" as observation epochs begin.
std::string observation_epoch(const CalendarTime& time);

// Text for a header field that must stay in the printable ASCII RINEX allows: Cyrillic
// letters of the receiver's identity in Latin form, anything else as '?'.
std::string ascii(const std::string& utf8);

}  // namespace orbiscope::rinex
