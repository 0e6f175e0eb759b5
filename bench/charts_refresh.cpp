// SPDX-License-Identifier: GPL-3.0-or-later
// The Charts window with an hour of a 20 Hz receiver tracking 40 satellites (each used part of
// the time and dropping out now and then), redrawn at 20 Hz: each round the receiver sends one
// more epoch, then all four charts are refreshed and redrawn at each span (goal: under 5 ms at the
// hour), or each chart alone as the shown tab (the window redraws only that one). And the cost of
// the history taking one epoch, which the App pays whether the window is open or not.
#include <benchmark/benchmark.h>

#include <QMainWindow>
#include <QTabWidget>
#include <memory>

#include "orbiscope/core/ui_dialogs.h"
#include "orbiscope/displays/elevation_chart.h"
#include "orbiscope/displays/position_chart.h"
#include "orbiscope/displays/satellites_chart.h"
#include "orbiscope/displays/signal_chart.h"
#include "orbiscope/gnss/status_history.h"
#include "orbiscope/window/charts_dialog.h"
#include "qt_benchmark_main.h"

using namespace orbiscope;

namespace {

constexpr int RATE = 20;
constexpr int SATELLITES = 40;
constexpr double NOW = 1.7e9;

// The receiver's record at epoch i: 24 GPS and 16 GLONASS satellites, levels and use changing
// slowly, each satellite absent one minute in ten; a drive at 15 m/s northwards.
GNSSStatus epoch(int i) {
    GNSSStatus status;
    const double t = static_cast<double>(i) / RATE;
    const int ms = static_cast<int>(std::llround(t * 1000)) + 10 * 3600 * 1000;
    status.utc = TimeOfDay{ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000 * 1000};
    status.fix = (i / (RATE * 90)) % 7 == 3 ? "DR" : "VALID";
    status.lat = 55.75 + t * 15.0 / 111000.0;
    status.lon = 37.62 + 1e-5 * std::sin(t / 30);
    status.alt = 150 + std::sin(t / 60);
    status.speed = 15.0 + std::sin(t / 10);
    status.siv = SATELLITES;
    status.sip = 30;
    status.pdop = 1.2 + 0.1 * std::sin(t / 100);
    status.hdop = status.vdop = std::nullopt;
    for (int s = 0; s < SATELLITES; ++s) {
        const bool gps = s < 24;
        const int system = gps ? SYSTEM_GPS : SYSTEM_GLONASS;
        const int number = gps ? s + 1 : s - 23;
        if ((static_cast<int>(t) / 60 + s) % 10 == 0) continue;
        status.gsv_data[satellite_key(system, number)] =
            SatelliteEntry{system,
                           number,
                           5.0 + (s * 7 + t / 60) - 85.0 * std::floor((s * 7 + t / 60) / 85.0),
                           s * 9.0,
                           30 + (s * 3 + static_cast<int>(t / 20)) % 20,
                           (static_cast<int>(t / 45) + s) % 4 != 0,
                           NOW};
    }
    return status;
}

struct Charts {
    Charts() {
        for (; next_epoch <= 3600 * RATE; ++next_epoch) history.add(epoch(next_epoch), NOW);
        window = std::make_unique<QMainWindow>();
        window->resize(1600, 1000);
        dialog = new ChartsDialog(DialogPlacement{window.get(), false, true},
                                  nlohmann::ordered_json::object(), history, {}, dialogs,
                                  [] { return 0.0; });
        dialog->resize(1200, 720);
        dialog->show();
        QCoreApplication::processEvents();
    }
    ~Charts() { delete dialog; }

    // The receiver's next epoch (20 Hz on).
    void receive() { history.add(epoch(next_epoch++), NOW); }

    // The chart of a tab, shown, refreshed and drawn as the window does: the drawing it asks
    // for happens when the events are next handled.
    void refresh(int tab) {
        // Choosing another tab redraws it, as the user sees it; the shown tab is redrawn here.
        if (dialog->tabs()->currentIndex() == tab) {
            dialog->redraw();
        } else {
            dialog->tabs()->setCurrentIndex(tab);
        }
        QCoreApplication::processEvents();
    }
    // Every chart refreshed and drawn in place, the shown one and the hidden ones alike.
    void refresh_all() {
        for (TimeChart* chart : {static_cast<TimeChart*>(dialog->signal_chart()),
                                 static_cast<TimeChart*>(dialog->satellites_chart()),
                                 static_cast<TimeChart*>(dialog->position_chart())})
            chart->refresh();
        dialog->elevation_chart()->refresh();
        QCoreApplication::processEvents();
    }

    StatusHistory history;
    int next_epoch = 0;
    QtUiDialogs dialogs;
    std::unique_ptr<QMainWindow> window;
    ChartsDialog* dialog = nullptr;
};

std::unique_ptr<Charts> charts;

Charts& fixture() {
    if (!charts) charts = std::make_unique<Charts>();
    return *charts;
}

void BM_RefreshAllCharts(benchmark::State& state) {
    Charts& c = fixture();
    QComboBox* span = c.dialog->findChild<QComboBox*>("cmb_span");
    span->setCurrentIndex(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        c.receive();
        c.refresh_all();
    }
}
BENCHMARK(BM_RefreshAllCharts)
    ->ArgName("span")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond);

// Each chart alone at the last-hour span.
void BM_RefreshChart(benchmark::State& state) {
    Charts& c = fixture();
    c.dialog->findChild<QComboBox*>("cmb_span")->setCurrentIndex(1);
    for (auto _ : state) {
        c.receive();
        c.refresh(static_cast<int>(state.range(0)));
    }
}
BENCHMARK(BM_RefreshChart)->ArgName("tab")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_HistoryTakesAnEpoch(benchmark::State& state) {
    StatusHistory history;
    std::vector<GNSSStatus> epochs;
    for (int i = 0; i < 1200; ++i) epochs.push_back(epoch(i));
    std::size_t i = 0;
    double shift = 0;
    for (auto _ : state) {
        GNSSStatus& status = epochs[i % epochs.size()];
        // Later epochs than the recorded ones, once they are used up.
        if (i % epochs.size() == 0 && i > 0) shift += 60.0;
        status.utc->minute = static_cast<int>(shift / 60) % 60;
        history.add(status, NOW);
        ++i;
    }
}
BENCHMARK(BM_HistoryTakesAnEpoch)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return qt_benchmark_main(argc, argv, [] { charts.reset(); });
}
