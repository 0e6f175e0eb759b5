// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/rinex_format.h"

#include <cmath>
#include <cstdio>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope::rinex {
namespace {

// The Cyrillic capitals of А to Я (U+0410 to U+042F) in Latin letters (GOST-style).
constexpr const char* CYRILLIC_CAPITALS[32] = {
    "A", "B", "V", "G", "D", "E",  "ZH", "Z",  "I",  "Y",    "K", "L", "M", "N", "O",  "P",
    "R", "S", "T", "U", "F", "KH", "TS", "CH", "SH", "SHCH", "",  "Y", "",  "E", "YU", "YA"};

}  // namespace

std::string header_line(const std::string& content, const std::string& label) {
    std::string line = content.substr(0, 60);
    line.resize(60, ' ');
    return line + label.substr(0, 20) + "\n";
}

std::string d19(double value) {
    if (value == 0.0 || !std::isfinite(value)) value = 0.0;
    std::string text = text::format("%19.12E", value);
    for (char& c : text)
        if (c == 'E') c = 'D';
    return text;
}

std::string navigation_epoch(const CalendarTime& t) {
    return text::format("%04d %02d %02d %02d %02d %02d", t.year, t.month, t.day, t.hour, t.minute,
                        t.second);
}

std::string observation_epoch(const CalendarTime& t) {
    return text::format("%04d %02d %02d %02d %02d%11.7f", t.year, t.month, t.day, t.hour, t.minute,
                        t.second + t.microsecond / 1e6);
}

std::string ascii(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            continue;
        }
        // Two-byte sequences D0 90 to D0 AF are А to Я; D0 B0 to D1 8F are а to я.
        if ((c == 0xD0 || c == 0xD1) && i + 1 < utf8.size()) {
            const unsigned code =
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            ++i;
            if (code >= 0x410 && code <= 0x42F) {
                out += CYRILLIC_CAPITALS[code - 0x410];
                continue;
            }
            if (code >= 0x430 && code <= 0x44F) {
                for (const char letter : std::string(CYRILLIC_CAPITALS[code - 0x430]))
                    out += static_cast<char>(letter - 'A' + 'a');
                continue;
            }
            out += '?';
            continue;
        }
        // Any other sequence: one '?' for its lead byte, its continuation bytes dropped.
        if ((c & 0xC0) != 0x80) out += '?';
    }
    return out;
}

}  // namespace orbiscope::rinex
