// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes through the decoder's status path: the reader, both message handlers and
// the status record's JSON line, once per epoch or after every message, with and without the
// unused satellites, delivered whole or in chunks. Every line must be one JSON object.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "chunked_stream.h"
#include "orbiscope-decode/decoder.h"

using namespace orbiscope;
using orbiscope::fuzz::chunked;

namespace {

// Every line written is an object that parses.
void check_lines(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const auto line =
            nlohmann::json::parse(text.begin() + static_cast<long>(start),
                                  text.begin() + static_cast<long>(end), nullptr, false);
        if (!line.is_object()) __builtin_trap();
    }
    if (start != text.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Bytes input(reinterpret_cast<const char*>(data) + 1, size - 1);
    decode::Options options;
    options.status = data[0] & 1 ? decode::StatusMode::Message : decode::StatusMode::Epoch;
    options.hide_unused = (data[0] & 2) != 0;
    MemoryStream stream = chunked(input, data[0] >> 2);

    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&text, &length);
    if (!out) return 0;
    const decode::Summary summary = decode::decode_stream(stream, options, out);
    std::fclose(out);
    const std::string lines(text, length);
    std::free(text);
    check_lines(lines);
    if (summary.lines < 0) __builtin_trap();
    return 0;
}
