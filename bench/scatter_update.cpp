// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of the scatter view accepting one new position while it holds its full 2000 points on a
// 400 x 300 canvas (average centre, autorange on: the background follows the moving average), and
// the cost of the deferred render that shows it.
#include <benchmark/benchmark.h>

#include <QGraphicsScene>
#include <QImage>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <memory>
#include <random>
#include <vector>

#include "orbiscope/displays/scatter_canvas.h"
#include "orbiscope/displays/scatter_frame.h"
#include "orbiscope/window/app.h"
#include "qt_benchmark_main.h"

using namespace orbiscope;

namespace {

// Metre-sized noise about a position, as a static receiver reports it.
std::vector<Point> cloud(std::size_t n) {
    std::mt19937 generator(5);
    std::normal_distribution<double> noise(0.0, 1e-5);
    std::vector<Point> points;
    for (std::size_t i = 0; i < n; ++i)
        points.push_back({55.7558 + noise(generator), 37.6173 + noise(generator)});
    return points;
}

struct Fixture {
    Fixture() : positions(cloud(8192)) {
        window = std::make_unique<QMainWindow>();
        app = std::make_unique<App>(window.get());
        view = window->findChild<ScatterViewFrame*>("frm_scatterview");
        canvas = view->findChild<ScatterCanvas*>("canvas");
        canvas->setFixedSize(400, 300);
        window->show();
        window->layout()->activate();
        QCoreApplication::processEvents();
        for (std::size_t i = 0; i < ScatterData::MAXPOINTS; ++i) accept_next();
    }
    void accept_next() {
        const Point& p = positions[next++ % positions.size()];
        app->gnss_status.lat = p.lat;
        app->gnss_status.lon = p.lon;
        view->update_frame();
    }
    std::vector<Point> positions;
    std::size_t next = 0;
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<App> app;
    ScatterViewFrame* view = nullptr;
    ScatterCanvas* canvas = nullptr;
};

std::unique_ptr<Fixture> shared_fixture;

Fixture& fixture() {
    if (!shared_fixture) shared_fixture = std::make_unique<Fixture>();
    return *shared_fixture;
}

void BM_ScatterUpdateFrame2000Points(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.accept_next();
    state.counters["points"] = static_cast<double>(f.view->data().points().size());
    state.counters["scale"] = f.view->scale_index();
}
BENCHMARK(BM_ScatterUpdateFrame2000Points)->Unit(benchmark::kMicrosecond);

// The render the update schedules: the whole scene painted into an image of the canvas's size.
void BM_ScatterRender2000Points(benchmark::State& state) {
    Fixture& f = fixture();
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        f.canvas->scene()->render(&painter);
    }
}
BENCHMARK(BM_ScatterRender2000Points)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return qt_benchmark_main(argc, argv, [] { shared_fixture.reset(); });
}
