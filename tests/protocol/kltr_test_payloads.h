// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small builders for KLTR payloads and frames in tests.
#include <cctype>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "orbiscope/protocol/kltr_field.h"
#include "orbiscope/protocol/kltr_field_table.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope::test {

// Hex digits (upper case) in pairs; spaces between fields are skipped.
inline Bytes from_hex(std::string_view hex) {
    Bytes out;
    int high = -1;
    for (const char c : hex) {
        if (c == ' ') continue;
        const int nibble = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            out += static_cast<char>(high << 4 | nibble);
            high = -1;
        }
    }
    return out;
}

inline Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

// Where a record's table puts one of its members.
template <class Record, class Value>
const Field& field_of(Value Record::*member) {
    for (const FieldDef<Record>& def : Record::fields()) {
        const auto* held = std::get_if<Value Record::*>(&def.member);
        if (held && *held == member) return def.field;
    }
    throw std::logic_error("a member without a field");
}

// Writes the word sum of everything before the last two bytes into them.
inline Bytes seal(Bytes payload) {
    const std::size_t n = payload.size();
    Field{n - 2, 2}.put_raw(payload, *calc_checksum(std::string_view(payload).substr(0, n - 2)));
    return payload;
}

// A sealed payload of Record: identifier, zeros, whatever `fill` writes, a matching checksum.
template <class Record, class Fill>
Bytes payload_of(Fill fill) {
    Bytes payload(Record::payload_len, '\0');
    payload[0] = Record::ID;
    fill(payload);
    return seal(payload);
}

template <class Record>
Bytes zero_payload() {
    return payload_of<Record>([](Bytes&) {});
}

inline Bytes frame_of(const Bytes& payload) {
    return Bytes("KLTR") + payload;
}

}  // namespace orbiscope::test
