// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/json_writer.h"

#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Builds the JSON text by walking the value recursively and appending to one shared string, so
// nothing is assembled in pieces and copied. Objects and arrays call back into append_value() for
// their members, while keys and string values share append_string() and so get the same escapes.
// The recursion goes as deep as the value is nested.
void append_code_unit(std::string& out, unsigned unit) {
    out += text::format("\\u%04x", unit);
}

// Decodes UTF-8 (the JSON parser has already validated it) and escapes every code point that is
// not printable ASCII; code points above the BMP become surrogate pairs.
void append_string(std::string& out, const std::string& text) {
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for ASCII without
        // this cast.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            switch (byte) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                default:
                    if (byte < 0x20) {
                        append_code_unit(out, byte);
                    } else {
                        out += static_cast<char>(byte);
                    }
            }
            continue;
        }
        // The lead byte gives the length of the sequence. A stray continuation byte counts as
        // length 1, so the loop still moves on.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        unsigned code = length == 4 ? byte & 0x07 : length == 3 ? byte & 0x0F : byte & 0x1F;
        // The second bound stops a sequence cut short from reading past the end of the text.
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (code >= 0x10000) {
            code -= 0x10000;
            append_code_unit(out, 0xD800 + (code >> 10));
            append_code_unit(out, 0xDC00 + (code & 0x3FF));
        } else {
            append_code_unit(out, code);
        }
    }
    out += '"';
}

void append_value(std::string& out, const nlohmann::ordered_json& value) {
    using value_t = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case value_t::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ", ";
                first = false;
                append_string(out, key);
                out += ": ";
                append_value(out, member);
            }
            out += '}';
            break;
        }
        case value_t::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                if (!first) out += ", ";
                first = false;
                append_value(out, item);
            }
            out += ']';
            break;
        }
        case value_t::string:
            append_string(out, value.get_ref<const std::string&>());
            break;
        case value_t::number_float:
            out += text::shortest(value.get<double>());
            break;
        // Kinds with no JSON text form of their own are written as null, which keeps the line
        // parseable.
        case value_t::binary:
        case value_t::discarded:
        case value_t::null:
            out += "null";
            break;
        default:
            out += value.dump();
            break;  // booleans and integers
    }
}

}  // namespace

std::string to_json_line(const nlohmann::ordered_json& value) {
    std::string out;
    append_value(out, value);
    return out;
}

}  // namespace orbiscope
