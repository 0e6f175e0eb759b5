// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The firmware version as the receiver stores it: a text such as 1.2.3-4 packed into one 32-bit
// number, and the 4-byte record that carries it as the last item of a flashing run.
#include <cstdint>
#include <optional>
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

// The dot-separated numbers of the part before the first "-", then the remaining "-"-separated
// numbers; three numbers get a 0 appended; the first four at most, each modulo 256, are packed one
// byte each, the first most significant. 1.2.3-4 → 0x01020304, 1.2.3 → 0x01020300,
// 1.2 → 0x00000102. An empty text or any piece that is not a whole number gives 0.
std::uint32_t firmware_version_number(std::string_view text);

// The number big-endian, or no bytes at all when there is no number.
Bytes version_record(std::optional<std::uint32_t> number);

}  // namespace orbiscope
