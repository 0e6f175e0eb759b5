// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One big-endian integer field of a KLTR payload: where it sits, how wide it is, its sign, and the
// bias and factor that turn it into a value.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "orbiscope/protocol/message.h"

namespace orbiscope {

struct Field {
    std::size_t offset;  // payload offset; 0 is the identifier byte
    std::size_t width;   // bytes, 1 to 6
    bool is_signed = false;
    double scale = 1.0;
    std::int64_t bias = 0;  // subtracted from the integer before scaling

    // The integer as sent: two's complement when signed.
    std::int64_t raw(const Bytes& payload) const {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < width; ++i)
            word = (word << 8) | static_cast<unsigned char>(payload[offset + i]);
        const std::uint64_t sign_bit = std::uint64_t{1} << (8 * width - 1);
        if (is_signed && (word & sign_bit)) return static_cast<std::int64_t>(word - 2 * sign_bit);
        return static_cast<std::int64_t>(word);
    }

    double value(const Bytes& payload) const {
        return static_cast<double>(raw(payload) - bias) * scale;
    }

    // Writes the low `width` bytes of `raw_value`, big-endian (negative values as two's
    // complement).
    void put_raw(Bytes& payload, std::int64_t raw_value) const {
        auto word = static_cast<std::uint64_t>(raw_value);
        for (std::size_t i = width; i-- > 0;) {
            payload[offset + i] = static_cast<char>(word & 0xFF);
            word >>= 8;
        }
    }

    // The nearest integer that decodes to `field_value`.
    void put_value(Bytes& payload, double field_value) const {
        put_raw(payload, std::llround(field_value / scale) + bias);
    }
};

}  // namespace orbiscope
