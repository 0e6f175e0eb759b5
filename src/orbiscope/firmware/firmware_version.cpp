// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/firmware_version.h"

#include <vector>

namespace orbiscope {
namespace {

// The pieces are views into `text` and last only as long as its characters do. Empty pieces are
// kept: "1..2" gives "1", "" and "2", and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t at; (at = text.find(separator)) != std::string_view::npos;
         text.remove_prefix(at + 1))
        pieces.push_back(text.substr(0, at));
    pieces.push_back(text);
    return pieces;
}

// The piece's value modulo 256 (all that is kept of it), or nothing when it is not a number.
std::optional<std::uint32_t> low_byte(std::string_view piece) {
    if (piece.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : piece) {
        if (c < '0' || c > '9') return std::nullopt;
        // Reducing at every digit keeps a long number from overflowing and gives the same
        // remainder: 300 goes 3, 30, 44.
        value = (value * 10 + static_cast<std::uint32_t>(c - '0')) % 256;
    }
    return value;
}

}  // namespace

std::uint32_t firmware_version_number(std::string_view text) {
    const auto dashed = split(text, '-');
    auto pieces = split(dashed.front(), '.');
    // Only the part before the first dash is split at dots, so "1.2.3-4.5" leaves the piece "4.5",
    // which is not a number, and the result is 0.
    pieces.insert(pieces.end(), dashed.begin() + 1, dashed.end());
    std::vector<std::uint32_t> numbers;
    for (auto piece : pieces) {
        const auto number = low_byte(piece);
        if (!number) return 0;
        numbers.push_back(*number);
    }
    if (numbers.size() == 3) numbers.push_back(0);
    std::uint32_t packed = 0;
    // A fifth number is not packed, yet it was parsed above, so a bad one still gives 0.
    for (std::size_t i = 0; i < numbers.size() && i < 4; ++i) packed = (packed << 8) | numbers[i];
    return packed;
}

Bytes version_record(std::optional<std::uint32_t> number) {
    if (!number) return {};
    Bytes record(4, '\0');
    for (int i = 0; i < 4; ++i) record[i] = static_cast<char>((*number >> (24 - 8 * i)) & 0xFF);
    return record;
}

}  // namespace orbiscope
