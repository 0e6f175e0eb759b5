// SPDX-License-Identifier: GPL-3.0-or-later
// NMEA sentences parsed per second, typed fields included, over one receiver epoch of a GPS +
// GLONASS receiver: GGA, RMC, two GSA, GSV groups of both systems, VTG, ZDA, GLL, GNS.
#include <benchmark/benchmark.h>

#include <vector>

#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"

using namespace orbiscope;

namespace {

// Measures two costs over the same fixed list of sentences: turning raw bytes into messages, and
// turning parsed messages into text. Both benchmarks build the list before their timed loop, so
// neither building it nor, in the text benchmark, parsing it counts towards the result. One
// iteration handles the whole list, and the totals are scaled up to single sentences afterwards.
std::vector<Bytes> epoch() {
    const char* bodies[] = {
        "GNRMC,092725.00,A,4717.11399,N,00833.91590,E,0.004,77.52,091202,,,A,V",
        "GNVTG,77.52,T,,M,0.004,N,0.008,K,A",
        "GNGGA,092725.00,4717.11399,N,00833.91590,E,1,12,0.71,499.6,M,48.0,M,,",
        "GNGNS,092725.00,4717.11399,N,00833.91590,E,AA,12,0.71,499.6,48.0,,,V",
        "GNGSA,A,3,02,05,12,15,18,25,29,,,,,,1.32,0.71,1.11,1",
        "GNGSA,A,3,65,66,72,81,88,,,,,,,,1.32,0.71,1.11,2",
        "GPGSV,3,1,10,02,17,307,38,05,48,219,44,12,62,069,47,13,05,174,,1",
        "GPGSV,3,2,10,15,35,052,42,18,21,108,40,20,09,031,,25,56,262,45,1",
        "GPGSV,3,3,10,29,27,300,41,31,02,346,,1",
        "GLGSV,2,1,07,65,40,083,46,66,17,308,39,72,07,344,35,81,62,180,48,1",
        "GLGSV,2,2,07,82,11,250,,87,19,031,31,88,55,122,44,1",
        "GNGLL,4717.11399,N,00833.91590,E,092725.00,A,A",
        "GNZDA,092725.00,09,12,2002,00,00",
    };
    std::vector<Bytes> sentences;
    // The bodies above have no leading $ and no checksum, so parse is given what make_sentence
    // returns, not the literals.
    for (const char* body : bodies) sentences.push_back(nmea::make_sentence(body));
    return sentences;
}

void BM_ParseEpoch(benchmark::State& state) {
    const auto sentences = epoch();
    std::size_t bytes = 0;
    for (const auto& sentence : sentences) bytes += sentence.size();
    for (auto _ : state) {
        for (const auto& sentence : sentences) {
            // The result is destroyed at the end of each pass, so releasing it is part of the
            // measured time.
            auto result = nmea::parse(sentence);
            benchmark::DoNotOptimize(result);
        }
    }
    // One iteration covers 13 sentences, so 1000 iterations count as 13,000 items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * sentences.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ParseEpoch);

// The console's and the data log's text form, apart from parsing.
void BM_TextForm(benchmark::State& state) {
    std::vector<NMEAMessagePtr> messages;
    // Only the message is kept from each result, so the timed loop calls nothing but str() on
    // ready objects.
    for (const auto& sentence : epoch()) messages.push_back(nmea::parse(sentence).message);
    for (auto _ : state) {
        for (const auto& message : messages) {
            auto text = message->str();
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages.size()));
}
BENCHMARK(BM_TextForm);

}  // namespace

BENCHMARK_MAIN();
