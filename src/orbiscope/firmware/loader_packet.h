// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What goes to the receiver's primary boot loader: the flash tool made ready to run, cut into
// escaped data packets.
#include <string_view>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

// One data packet: 0F 0F 11, the data bytes with 0F, 04 and 05 escaped by 05, the check byte
// (0xB4 XOR every data byte, escaped alike), then the end byte 04.
Bytes loader_packet(std::string_view data);

// The flash-tool image with its word count (incl. the CRC word appended here) written into bytes
// 20..23 as 0x08A50000 + n, little-endian, and its CRC appended. Throws FirmwareLengthError when
// the image is not whole words, or is too short to carry the word count.
Bytes prepare_flash_tool(Bytes image);

}  // namespace orbiscope
