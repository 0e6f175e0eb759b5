// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_sentence_filter.h"

#include <charconv>

#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/nmea_checksum.h"

namespace orbiscope::nmea {

namespace {

// Bytes from 0x80 up fail whether char is signed or not: they are negative as signed and above
// 0x7e as unsigned.
bool printable(char c) {
    return c >= 0x20 && c <= 0x7e;
}

}  // namespace

bool well_formed_sentence(std::string_view line) {
    if (!line.ends_with('\n')) return false;
    line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    constexpr std::size_t TAIL = 3;  // "*hh"
    // The shortest text let through is "$*hh", which keeps the star's index below at 1 or more.
    if (line.size() < 1 + TAIL || line.front() != '$') return false;
    for (const char c : line)
        if (!printable(c)) return false;
    const std::size_t star = line.size() - TAIL;
    if (line[star] != '*') return false;
    unsigned received = 0;
    const char* digits = line.data() + star + 1;
    const auto [end, error] = std::from_chars(digits, digits + 2, received, 16);
    // from_chars takes hex digits of either case and stops at the first other character, so "*4G"
    // ends one digit early and is refused.
    return error == std::errc() && end == digits + 2 &&
           received == checksum(line.substr(1, star - 1));
}

Bytes SentenceFilter::feed(std::string_view bytes) {
    Bytes passed;
    for (const char c : bytes) {
        // A "$" starts a sentence afresh, whatever came before it.
        if (c == '$') {
            _partial.assign(1, c);
            _inside = true;
            continue;
        }
        if (!_inside) continue;
        _partial += c;
        // The line end is tested before the length, so a sentence of exactly MAX_SENTENCE bytes,
        // "\n" included, can still pass.
        if (c == '\n') {
            if (well_formed_sentence(_partial)) passed += _partial;
            _inside = false;
        } else if ((!printable(c) && c != '\r') || _partial.size() >= MAX_SENTENCE) {
            _inside = false;
        }
    }
    // An unfinished sentence stays for the next call to complete.
    if (!_inside) _partial.clear();
    return passed;
}

}  // namespace orbiscope::nmea
