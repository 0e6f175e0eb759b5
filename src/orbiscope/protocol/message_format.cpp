// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/protocol/message_format.h"

#include <algorithm>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope::message_format {

namespace {

// Renders a message as text or bytes for the console and the data log. Both entry points go
// through render, which picks the items for a format from the parsed text, the byte literal and
// the hex dumps; console_entry then joins the items into one string, while log_items keeps them
// apart and ends each non-binary one with a separator.
constexpr char HEX_DIGITS[] = "0123456789abcdef";
constexpr char LOG_SEPARATOR = '\r';
constexpr char CONSOLE_SEPARATOR = '\n';

// The unsigned parameter keeps the shift from going negative, which would index outside the
// digits: 0xaf gives "af".
void append_hex(std::string& out, unsigned char byte) {
    out += HEX_DIGITS[byte >> 4];
    out += HEX_DIGITS[byte & 0x0f];
}

std::string parsed_text(std::string_view raw, const Message* parsed) {
    return parsed ? parsed->str() : byte_literal(raw);
}

}  // namespace

std::string byte_literal(std::string_view bytes) {
    const bool has_single = bytes.find('\'') != std::string_view::npos;
    const bool has_double = bytes.find('"') != std::string_view::npos;
    // Bytes holding it's become b"it's"; with both kinds of quote present, the single quote is
    // used and escaped inside.
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out;
    // Room for the b and two quotes; escapes may still make the string grow.
    out.reserve(bytes.size() + 3);
    out += 'b';
    out += quote;
    for (const char c : bytes) {
        // Plain char may be signed, so the range test and hex digits use the unsigned value.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == quote) {
            out += '\\';
            out += c;
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte >= 0x20 && byte <= 0x7e) {
            out += c;
        } else {
            out += "\\x";
            append_hex(out, byte);
        }
    }
    out += quote;
    return out;
}

std::string hex_string(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) append_hex(out, static_cast<unsigned char>(c));
    return out;
}

std::string hextable(std::string_view bytes, int columns) {
    // At least one group, since a zero row size would never advance the loop.
    const std::size_t groups = static_cast<std::size_t>(std::max(columns, 1));
    const std::size_t row_bytes = groups * 2;
    std::string out;
    for (std::size_t offset = 0; offset < bytes.size(); offset += row_bytes) {
        const std::string_view row = bytes.substr(offset, row_bytes);
        std::string digits = hex_string(row);
        // Padding a short last row keeps the literals aligned and every group's start within the
        // string: 3 bytes give 6 digits, filled to 32 with 8 columns.
        digits.resize(row_bytes * 2, ' ');
        // The offset is decimal and counts bytes: 000, 016, 032 with 8 columns.
        out += text::format("%03zu: ", offset);
        for (std::size_t group = 0; group < groups; ++group) {
            out.append(digits, group * 4, 4);
            out += ' ';
        }
        out += " | ";
        out += byte_literal(row);
        out += " |\n";
    }
    return out;
}

std::vector<std::string> render(std::string_view format, std::string_view raw,
                                const Message* parsed, BinaryForm binary) {
    if (format == FORMAT_BINARY) {
        return {binary == BinaryForm::Raw ? std::string(raw) : byte_literal(raw)};
    }
    if (format == FORMAT_HEXSTR) return {hex_string(raw)};
    if (format == FORMAT_HEXTAB) return {hextable(raw)};
    if (format == FORMAT_BOTH) return {parsed_text(raw, parsed), hextable(raw)};
    // Reached by "Parsed" and by any unknown format.
    return {parsed_text(raw, parsed)};
}

std::string console_entry(std::string_view format, std::string_view raw, const Message* parsed) {
    std::vector<std::string> items = render(format, raw, parsed, BinaryForm::Literal);
    // Taking the front is sound because render returns at least one item on every path.
    std::string entry = std::move(items.front());
    for (std::size_t i = 1; i < items.size(); ++i) {
        entry += CONSOLE_SEPARATOR;
        entry += items[i];
    }
    return entry;
}

std::vector<std::string> log_items(std::string_view format, std::string_view raw,
                                   const Message* parsed) {
    std::vector<std::string> items = render(format, raw, parsed, BinaryForm::Raw);
    // A separator added to raw bytes would become part of the recording.
    if (format != FORMAT_BINARY) {
        for (std::string& item : items) item += LOG_SEPARATOR;
    }
    return items;
}

}  // namespace orbiscope::message_format
