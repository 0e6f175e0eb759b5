// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Parses the bytes of one NMEA 0183 sentence: "$", the address (talker and sentence type),
// comma-separated fields, "*hh" checksum, optionally the line end. A sentence is taken only when
// its checksum matches, so a corrupted or cut-off line never shows up as data. Some receivers
// send no checksum at all: a sentence without one is taken when it ends with its line feed,
// which a line cut short by a time-out or the end of a recording lacks.
#include <cstddef>
#include <string>

#include "orbiscope/protocol/message.h"
#include "orbiscope/protocol/nmea_message.h"

namespace orbiscope::nmea {

// Longer lines are not sentences: NMEA allows 82 characters, receivers with long proprietary
// sentences a few hundred.
inline constexpr std::size_t MAX_SENTENCE_LENGTH = 1024;

enum class ParseError {
    None,
    TooLong,
    NoStart,           // does not begin with "$"
    BadCharacter,      // a byte outside printable ASCII, or a "$" or "*" inside the sentence
    NoChecksum,        // no "*hh" at the end, nor a line end
    BadChecksumField,  // "*" not followed by exactly two hexadecimal digits
    ChecksumMismatch,
    BadAddress,  // not two talker letters and a three-letter type (or "P" and a maker's code)
    OutOfMemory,
};

// Why a sentence was refused, as a short English text.
std::string describe(ParseError error);

struct ParseResult {
    NMEAMessagePtr message;  // null on failure
    ParseError error = ParseError::None;
    explicit operator bool() const { return message != nullptr; }
};

// Never throws: every failure, running out of memory included, comes back as a result.
ParseResult parse(const Bytes& sentence) noexcept;

// The parser in the form the frame reader takes: the message, or null when it did not parse.
MessagePtr parse_message(const Bytes& sentence) noexcept;

}  // namespace orbiscope::nmea
