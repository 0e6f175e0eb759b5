// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the receiver simulator makes epochs: a 20 Hz live line needs 20 per second with room
// to spare; recordings for tests want many thousands per second.
#include <benchmark/benchmark.h>

#include "kltr-sim/simulator.h"

namespace {

void run(benchmark::State& state, kltrsim::OutputProtocol protocol) {
    kltrsim::SimOptions options;
    options.receiver.protocol = protocol;
    options.receiver.rate_hz = 20;
    options.motion = kltrsim::Motion::drive;
    kltrsim::Simulator simulator(options, kltrsim::kDefaultFileStartUnixSeconds * 1000);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (const auto& message : simulator.next_epoch()) bytes += message.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_KltrEpoch(benchmark::State& state) {
    run(state, kltrsim::OutputProtocol::kltr);
}
void BM_NmeaEpoch(benchmark::State& state) {
    run(state, kltrsim::OutputProtocol::nmea);
}

}  // namespace

BENCHMARK(BM_KltrEpoch);
BENCHMARK(BM_NmeaEpoch);
BENCHMARK_MAIN();
