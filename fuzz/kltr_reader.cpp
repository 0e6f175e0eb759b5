// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the KLTR reader: as a file would deliver them, or in chunks with pauses
// as a serial port with a time-out would, with and without a filter. Every record is also asked
// for its text form and derived values.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chunked_stream.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_solution_records.h"

using namespace orbiscope;
using orbiscope::fuzz::chunked;

namespace {

std::optional<std::vector<std::string>> filter_for(std::uint8_t choice) {
    switch (choice % 5) {
        case 0:
            return std::nullopt;
        case 1:
            return std::vector<std::string>{"v"};
        case 2:
            return std::vector<std::string>{"q"};
        case 3:
            return std::vector<std::string>{"X", "r", "5"};
        default:
            return std::vector<std::string>{};
    }
}

// A parser that accepts some sentences, refuses others and throws on the rest.
MessagePtr picky_parser(const Bytes& sentence) {
    if (sentence.size() % 3 == 0) throw std::runtime_error("refused");
    return nullptr;
}

void exercise(const MessagePtr& parsed) {
    if (!parsed) return;
    volatile double sink = static_cast<double>(parsed->str().size());
    const KLTRRecord* record = parsed->as_record();
    if (const auto* x = record ? record->as<Message_x>() : nullptr) {
        const Lla lla = x->lla();
        sink = sink + lla.lat + lla.lon + lla.alt + x->speed();
    }
    (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Bytes input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t chunk_size = data[0] % 48;

    MemoryStream stream = chunked(input, chunk_size);
    KLTRReader reader(stream, picky_parser);
    const auto filter = filter_for(data[1]);
    // Every call takes at least one byte from the stream or from what the reader kept back,
    // except one that runs into a pause at a chunk boundary; two calls in a row without progress
    // would make the reading thread spin.
    const auto unread = [&] { return stream.remaining() + reader.kept_back_size(); };
    int stalls = 0;
    while (unread() > 0) {
        const std::size_t before = unread();
        const ReadResult result = reader.read(filter);
        if (result.parsed && !result.raw) __builtin_trap();
        exercise(result.parsed);
        stalls = unread() == before ? stalls + 1 : 0;
        if (stalls > 1) __builtin_trap();
    }
    return 0;
}
