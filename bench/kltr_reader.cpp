// SPDX-License-Identifier: GPL-3.0-or-later
// Frame reader throughput over a mixed in-memory stream like the receiver's data port in its
// busiest mode: per epoch one "r" per satellite, "x", "w", "z", "h", NMEA sentences, an
// acknowledgement and a little garbage. Text forms are measured apart, per record.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_message_classes.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/memory_stream.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"

using namespace orbiscope;

namespace {

constexpr int EPOCHS = 2000;
constexpr int SATELLITES = 20;

// A frame of the given type with random body bytes and a matching checksum.
Bytes random_frame(char id, std::mt19937& random) {
    const MessageClass* cls = find_message_class(id);
    Bytes body(cls->payload_len - 3, '\0');
    for (char& byte : body) byte = static_cast<char>(random());
    return build_frame(id, body);
}

struct MixedStream {
    Bytes data;
    std::int64_t messages = 0;
};

MixedStream mixed_stream() {
    std::mt19937 random(7);
    const Bytes sentences[] = {
        nmea::make_sentence(
            "GNGGA,092725.00,4717.11399,N,00833.91590,E,1,12,0.71,499.6,M,48.0,M,,"),
        nmea::make_sentence(
            "GNRMC,092725.00,A,4717.11399,N,00833.91590,E,0.004,77.52,091202,,,A,V"),
        nmea::make_sentence("GPGSV,3,1,10,02,17,307,38,05,48,219,44,12,62,069,47,13,05,174,,1"),
        nmea::make_sentence("GLGSV,2,2,07,82,11,250,,87,19,031,31,88,55,122,44,1"),
    };
    MixedStream out;
    for (int epoch = 0; epoch < EPOCHS; ++epoch) {
        for (int sv = 0; sv < SATELLITES; ++sv) out.data += random_frame('r', random);
        for (const char id : {'x', 'w', 'z', 'h'}) out.data += random_frame(id, random);
        out.messages += SATELLITES + 4;
        for (const Bytes& sentence : sentences) out.data += sentence;
        out.messages += std::size(sentences);
        out.data += "KLTR+X+X";  // skipped like garbage
        for (int i = 0; i < 8; ++i) out.data += static_cast<char>(random());
    }
    return out;
}

void read_all(benchmark::State& state, const NmeaParser& parser) {
    const MixedStream mixed = mixed_stream();
    std::int64_t messages = 0;
    for (auto _ : state) {
        MemoryStream stream(mixed.data);
        KLTRReader reader(stream, parser);
        while (reader.read().raw) ++messages;
    }
    if (messages != mixed.messages * state.iterations()) state.SkipWithError("messages lost");
    state.SetBytesProcessed(static_cast<std::int64_t>(mixed.data.size()) * state.iterations());
    state.SetItemsProcessed(messages);
}

void BM_ReaderWithNmeaParsing(benchmark::State& state) {
    read_all(state, nmea::parse_message);
}
BENCHMARK(BM_ReaderWithNmeaParsing)->Unit(benchmark::kMillisecond);

void BM_ReaderAlone(benchmark::State& state) {
    read_all(state, {});
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond);

// A stream of nothing but noise, as from a wrong baud rate or a peer sending something else: the
// reader hunts through every byte for a message start.
void BM_GarbageHunt(benchmark::State& state) {
    constexpr std::size_t GARBAGE_BYTES = std::size_t{8} << 20;
    std::mt19937 random(13);
    Bytes garbage(GARBAGE_BYTES, '\0');
    for (char& byte : garbage) byte = static_cast<char>(random());
    for (auto _ : state) {
        MemoryStream stream(garbage);
        KLTRReader reader(stream, nmea::parse_message);
        while (reader.read().raw) {
        }
        if (reader.counters().bytes != garbage.size()) state.SkipWithError("bytes not all read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(garbage.size()) * state.iterations());
}
BENCHMARK(BM_GarbageHunt)->Unit(benchmark::kMillisecond);

// The console and the parsed log call str() on every record; one of each type here.
void BM_RecordTextForms(benchmark::State& state) {
    std::mt19937 random(11);
    std::vector<KLTRRecordPtr> records;
    for (const auto& cls : message_classes) {
        const Bytes frame = random_frame(cls.id, random);
        records.push_back(cls.make(frame.substr(PREAMBLE.size())));
    }
    std::size_t length = 0;
    for (auto _ : state)
        for (const auto& record : records) length += record->str().size();
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_RecordTextForms);

}  // namespace

BENCHMARK_MAIN();
