// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/nmea_parser.h"

#include <algorithm>
#include <charconv>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "orbiscope/protocol/nmea_checksum.h"

namespace orbiscope::nmea {

namespace {

// Checks the bytes of one sentence and builds a message from them when every test holds. The entry
// point notes whether a line feed is there, strips the line end and passes both facts on. The
// tests then run in a fixed order (length, start, characters, checksum, address), and the first
// that fails decides the reported error. Fields are split and copied only after all of them.
constexpr std::size_t CHECKSUM_DIGITS = 2;

// Refusing "$" here means that a cut sentence with the next one run onto it is not read as a
// single sentence.
bool is_sentence_character(char c) {
    return c >= 0x20 && c <= 0x7E && c != '$' && c != '*';
}

// Lower-case letters are refused.
bool is_address_character(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string_view without_line_end(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
    return text;
}

// Keeps empty fields, since a field is known by its position: "a,,b" gives three fields, and an
// empty text gives one empty field.
std::vector<std::string> split_fields(std::string_view text) {
    std::vector<std::string> fields;
    fields.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1);
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// complete: the sentence reached its line end, so a missing checksum is the sender's choice and
// not a cut.
ParseResult parse_sentence(std::string_view text, bool complete) {
    // The line end is already stripped and does not count towards the limit.
    if (text.size() > MAX_SENTENCE_LENGTH) return {nullptr, ParseError::TooLong};
    if (text.empty() || text.front() != '$') return {nullptr, ParseError::NoStart};

    // Stops at the first "*"; reaching text.size() means that there is none.
    std::size_t star = 1;
    for (; star < text.size() && text[star] != '*'; ++star)
        if (!is_sentence_character(text[star])) return {nullptr, ParseError::BadCharacter};
    const std::string_view body = text.substr(1, star - 1);
    if (star == text.size()) {
        if (!complete) return {nullptr, ParseError::NoChecksum};
    } else {
        // Exactly two hex digits, either case, and nothing after them.
        const std::string_view digits = text.substr(star + 1);
        unsigned received = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), received, 16);
        // The length test refuses "*4" and "*047", and the end test refuses "*4G", where the
        // conversion stops after one digit.
        if (digits.size() != CHECKSUM_DIGITS || error != std::errc() ||
            end != digits.data() + digits.size())
            return {nullptr, ParseError::BadChecksumField};
        if (received != checksum(body)) return {nullptr, ParseError::ChecksumMismatch};
    }

    // Without a comma this is npos, and substr then takes the whole body as the address. An empty
    // body gives an empty address, which is refused below.
    const std::size_t comma = body.find(',');
    const std::string_view address = body.substr(0, comma);
    for (char c : address)
        if (!is_address_character(c)) return {nullptr, ParseError::BadAddress};

    std::string talker, type;
    // Tested before the five-character form, so "PABCD" becomes "P" and "ABCD", not "PA" and
    // "BCD". A lone "P" fits neither form.
    if (address.size() >= 2 && address.front() == 'P') {
        talker = "P";
        type = address.substr(1);
    } else if (address.size() == 5) {
        talker = address.substr(0, 2);
        type = address.substr(2);
    } else {
        return {nullptr, ParseError::BadAddress};
    }

    std::vector<std::string> fields;
    // No comma means no fields at all, while a comma with nothing after it means one empty field.
    if (comma != std::string_view::npos) fields = split_fields(body.substr(comma + 1));
    return {
        std::make_shared<const NMEAMessage>(std::move(talker), std::move(type), std::move(fields)),
        ParseError::None};
}

}  // namespace

std::string describe(ParseError error) {
    switch (error) {
        case ParseError::None:
            return "no error";
        case ParseError::TooLong:
            return "sentence too long";
        case ParseError::NoStart:
            return "sentence does not start with $";
        case ParseError::BadCharacter:
            return "invalid character in sentence";
        case ParseError::NoChecksum:
            return "no checksum";
        case ParseError::BadChecksumField:
            return "malformed checksum";
        case ParseError::ChecksumMismatch:
            return "checksum mismatch";
        case ParseError::BadAddress:
            return "malformed talker or sentence type";
        case ParseError::OutOfMemory:
            return "out of memory";
    }
    // Reached only by a value outside the enumeration. With no default case above, compilers can
    // warn when a new error has no text.
    return "unknown error";
}

ParseResult parse(const Bytes& sentence) noexcept {
    try {
        // Has to be read before the line end is stripped. A carriage return alone does not make
        // the sentence complete.
        const bool complete = !sentence.empty() && sentence.back() == '\n';
        return parse_sentence(without_line_end(sentence), complete);
    } catch (const std::bad_alloc&) {
        // Building this result allocates nothing. Any exception of another type would end the
        // program, as the function is noexcept.
        return {nullptr, ParseError::OutOfMemory};
    }
}

MessagePtr parse_message(const Bytes& sentence) noexcept {
    return parse(sentence).message;
}

}  // namespace orbiscope::nmea
