// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope-decode/status_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "orbiscope/protocol/text_format.h"

namespace orbiscope::decode {

namespace {

void append_number(std::string& out, double value) {
    // NaN takes this path as well as the infinities, since JSON can write neither.
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no infinities
        return;
    }
    char buffer[32];
    // Without a precision, to_chars gives the shortest text that reads back as the same value, and
    // it ignores the locale, so the decimal sign is always a point. The longest double fits well
    // within 32 characters.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));
    out += digits;
    // A real number stays one when read back: 2.0, not 2.
    if (digits.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Separate from the double version so that counts and satellite numbers stay whole: 7 is written
// as 7, not 7.0. The longest int, -2147483648, takes 11 characters.
void append_number(std::string& out, int value) {
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Picks the double or int version by the held type. Both must be declared above this template,
// because a call with these argument types finds only what was visible here.
template <typename T>
void append_number(std::string& out, const std::optional<T>& value) {
    if (value)
        append_number(out, *value);
    else
        out += "null";
}

// Escapes what JSON requires; bytes outside ASCII become U+FFFD, so every line stays valid UTF-8.
void append_text(std::string& out, std::string_view text) {
    constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Plain char may be signed; without the cast a byte from 0x80 up would be negative and
        // pass for a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += HEX[byte >> 4];
            out += HEX[byte & 0xF];
        } else if (byte >= 0x80) {
            // Replaced byte by byte, so a two-byte UTF-8 character gives two of these.
            out += "\\ufffd";
        } else {
            out += c;
        }
    }
    out += '"';
}

void append_utc(std::string& out, const std::optional<TimeOfDay>& utc) {
    if (!utc) {
        out += "null";
        return;
    }
    out += '"';
    text::append_time_of_day(out, *utc);
    out += '"';
}

void append_bool(std::string& out, bool value) {
    out += value ? "true" : "false";
}

}  // namespace

const std::string& StatusJson::line(const GNSSStatus& status) {
    std::string& out = _line;
    out.clear();
    out += "{\"utc\":";
    append_utc(out, status.utc);
    out += ",\"lat\":";
    append_number(out, status.lat);
    out += ",\"lon\":";
    append_number(out, status.lon);
    out += ",\"alt\":";
    append_number(out, status.alt);
    out += ",\"speed\":";
    append_number(out, status.speed);
    out += ",\"course\":";
    append_number(out, status.course);
    out += ",\"fix\":";
    append_text(out, status.fix);
    out += ",\"siv\":";
    append_number(out, status.siv);
    out += ",\"sip\":";
    append_number(out, status.sip);
    out += ",\"used_gps\":";
    append_number(out, status.used_gps);
    out += ",\"used_gln\":";
    append_number(out, status.used_gln);
    out += ",\"pdop\":";
    append_number(out, status.pdop);
    out += ",\"hdop\":";
    append_number(out, status.hdop);
    out += ",\"vdop\":";
    append_number(out, status.vdop);
    out += ",\"raim_status\":";
    append_text(out, status.raim_status);
    out += ",\"used_groups\":";
    append_text(out, status.used_groups);
    out += ",\"satellites\":[";

    // The map's text keys sort "0-10" before "0-2"; readers want numeric order.
    _satellites.clear();
    // Pointers into the caller's map avoid copying the entries. They are used only within this
    // call, and the next call drops them before reading its own status.
    for (const auto& [key, entry] : status.gsv_data) _satellites.push_back(&entry);
    // System decides first, then number: 0/2 comes before 0/10, and both before 6/1.
    std::sort(_satellites.begin(), _satellites.end(), [](const auto* a, const auto* b) {
        return a->system != b->system ? a->system < b->system : a->number < b->number;
    });
    bool first = true;
    for (const SatelliteEntry* entry : _satellites) {
        out += first ? "{\"system\":" : ",{\"system\":";
        first = false;
        append_number(out, entry->system);
        out += ",\"number\":";
        append_number(out, entry->number);
        out += ",\"elevation\":";
        append_number(out, entry->elevation);
        out += ",\"azimuth\":";
        append_number(out, entry->azimuth);
        out += ",\"snr\":";
        append_number(out, entry->snr);
        out += ",\"used\":";
        append_bool(out, entry->used);
        out += '}';
    }
    out += "]}";
    return out;
}

}  // namespace orbiscope::decode
