// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/firmware/update_log.h"

#include <algorithm>
#include <cstdio>

namespace orbiscope {
namespace {

// Keeps a log as one string in which a line break closes each entry, and cleans text for display.
// Logging goes through append_to_log, which also serves callers that hold the log text themselves;
// the line queries split the string afresh at each call. The escaping is a separate step that
// logging does not apply, so callers run it on text before they log it.
constexpr const char* BLANKS = " \t\r\n\v\f";

std::string hex_escape(const char* format, unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t utf8_length(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (lead < 0x80) return 1;
    // Bare continuation bytes, C0, C1 and anything above F4 cannot start a sequence and fall
    // through to 0.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrower range rejects overlong forms: E0 80 80 would be a three-byte spelling of
        // NUL.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // Keeps the code point at or below U+10FFFF.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is malformed; this check must come before the
    // following bytes are read.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

}  // namespace

std::string with_controls_escaped(const std::string& text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = utf8_length(text, at);
        // A malformed sequence costs one byte only, so decoding picks up again at the next byte.
        // Tabs and line breaks are escaped as well, which keeps the result on one line.
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            out += hex_escape("\\x%02X", byte);
            ++at;
        } else if (byte == '\\') {
            // Doubling tells a backslash in the text from one that starts an escape.
            out += "\\\\";
            ++at;
        } else if (byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            out += hex_escape("\\u%04X", static_cast<unsigned char>(text[at + 1]));
            at += 2;
        } else {
            out.append(text, at, length);
            at += length;
        }
    }
    return out;
}

std::string strip_blanks(const std::string& text) {
    const auto first = text.find_first_not_of(BLANKS);
    // An all-blank text has no first character to cut from, and substr would throw on npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(BLANKS) - first + 1);
}

void append_to_log(std::string& log_text, const std::string& text, bool rewrite, bool strip) {
    if (rewrite && log_text.find_first_not_of(BLANKS) != std::string::npos) {
        // The last line is what lies before the final line break (a user may have typed past it).
        const std::size_t end = log_text.back() == '\n' ? log_text.size() - 1 : log_text.size();
        // The search starts before the closing break: in "A\nB\n" it finds the break at 1, and
        // erasing from 2 leaves "A\n". With a single line nothing is found and the whole text
        // goes.
        const auto cut = end == 0 ? std::string::npos : log_text.rfind('\n', end - 1);
        log_text.erase(cut == std::string::npos ? 0 : cut + 1);
    }
    // The break is added after stripping, so the entry is closed in either case.
    log_text += (strip ? strip_blanks(text) : text) + "\n";
}

void UpdateLog::log(const std::string& text, bool rewrite, bool strip) {
    append_to_log(_text, text, rewrite, strip);
}

std::vector<std::string> UpdateLog::lines() const {
    std::vector<std::string> out;
    std::size_t from = 0;
    // Each break closes one line, so text after the last break would not be listed.
    for (std::size_t at; (at = _text.find('\n', from)) != std::string::npos; from = at + 1)
        out.push_back(_text.substr(from, at - from));
    return out;
}

// Searches from the end, passing over the empty lines left by texts that end in a line break.
std::string UpdateLog::last_line() const {
    const auto all = lines();
    const auto found = std::find_if(all.rbegin(), all.rend(),
                                    [](const std::string& line) { return !line.empty(); });
    return found == all.rend() ? std::string() : *found;
}

}  // namespace orbiscope
