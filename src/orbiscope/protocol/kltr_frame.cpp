// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/kltr_frame.h"

#include <cstdio>
#include <stdexcept>

namespace orbiscope {

std::optional<std::uint16_t> calc_checksum(std::string_view data) {
    if (data.size() % 2 != 0) {
        std::printf("calc_checksum: odd number of bytes (%zu):", data.size());
        for (const char byte : data) std::printf(" %02x", static_cast<unsigned char>(byte));
        std::printf("\n");
        return std::nullopt;
    }
    // Overflow of this 32-bit sum would do no harm: it wraps at a multiple of 65536, so the low 16
    // bits stay right for any length. Empty data gives 0, not an absent result.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < data.size(); i += 2)
        sum += (static_cast<unsigned char>(data[i]) << 8) | static_cast<unsigned char>(data[i + 1]);
    // Words 0x0102 and 0xFFFF add up to 0x10101, which leaves 0x0101.
    return static_cast<std::uint16_t>(sum & 0xFFFF);
}

Bytes build_frame(char id, std::string_view body) {
    Bytes payload(1, id);
    payload.append(body);
    if (payload.size() % 2 != 0)
        throw std::invalid_argument("KLTR payload of odd length " + std::to_string(payload.size()));
    // The length check above guarantees a value here, so the result is dereferenced without a
    // test.
    const std::uint16_t sum = *calc_checksum(payload);
    Bytes frame(PREAMBLE);
    frame += payload;
    frame += static_cast<char>(sum >> 8);
    frame += static_cast<char>(sum & 0xFF);
    return frame;
}

}  // namespace orbiscope
