// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one refresh of the satellite displays: update_frame of the signal level graph and of
// the sky view with 24 satellites on 400 x 300 canvases, alone and with the repaint it causes.
#include <benchmark/benchmark.h>

#include <QGraphicsView>
#include <QMainWindow>
#include <memory>

#include "orbiscope/displays/graphview_frame.h"
#include "orbiscope/displays/skyview_frame.h"
#include "orbiscope/window/app.h"
#include "qt_benchmark_main.h"

using namespace orbiscope;

namespace {

// A clock that stands still, so the satellites never expire however long the runs take.
constexpr double NOW = 1.7e9;

struct Fixture {
    Fixture() {
        window = std::make_unique<QMainWindow>();
        AppOptions options;
        options.clock = [] { return NOW; };
        app = std::make_unique<App>(window.get(), options);
        window->show();
        graph = window->findChild<GraphviewFrame*>("frm_graphview");
        sky = window->findChild<SkyviewFrame*>("frm_satview");
        for (CanvasFrame* frame :
             {static_cast<CanvasFrame*>(graph), static_cast<CanvasFrame*>(sky)})
            frame->findChild<QGraphicsView*>("canvas")->setFixedSize(400, 300);
        QCoreApplication::processEvents();
        // 12 GPS and 12 GLONASS satellites spread over the sky, two thirds of them used.
        for (int i = 0; i < 24; ++i) {
            const int system = i < 12 ? SYSTEM_GPS : SYSTEM_GLONASS;
            const int number = i % 12 * 2 + 1;
            app->gnss_status.gsv_data[satellite_key(system, number)] =
                SatelliteEntry{system, number, 5.0 + i * 3.5, i * 15.0, 20 + i, i % 3 != 0, NOW};
        }
    }
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<App> app;
    GraphviewFrame* graph = nullptr;
    SkyviewFrame* sky = nullptr;
};

// Built on first use and destroyed before the QApplication.
std::unique_ptr<Fixture> shared_fixture;

Fixture& fixture() {
    if (!shared_fixture) shared_fixture = std::make_unique<Fixture>();
    return *shared_fixture;
}

template <class Frame>
void run(benchmark::State& state, Frame& frame, bool repaint) {
    for (auto _ : state) {
        frame.update_frame();
        if (repaint) {
            QCoreApplication::processEvents();
        } else {
            // The scene's posted work (item polish, repaint) would pile up without an event loop.
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    state.counters["items"] = static_cast<double>(frame.scene().items().size());
}

void BM_GraphUpdate24(benchmark::State& state) {
    run(state, *fixture().graph, false);
}
BENCHMARK(BM_GraphUpdate24)->Unit(benchmark::kMicrosecond);

void BM_SkyUpdate24(benchmark::State& state) {
    run(state, *fixture().sky, false);
}
BENCHMARK(BM_SkyUpdate24)->Unit(benchmark::kMicrosecond);

void BM_GraphUpdateAndRepaint24(benchmark::State& state) {
    run(state, *fixture().graph, true);
}
BENCHMARK(BM_GraphUpdateAndRepaint24)->Unit(benchmark::kMicrosecond);

void BM_SkyUpdateAndRepaint24(benchmark::State& state) {
    run(state, *fixture().sky, true);
}
BENCHMARK(BM_SkyUpdateAndRepaint24)->Unit(benchmark::kMicrosecond);

// A live sky at 1 Hz: each refresh one satellite has moved by a degree and changed its level, so
// both views draw it anew and repaint.
template <class Frame>
void run_moving(benchmark::State& state, Frame& frame) {
    Fixture& f = fixture();
    SatelliteEntry& moving = f.app->gnss_status.gsv_data.begin()->second;
    const SatelliteEntry kept = moving;
    int step = 0;
    for (auto _ : state) {
        ++step;
        moving.elevation = *kept.elevation + step % 2;
        moving.snr = *kept.snr + step % 2;
        frame.update_frame();
        QCoreApplication::processEvents();
    }
    moving = kept;
}

void BM_GraphMovedAndRepaint24(benchmark::State& state) {
    run_moving(state, *fixture().graph);
}
BENCHMARK(BM_GraphMovedAndRepaint24)->Unit(benchmark::kMicrosecond);

void BM_SkyMovedAndRepaint24(benchmark::State& state) {
    run_moving(state, *fixture().sky);
}
BENCHMARK(BM_SkyMovedAndRepaint24)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return qt_benchmark_main(argc, argv, [] { shared_fixture.reset(); });
}
