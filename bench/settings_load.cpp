// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a settings file of many keys: our ordered reader against the JSON library's own ordered
// parser, whose key lookup makes the time grow with the square of the key count. A file up to
// the size cap (4 MB, some 200,000 keys) must load or be refused well within a second.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "orbiscope/core/json_reader.h"

using namespace orbiscope;

namespace {

std::string many_keys(int count) {
    std::string text = "{";
    for (int i = 0; i < count; ++i) {
        if (i) text += ", ";
        text += "\"setting" + std::to_string(i) + "_n\": " + std::to_string(i);
    }
    return text + "}";
}

void BM_OrderedReader(benchmark::State& state) {
    const std::string text = many_keys(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(read_ordered_json(text, 64, "too deep"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_OrderedReader)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The library's parser, for the ratio; 200,000 keys take it half a minute, so it stops at 50,000.
void BM_LibraryOrderedParser(benchmark::State& state) {
    const std::string text = many_keys(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LibraryOrderedParser)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
