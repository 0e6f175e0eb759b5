// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The KLTR frame: preamble "KLTR", then the payload (identifier, body, 16-bit big-endian word sum
// of identifier and body). No length field: each identifier has a fixed payload length.
#include <cstdint>
#include <optional>
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

inline constexpr std::string_view PREAMBLE = "KLTR";

// Sum of the bytes read as big-endian 16-bit words, modulo 65536. An odd length has no word sum:
// the result is absent and a diagnostic with the offending bytes goes to standard output.
std::optional<std::uint16_t> calc_checksum(std::string_view data);

// PREAMBLE + id + body + the word sum of id and body. Throws std::invalid_argument when id and
// body together have an odd length.
Bytes build_frame(char id, std::string_view body);

}  // namespace orbiscope
