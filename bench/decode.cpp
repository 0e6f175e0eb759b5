// SPDX-License-Identifier: GPL-3.0-or-later
// orbiscope-decode's work on a large recording: reader, message formats and, with --status, the
// handlers and the status JSON line; output to /dev/null. Reports messages/s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string_view>

#include "orbiscope-decode/decoder.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/memory_stream.h"
#include "orbiscope/protocol/nmea_checksum.h"

namespace orbiscope {
namespace {

// Sets both the length of the recording and the message total in run(), so the rate stays right
// when it changes.
constexpr int EPOCHS = 2000;

// One NMEA epoch and one KLTR epoch (eight satellites and a solution) per round.
Bytes recording() {
    const Bytes nmea_epoch =
        nmea::make_sentence("GNRMC,120000.00,A,4807.038,N,01131.000,E,0.5,54.7,230394,,,A") +
        nmea::make_sentence("GNGGA,120000.00,4807.038,N,01131.000,E,1,12,0.9,545.4,M,46.9,M,,") +
        nmea::make_sentence("GNGSA,A,3,01,02,03,04,05,06,07,,,,,,1.5,0.9,1.2,1") +
        nmea::make_sentence("GPGSV,2,1,07,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45") +
        nmea::make_sentence("GNVTG,54.7,T,,M,0.5,N,0.9,K,A") +
        nmea::make_sentence("GNZDA,120000.00,15,12,2026,00,00");
    Bytes kltr_epoch;
    for (int satellite = 1; satellite <= 8; ++satellite) {
        // The body is three bytes shorter than payload_len because build_frame gets the ID
        // separately and completes the frame around the body.
        Bytes body(Message_r::payload_len - 3, '\0');
        // The eight records differ only in this first byte, 1 to 8; the rest stays zero.
        body[0] = static_cast<char>(satellite);
        kltr_epoch += build_frame(Message_r::ID, body);
    }
    kltr_epoch += build_frame(Message_x::ID, Bytes(Message_x::payload_len - 3, '\0'));
    Bytes all;
    for (int i = 0; i < EPOCHS; ++i) all += nmea_epoch + kltr_epoch;
    return all;
}

// Six NMEA sentences, then eight satellite records and one solution. Nothing counts the messages
// actually decoded, so this must change along with recording().
constexpr long MESSAGES_PER_ROUND = 6 + 9;

void run(benchmark::State& state, const decode::Options& options) {
    const Bytes data = recording();
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        // Each iteration needs a new stream, since decoding consumes it; the recording itself is
        // built once, outside the timed loop.
        MemoryStream stream(data);
        benchmark::DoNotOptimize(decode::decode_stream(stream, options, sink));
    }
    std::fclose(sink);
    // One iteration stands for 2000 * 15 = 30000 messages; kIsRate divides the total by the
    // measured time.
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * EPOCHS * MESSAGES_PER_ROUND),
                           benchmark::Counter::kIsRate);
}

void BM_DecodeParsed(benchmark::State& state) {
    run(state, decode::Options{});
}
BENCHMARK(BM_DecodeParsed)->Unit(benchmark::kMillisecond);

void BM_DecodeStatus(benchmark::State& state) {
    decode::Options options;
    // The only difference from BM_DecodeParsed, so the gap between the two results is the cost of
    // this mode.
    options.status = decode::StatusMode::Epoch;
    run(state, options);
}
BENCHMARK(BM_DecodeStatus)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orbiscope

BENCHMARK_MAIN();
