// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The word CRC that guards the flash tool and every image chunk: 32-bit little-endian words, each
// XORed into a register that starts at 0xFFFFFFFF and is then shifted left 32 times with the
// polynomial 0x04C11DB7 applied before each shift whose top bit is set; no final XOR.
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

// Data the CRC cannot cover; what() names the length.
class FirmwareLengthError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws FirmwareLengthError when the length is not a multiple of 4.
std::uint32_t firmware_crc(std::string_view data);

// A 32-bit value as the receiver takes it: 4 bytes, least significant first.
Bytes le32(std::uint32_t value);

// The same check firmware_crc() makes, without computing anything.
void require_whole_words(std::string_view data);

}  // namespace orbiscope
