// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A record type's fields, declared once: where each sits in the payload, which member holds its
// value, and how the text form shows it under which label. Decoding, encoding and the text form
// all walk the same table.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "orbiscope/protocol/kltr_field.h"

namespace orbiscope {

// How an item of the text form shows its value.
enum class Shown {
    Hidden,   // decoded, not shown
    Integer,  // decimal
    Fixed1,   // fixed point with 1, 2, 3 or 6 decimals
    Fixed2,
    Fixed3,
    Fixed6,
    General,   // 6 significant digits
    Shortest,  // the shortest text that reads back to the same double
    Hex,       // "0x" and lower-case digits, a minus sign in front
    Seconds,   // milliseconds shown as seconds with 3 decimals
    Degrees,   // 1 decimal and the degree sign
    Derived,   // the text that the entry's function makes of the whole record
};

// The member that holds a field's value: an integer, or a real number for a field with a factor.
// An integer member of a field with a whole-number factor (minutes, seconds) holds the product.
template <class Record>
using FieldMember = std::variant<std::int64_t Record::*, double Record::*>;

template <class Record>
struct FieldDef {
    std::string_view label;
    Field field;
    FieldMember<Record> member;
    Shown shown = Shown::Integer;
    std::string (*derived)(const Record&) = nullptr;  // for Shown::Derived
};

// The value text of an item in the given form (not Hidden, not Derived).
std::string shown_text(Shown shown, std::int64_t value);
std::string shown_text(Shown shown, double value);

}  // namespace orbiscope
