// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_checksum.h"

#include <charconv>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope::nmea {

// Folds the bytes of a sentence into one check byte, and uses that same fold both to test a
// received sentence and to finish a built one.
std::uint8_t checksum(std::string_view body) {
    std::uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<std::uint8_t>(c);
    return sum;
}

bool has_wrong_checksum(std::string_view sentence) {
    while (!sentence.empty() && (sentence.back() == '\r' || sentence.back() == '\n'))
        sentence.remove_suffix(1);
    constexpr std::size_t TAIL = 3;  // "*hh"
    // The length test has to come before star is worked out, since the unsigned subtraction would
    // wrap on a shorter text; "$*00" is the shortest that passes.
    if (sentence.size() < 1 + TAIL || sentence.front() != '$') return false;
    const std::size_t star = sentence.size() - TAIL;
    if (sentence[star] != '*') return false;
    unsigned received = 0;
    const char* digits = sentence.data() + star + 1;
    const auto [end, error] = std::from_chars(digits, digits + 2, received, 16);
    // A tail such as "*4G" stops the conversion one digit early and is not reported as wrong.
    if (error != std::errc() || end != digits + 2) return false;
    return received != checksum(sentence.substr(1, star - 1));
}

Bytes make_sentence(std::string_view body) {
    Bytes sentence = "$";
    sentence += body;  // any byte, NUL included
    sentence += text::format("*%02X\r\n", checksum(body));
    return sentence;
}

}  // namespace orbiscope::nmea
