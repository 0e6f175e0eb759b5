// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's number forms, written once and used for record texts, the settings file, the
// banner, the scatter labels and the progress line.
#include <cstdint>
#include <string>

#include "orbiscope/protocol/geodesy.h"

namespace orbiscope::text {

// "%.Nf": rounds the binary value, so -0.0001 at 3 decimals gives "-0.000".
std::string fixed(double value, int decimals);

// "%g": 6 significant digits, exponent form below 1e-4 and from 1e6 ("1e-05").
std::string general(double value);

// Shortest digits that read back to the same double. Positional for decimal exponents -4 to 15,
// with at least one digit after the point ("2.0", "-0.5"); otherwise "1e-05", "1.5e+16".
// Non-finite values give "inf", "-inf" and "nan".
std::string shortest(double value);

// "0x" and lower-case digits, the minus sign in front for negatives ("-0x7fff").
std::string hex(std::int64_t value);

// "HH:MM:SS.ffffff", the one form of a time of day in the console, the log texts, the banner and
// the decoder's status lines. Each field is written with its own width (two digits, six for the
// microseconds); the parsers give no wider values.
std::string time_of_day(const TimeOfDay& time);
void append_time_of_day(std::string& out, const TimeOfDay& time);

// printf-style formatting into a std::string. mingw-w64 formats by the C99 rules its C++ runtime
// uses, not by Microsoft's, so its format check must be told so.
#ifdef __MINGW32__
std::string format(const char* fmt, ...) __attribute__((format(gnu_printf, 1, 2)));
#else
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
#endif

}  // namespace orbiscope::text
