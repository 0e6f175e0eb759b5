#pragma once
// The real App on its own main window, with scripted dialogs and a fake clock. The window may be
// destroyed by the App itself (File, Exit); the harness deletes it only if it still exists.
#include <QMainWindow>
#include <QPointer>
#include <memory>

#include "orbiscope/core/app.h"
#include "support/fake_clock.h"
#include "support/fake_ui_dialogs.h"

namespace orbiscope::testing {

class AppHarness {
  public:
    // Settings file path for start-up; by default the (absent) file in the temporary HOME.
    explicit AppHarness(std::optional<QString> config = std::nullopt)
        : dialogs(std::make_shared<FakeUiDialogs>()),
          clock(std::make_shared<FakeClock>()),
          window(new QMainWindow) {
        AppOptions options;
        options.config = std::move(config);
        options.dialogs = dialogs;
        options.clock = clock->function();
        app = new App(window, options);
    }
    ~AppHarness() { delete window.data(); }
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    std::shared_ptr<FakeUiDialogs> dialogs;
    std::shared_ptr<FakeClock> clock;
    QPointer<QMainWindow> window;
    App* app;
};

}  // namespace orbiscope::testing
