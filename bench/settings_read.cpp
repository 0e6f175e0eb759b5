// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a message reads on its way in (data logging on, unused satellites shown), found by
// name in the store's ordered map against found by the key table's row. The first is how every
// read went before the store was typed; the ratio shows what the row saves per message.
#include <benchmark/benchmark.h>

#include <QMainWindow>
#include <memory>

#include "orbiscope/window/app.h"
#include "qt_benchmark_main.h"

using namespace orbiscope;

namespace {

struct Fixture {
    Fixture() : window(std::make_unique<QMainWindow>()), app(std::make_unique<App>(window.get())) {}
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<App> app;
};

std::unique_ptr<Fixture> fixture;

Configuration& configuration() {
    if (!fixture) fixture = std::make_unique<Fixture>();
    return fixture->app->configuration;
}

void BM_FlagsByName(benchmark::State& state) {
    const Configuration& config = configuration();
    const std::string data_log(setting::name(setting::DATA_LOG));
    const std::string unused(setting::name(setting::UNUSED_SATELLITES));
    for (auto _ : state) {
        benchmark::DoNotOptimize(is_truthy(config.get(data_log)));
        benchmark::DoNotOptimize(is_truthy(config.get(unused)));
    }
}
BENCHMARK(BM_FlagsByName);

void BM_FlagsByKey(benchmark::State& state) {
    const Configuration& config = configuration();
    for (auto _ : state) {
        benchmark::DoNotOptimize(config.flag(setting::DATA_LOG));
        benchmark::DoNotOptimize(config.flag(setting::UNUSED_SATELLITES));
    }
}
BENCHMARK(BM_FlagsByKey);

}  // namespace

int main(int argc, char** argv) {
    return qt_benchmark_main(argc, argv, [] { fixture.reset(); });
}
