// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real App on its own main window, with scripted dialogs and a fake clock. The window may be
// destroyed by the App itself (File, Exit); the harness deletes it only if it still exists.
#include <QDir>
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "orbiscope/window/app.h"
#include "support/fake_clock.h"
#include "support/fake_port_enumerator.h"
#include "support/fake_ui_dialogs.h"
#include "support/test_home.h"

namespace orbiscope::testing {

// The settings file of the test program's Apps, absent until a test saves there.
inline QString test_config_file() {
    return QDir(test_home()).filePath(CONFIGNAME);
}

class AppHarness {
  public:
    // Settings file path for start-up; by default test_config_file().
    // ports: what the serial port panel finds; by default one port that is not a receiver's.
    explicit AppHarness(std::optional<QString> config = std::nullopt,
                        std::vector<PortRecord> ports_found = {{"/dev/ttyS0", "Communications Port",
                                                                ""}},
                        std::optional<QString> userport = std::nullopt)
        : dialogs(std::make_shared<FakeUiDialogs>()),
          clock(std::make_shared<FakeClock>()),
          ports(std::make_shared<FakePortEnumerator>()),
          window(new QMainWindow) {
        ports->records = std::move(ports_found);
        AppOptions options;
        options.config = config.value_or(test_config_file());
        options.userport = std::move(userport);
        options.dialogs = dialogs;
        options.clock = clock->function();
        options.monotonic_clock = clock->monotonic();
        options.port_enumerator = ports;
        options.bridge_runtime = [this] { return bridge_runtime(); };
        app = new App(window, options);
    }
    ~AppHarness() { delete window.data(); }
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    std::shared_ptr<FakeUiDialogs> dialogs;
    std::shared_ptr<FakeClock> clock;
    std::shared_ptr<FakePortEnumerator> ports;
    QPointer<QMainWindow> window;
    App* app;
    // What the firmware update gets as its bridge; tests put a recording one here.
    BridgeRuntimeFactory bridge_runtime = make_bridge_runtime;
};

// Sends the receiver a solution rate, as the Set button does with the rate chosen in the panel.
inline void send_solution_rate(App& app, int hz) {
    app.configuration.set(setting::SOLUTION_RATE, hz);
    app.session.set_solution_rate();
}

}  // namespace orbiscope::testing
