// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The five forms in which a message is shown in the console and written to the data log, and the
// two byte dumps they are built from: the byte-string literal and the hex table.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "orbiscope/protocol/message.h"

namespace orbiscope::message_format {

inline constexpr std::string_view FORMAT_PARSED = "Parsed";
inline constexpr std::string_view FORMAT_BINARY = "Binary";
inline constexpr std::string_view FORMAT_HEXSTR = "Hex String";
inline constexpr std::string_view FORMAT_HEXTAB = "Hex Tabular";
inline constexpr std::string_view FORMAT_BOTH = "Parsed + Hex Tabular";
inline constexpr std::array<std::string_view, 5> FORMATS = {
    FORMAT_PARSED, FORMAT_BINARY, FORMAT_HEXSTR, FORMAT_HEXTAB, FORMAT_BOTH};

// b'...' with printable ASCII as itself, \\, \t, \n, \r, the quote escaped and every other byte as
// \xNN. The quote is ' unless the bytes hold a ' and no ".
std::string byte_literal(std::string_view bytes);

// Lower-case hex digits, two a byte, no separators.
std::string hex_string(std::string_view bytes);

// One row per (columns × 2) bytes: "000: " offset, groups of four digits each followed by a blank
// (the last row padded with blanks), " | ", the row's byte literal, " |" and a line feed.
// Empty bytes give an empty text.
std::string hextable(std::string_view bytes, int columns = 8);

// How "Binary" renders: the bytes themselves (a recording that can be replayed) or their
// byte-string literal (for reading on screen).
enum class BinaryForm { Raw, Literal };

// The items one message becomes in a format, without separators: one item, or two (parsed text,
// hex table) for "Parsed + Hex Tabular". An unknown format counts as "Parsed". A message that was
// not parsed is shown by the byte literal of its raw bytes wherever its parsed text would go.
std::vector<std::string> render(std::string_view format, std::string_view raw,
                                const Message* parsed, BinaryForm binary);

// The console's entry for one message, without its final line break; the two items of the
// combined format are joined by a line break.
std::string console_entry(std::string_view format, std::string_view raw, const Message* parsed);

// The data log's items for one message, each with its carriage return; the raw bytes of "Binary"
// get none, so the log stays a faithful recording.
std::vector<std::string> log_items(std::string_view format, std::string_view raw,
                                   const Message* parsed);

}  // namespace orbiscope::message_format
