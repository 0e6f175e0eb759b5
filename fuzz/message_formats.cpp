// SPDX-License-Identifier: GPL-3.0-or-later
// Builds a message of any kind from arbitrary bytes (a KLTR record of the type the first byte
// picks, an NMEA sentence with a matching checksum, or bytes that did not parse) and renders it in
// each of the five formats, as the console shows it and as the data log writes it. Beyond
// crashes it checks the byte dumps against the raw bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "orbiscope/protocol/kltr_message_classes.h"
#include "orbiscope/protocol/message_format.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"

using namespace orbiscope;

namespace {

MessagePtr make_message(std::uint8_t choice, Bytes& raw) {
    if (choice < message_classes.size()) {
        const MessageClass& kind = message_classes[choice];
        raw.insert(0, 1, kind.id);
        raw.resize(kind.payload_len, '\0');
        return kind.make(raw);
    }
    if (choice % 2 == 0) {
        raw = nmea::make_sentence(raw) + "\r\n";
        return nmea::parse_message(raw);
    }
    return nullptr;
}

void render_all(const Bytes& raw, const Message* parsed) {
    if (message_format::hex_string(raw).size() != 2 * raw.size()) __builtin_trap();
    volatile std::size_t sink = 0;
    for (const auto format : message_format::FORMATS) {
        for (const auto form :
             {message_format::BinaryForm::Raw, message_format::BinaryForm::Literal})
            for (const auto& item : message_format::render(format, raw, parsed, form))
                sink = sink + item.size();
        sink = sink + message_format::console_entry(format, raw, parsed).size();
        const auto items = message_format::log_items(format, raw, parsed);
        if (items.empty()) __builtin_trap();
        // The "Binary" log is a recording: the bytes go in unchanged.
        if (format == message_format::FORMAT_BINARY && items.front() != raw) __builtin_trap();
    }
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Bytes raw(reinterpret_cast<const char*>(data) + 1, size - 1);
    const MessagePtr parsed = make_message(data[0] % 16, raw);
    if (parsed && parsed->str().empty()) __builtin_trap();
    render_all(raw, parsed.get());
    return 0;
}
