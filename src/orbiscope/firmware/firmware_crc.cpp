// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/firmware_crc.h"

#include <string>

namespace orbiscope {

// Computes the word checksum after refusing lengths that are not whole words, and writes 32-bit
// values in the matching little-endian byte order.
void require_whole_words(std::string_view data) {
    if (data.size() % 4 != 0)
        throw FirmwareLengthError("Длина данных " + std::to_string(data.size()) +
                                  " байт не кратна 4, контрольную сумму вычислить нельзя");
}

std::uint32_t firmware_crc(std::string_view data) {
    require_whole_words(data);
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t at = 0; at < data.size(); at += 4) {
        std::uint32_t word = 0;
        // Bytes 01 02 03 04 become 0x04030201; the unsigned cast keeps bytes from 0x80 up from
        // sign-extending.
        for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<std::uint8_t>(data[at + i]);
        crc ^= word;
        // The XOR precedes the shift, so a common CRC-32 routine, which shifts first, gives other
        // results.
        for (int bit = 0; bit < 32; ++bit)
            crc = (crc & 0x80000000u) ? (crc ^ 0x04C11DB7u) << 1 : crc << 1;
    }
    return crc;
}

Bytes le32(std::uint32_t value) {
    Bytes out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

}  // namespace orbiscope
