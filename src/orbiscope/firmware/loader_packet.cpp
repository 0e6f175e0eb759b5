// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/loader_packet.h"

#include <string>

#include "orbiscope/firmware/firmware_crc.h"
#include "orbiscope/firmware/flash_constants.h"

namespace orbiscope {
namespace {

// Builds what is sent to the boot loader: data framed into escaped packets, and a flash-tool image
// patched so that its word count and CRC match its contents. Both functions work on their own
// buffer and keep nothing between calls.
constexpr char PACKET_START[] = "\x0F\x0F\x11";
constexpr std::uint8_t CHECK_SEED = 0xB4;
constexpr char ESCAPE = 0x05;
constexpr char PACKET_END = 0x04;

void append_escaped(Bytes& out, char byte) {
    // The prefix keeps a data byte from being taken for a frame mark; 05 itself is escaped so that
    // a literal one stays distinct from a prefix.
    if (byte == 0x0F || byte == 0x04 || byte == ESCAPE) out.push_back(ESCAPE);
    out.push_back(byte);
}

}  // namespace

Bytes loader_packet(std::string_view data) {
    Bytes packet(PACKET_START);
    std::uint8_t check = CHECK_SEED;
    for (char byte : data) {
        // The check runs over the raw bytes, before escaping. For the single byte 04 it is B4 ^ 04
        // = B0, giving 0F 0F 11 05 04 B0 04.
        check ^= static_cast<std::uint8_t>(byte);
        append_escaped(packet, byte);
    }
    // The check can itself come out as a reserved value: data B0 gives B4 ^ B0 = 04, sent as 05
    // 04.
    append_escaped(packet, static_cast<char>(check));
    packet.push_back(PACKET_END);
    return packet;
}

Bytes prepare_flash_tool(Bytes image) {
    require_whole_words(image);
    if (image.size() < FLASH_TOOL_WORD_COUNT_OFFSET + 4)
        throw FirmwareLengthError(
            "Файл flash_tool.bin слишком короткий: " + std::to_string(image.size()) + " байт");
    // The 1 is the CRC word added below: 1024 bytes are 256 words, so 257 (0x0101) is stored. The
    // count is kept in 16 bits.
    const auto words = static_cast<std::uint16_t>(image.size() / 4 + 1);
    image.replace(FLASH_TOOL_WORD_COUNT_OFFSET, 4, le32(FLASH_TOOL_WORD_COUNT_TAG + words));
    // The CRC is taken after the count is in place, so it covers the patched field as well.
    return image + le32(firmware_crc(image));
}

}  // namespace orbiscope
