// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one widget refresh on a fast stream: the console taking a batch of 100 "Parsed" rows
// at the largest line limit with colour tags on, and the banner redrawing from the status record.
#include <benchmark/benchmark.h>

#include <QMainWindow>
#include <memory>

#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/displays/console_frame.h"
#include "orbiscope/window/app.h"
#include "qt_benchmark_main.h"

using namespace orbiscope;

namespace {

class TextMessage : public Message {
  public:
    explicit TextMessage(std::string text) : _text(std::move(text)) {}
    std::string str() const override { return _text; }

  private:
    std::string _text;
};

// One 20 Hz epoch's worth of sentences, repeated to 100 rows.
ConsoleRows batch_of_100() {
    const char* sentences[] = {
        "GNGGA(time=12:35:19.050000, lat=48.117300000, NS=N, lon=11.516666667, EW=E, quality=1, "
        "numSV=08, HDOP=0.9, alt=545.4, altUnit=M, sep=46.9, sepUnit=M, diffAge=, diffStation=)",
        "GNRMC(time=12:35:19.050000, status=A, lat=48.117300000, NS=N, lon=11.516666667, EW=E, "
        "spd=0.022, cog=84.4, date=2026-12-15, mv=, mvEW=, posMode=A)",
        "GNGSA(opMode=A, navMode=3, svid_01=05, svid_02=12, svid_03=25, PDOP=1.8, HDOP=0.9, "
        "VDOP=1.5, systemId=1)",
        "GPGSV(numMsg=3, msgNum=1, numSV=11, svid_01=05, elv_01=45, az_01=123, cno_01=42, "
        "svid_02=12, elv_02=30, az_02=250, cno_02=38)",
    };
    ConsoleRows rows;
    for (int i = 0; i < 100; ++i) {
        const char* text = sentences[i % 4];
        rows.emplace_back(std::string(text) + "\r\n", std::make_shared<TextMessage>(text));
    }
    return rows;
}

struct Fixture {
    Fixture() {
        window = std::make_unique<QMainWindow>();
        app = std::make_unique<App>(window.get());
        app->configuration.set(setting::MAX_LINES, 2000);
        app->configuration.set(setting::COLOUR_TAGGING, 1);
        app->configuration.set(setting::COLOUR_TAGS, nlohmann::ordered_json::parse(
                                                         R"([["GGA", "yellow"], ["RMC", "cyan"],
                                                      ["GSV", "grey40"], ["NO FIX", "HALT"]])"));
        console = std::make_unique<ConsoleFrame>(app->configuration, *app, app->session);
        window->show();
    }
    std::unique_ptr<QMainWindow> window;
    std::unique_ptr<App> app;
    std::unique_ptr<ConsoleFrame> console;
};

// Built on first use and destroyed before the QApplication.
std::unique_ptr<Fixture> shared_fixture;

Fixture& fixture() {
    if (!shared_fixture) shared_fixture = std::make_unique<Fixture>();
    return *shared_fixture;
}

void BM_ConsoleUpdate100ParsedRows(benchmark::State& state) {
    Fixture& f = fixture();
    const ConsoleRows rows = batch_of_100();
    // Fill to the line limit first, so every batch also trims.
    for (int i = 0; i < 21; ++i) f.console->update_frame(rows);
    for (auto _ : state) {
        f.console->update_frame(rows);
        QCoreApplication::processEvents();  // the redraw the update asks for
    }
    state.counters["lines"] = f.console->line_count();
}
BENCHMARK(BM_ConsoleUpdate100ParsedRows)->Unit(benchmark::kMicrosecond);

// The console as the user sees it at a fast stream: shown at the size it has in a 1600 x 1000
// window, the settings' line limit, and each refresh bringing the lines of one epoch (about 10
// NMEA sentences or 22 KLTR records, the argument) and drawing them.
void BM_ConsoleShownRefresh(benchmark::State& state) {
    Fixture& f = fixture();
    QMainWindow shown;
    ConsoleFrame console(f.app->configuration, *f.app, f.app->session);
    shown.setCentralWidget(&console);
    shown.resize(1136, 424);
    shown.show();
    f.app->configuration.set(setting::MAX_LINES, 100);
    f.app->configuration.set(setting::COLOUR_TAGGING, 0);
    const int lines = static_cast<int>(state.range(0));
    long epoch = 0;
    auto next_batch = [&] {
        // Each epoch's lines differ in their figures, so widths vary as in a live stream.
        ConsoleRows rows;
        for (int i = 0; i < lines; ++i, ++epoch) {
            const std::string text = "r(vflg=1, numSV=" + std::to_string(epoch % 53) +
                                     ", status=0x1, elv=" + std::to_string(epoch % 90) +
                                     ".8, az=" + std::to_string(epoch * 7 % 360) +
                                     ", SNR=34, ps_phase_L1=" + std::to_string(epoch * 7919) +
                                     ".66552734, ps_delay_L1=0.0752868865, ps_doppler_L1=-" +
                                     std::to_string(epoch % 4000) + ".4709, tracking=locked)";
            rows.emplace_back(text + "\r\n", std::make_shared<TextMessage>(text));
        }
        return rows;
    };
    for (int i = 0; i < 10; ++i) {
        console.update_frame(next_batch());
        QCoreApplication::processEvents();
    }
    for (auto _ : state) {
        state.PauseTiming();
        const ConsoleRows rows = next_batch();
        state.ResumeTiming();
        console.update_frame(rows);
        QCoreApplication::processEvents();  // the redraw the update asks for
    }
    f.app->configuration.set(setting::MAX_LINES, 2000);
    f.app->configuration.set(setting::COLOUR_TAGGING, 1);
}
BENCHMARK(BM_ConsoleShownRefresh)->Arg(10)->Arg(22)->Unit(benchmark::kMicrosecond);

void BM_BannerUpdate(benchmark::State& state) {
    Fixture& f = fixture();
    GNSSStatus& status = f.app->gnss_status;
    status.utc = TimeOfDay{12, 35, 19, 50000};
    status.lat = 48.1173;
    status.lon = 11.516666667;
    status.alt = 545.4;
    status.speed = 0.022;
    status.course = 84.4;
    status.fix = "3D";
    status.siv = 11;
    status.sip = 8;
    status.pdop = 1.8;
    auto* banner = f.app->appmaster->findChild<BannerFrame*>("frm_banner");
    for (auto _ : state) {
        banner->update_frame();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BannerUpdate)->Unit(benchmark::kMicrosecond);

// The banner at a live stream: each refresh brings a new time and position, and the window
// shows them.
void BM_BannerNewFigures(benchmark::State& state) {
    Fixture& f = fixture();
    GNSSStatus& status = f.app->gnss_status;
    status.fix = "3D";
    auto* banner = f.app->appmaster->findChild<BannerFrame*>("frm_banner");
    long epoch = 0;
    for (auto _ : state) {
        ++epoch;
        status.utc = TimeOfDay{12, 35, static_cast<int>(epoch / 20 % 60),
                               static_cast<int>(epoch % 20 * 50000)};
        status.lat = 48.1173 + epoch % 97 * 1e-9;
        status.lon = 11.516666667 + epoch % 89 * 1e-9;
        status.alt = 545.4 + epoch % 13 * 1e-4;
        banner->update_frame();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_BannerNewFigures)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return qt_benchmark_main(argc, argv, [] { shared_fixture.reset(); });
}
