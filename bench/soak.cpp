// SPDX-License-Identifier: GPL-3.0-or-later
// Soak run of the real App, offscreen, against the receiver simulator on a pseudo-terminal:
// connect/disconnect cycles through the settings panel, then a long run at 20 Hz with the
// simulator's message faults and silences on. Prints the process's open file descriptors,
// threads and resident memory at the start and the end of each phase (and once a minute during
// the long run); they must stay flat. Run by bench/soak.sh, never by `make test`.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QToolButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/window/app.h"
#include "orbiscope/window/status_frame.h"
#include "support/fake_port_enumerator.h"
#include "support/sim_process.h"

namespace {

using namespace orbiscope;

struct Usage {
    long fds = 0;
    long threads = 0;
    long rss_kib = 0;
};

long entries(const char* folder) {
    long count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

Usage usage_now() {
    Usage usage{entries("/proc/self/fd"), entries("/proc/self/task"), 0};
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) usage.rss_kib = std::atol(line.c_str() + 6);
    return usage;
}

void report(const char* when, const Usage& usage) {
    std::printf("%-34s fds %4ld  threads %3ld  RSS %7ld KiB\n", when, usage.fds, usage.threads,
                usage.rss_kib);
    std::fflush(stdout);
}

// Runs the event loop until `done` holds or `limit_ms` passed; false on the time limit.
template <typename Done>
bool run_until(Done done, int limit_ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

StreamCounters::Count messages_read(const App& app) {
    const auto counters = app.session.counters();
    if (!counters) return 0;
    const StreamCounters now = counters->snapshot();
    return now.kltr_total() + now.nmea_total();
}

// Lets the stopped readers end and their last queued calls run, so what is measured is what
// stays behind.
void settle(App& app) {
    app.session.join(std::chrono::seconds(5));
    QCoreApplication::processEvents();
}

int arg_value(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return std::atoi(argv[i + 1]);
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const int cycles = arg_value(argc, argv, "--cycles", 1000);
    const int minutes = arg_value(argc, argv, "--minutes", 30);
    constexpr int WAIT_MS = 15000;

    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);

    // Every message fault and silent periods; a hang-up would end the simulator, so the long run
    // leaves it out (the cycles' disconnects already close and reopen the port each time).
    orbiscope::testing::SimProcess sim(
        {"--rate", "20", "--faults",
         "kltr-checksum=0.01,nmea-checksum=0.01,garbage=0.01,cut=0.01,silence=0.002"});
    if (sim.device().empty()) {
        std::fprintf(stderr, "soak: the simulator did not start\n");
        return 1;
    }
    AppOptions options;
    options.userport = QString::fromStdString(sim.device());
    options.port_enumerator = std::make_shared<orbiscope::testing::FakePortEnumerator>();
    // The App belongs to its window, as in the program.
    auto* window = new QMainWindow;
    App& app = *new App(window, options);
    window->show();
    // The panel's buttons, pressed as the user would.
    auto* settings = window->findChild<SettingsFrame*>("frm_settings");
    auto* connect_button = settings->findChild<QToolButton*>("btn_connect");
    auto* disconnect_button = settings->findChild<QToolButton*>("btn_disconnect");
    auto* status_label =
        window->findChild<StatusFrame*>("frm_status")->findChild<QLabel*>("lbl_status");

    report("start", usage_now());
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        connect_button->click();
        if (!run_until([&] { return messages_read(app) > 0; }, WAIT_MS)) {
            std::fprintf(stderr, "soak: cycle %d read nothing; status: %s\n", cycle,
                         qPrintable(status_label->text().trimmed()));
            return 1;
        }
        disconnect_button->click();
        if (cycle == 1) {
            settle(app);
            report("after the first cycle", usage_now());
        }
    }
    settle(app);
    report(("after " + std::to_string(cycles) + " cycles").c_str(), usage_now());

    connect_button->click();
    StreamCounters::Count total = 0;
    for (int minute = 1; minute <= minutes; ++minute) {
        run_until([] { return false; }, 60 * 1000);
        total = messages_read(app);
        report(
            ("run, minute " + std::to_string(minute) + ", " + std::to_string(total) + " messages")
                .c_str(),
            usage_now());
    }
    if (minutes > 0 && total == 0) {
        std::fprintf(stderr, "soak: the long run read nothing\n");
        return 1;
    }
    disconnect_button->click();
    settle(app);
    report("end", usage_now());
    delete window;
    return 0;
}
