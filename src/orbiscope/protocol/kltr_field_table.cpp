// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_field_table.h"

#include <cmath>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Formats a value as text in the form its table entry asks for. The two overloads split the forms
// and hand over to each other: the integer one handles Integer, Hex and Seconds, the double one
// the rest. As neither passes back a form it was handed, the calls end after one hand-over.
constexpr const char* DEGREE_SIGN = "\u00b0";

}  // namespace

std::string shown_text(Shown shown, std::int64_t value) {
    switch (shown) {
        case Shown::Integer:
            return std::to_string(value);
        case Shown::Hex:
            return text::hex(value);
        case Shown::Seconds:
            // 1500 ms gives 1.500.
            return text::fixed(static_cast<double>(value) / 1000.0, 3);
        default:
            return shown_text(shown, static_cast<double>(value));
    }
}

std::string shown_text(Shown shown, double value) {
    switch (shown) {
        case Shown::Fixed1:
            return text::fixed(value, 1);
        case Shown::Fixed2:
            return text::fixed(value, 2);
        case Shown::Fixed3:
            return text::fixed(value, 3);
        case Shown::Fixed6:
            return text::fixed(value, 6);
        case Shown::General:
            return text::general(value);
        case Shown::Degrees:
            return text::fixed(value, 1) + DEGREE_SIGN;
        case Shown::Integer:
        case Shown::Hex:
        case Shown::Seconds:
            // Rounds to the nearest integer rather than cutting: 2.7 in Integer form shows 3.
            return shown_text(shown, static_cast<std::int64_t>(std::llround(value)));
        // Takes Shortest, but Hidden and Derived would land here too.
        default:
            return text::shortest(value);
    }
}

}  // namespace orbiscope
