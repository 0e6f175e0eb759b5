// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The named fields of the sentence types the program reads, under NMEA 0183's usual names, for
// every field count that NMEA 2.x, 3.x and 4.1+ receivers send.
#include <cstddef>
#include <span>
#include <string_view>

namespace orbiscope::nmea {

enum class FieldKind {
    Text,
    Integer,
    Real,
    Time,
    Date,
    Latitude,   // ddmm.mmmm; its hemisphere letter is the next field
    Longitude,  // dddmm.mmmm; its hemisphere letter is the next field
};

struct FieldDef {
    std::string_view name;
    FieldKind kind;
};

// The definitions of the first fields of a sentence of this type with field_count fields: as many
// as the type names at that count (fewer than field_count when the receiver adds fields of its own,
// none for a type this module does not know).
std::span<const FieldDef> field_layout(std::string_view sentence_type, std::size_t field_count);

}  // namespace orbiscope::nmea
