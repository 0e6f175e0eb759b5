// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The firmware update dialog over a main window of its own, with scripted file and question
// dialogs and a bridge chosen by the test. The App's side of it (the settings panel's button,
// no exit while an update runs) is tested with the App in tests/panels/.
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <memory>

#include "orbiscope/firmware/firmware_update_dialog.h"
#include "support/fake_ui_dialogs.h"
#include "support/find_child.h"
#include "support/signal_wait.h"

namespace orbiscope::testing {

// Bounds of the waits on the event loop, long enough for a busy machine.
inline constexpr int UPDATE_WAIT_MS = 60000;  // a whole update against the simulator
inline constexpr int CLOSE_WAIT_MS = 5000;    // a window's deferred deletion

// Until the update that runs has ended.
inline bool wait_update_finished(const FirmwareUpdateDialog& dialog) {
    return wait_for(
        &dialog, &FirmwareUpdateDialog::update_finished, [&] { return !dialog.updating(); },
        UPDATE_WAIT_MS);
}

// Hands the update a bridge that the test keeps, so its calls can be read afterwards.
class ForwardingRuntime : public Cp210xRuntime {
  public:
    explicit ForwardingRuntime(Cp210xRuntime& target) : _target(target) {}
    BridgePorts find_cp2105s_ports() override { return _target.find_cp2105s_ports(); }
    void set_bootm2_value(const std::string& port, int value) override {
        _target.set_bootm2_value(port, value);
    }
    void cp2105_reset(const std::string& port) override { _target.cp2105_reset(port); }

  private:
    Cp210xRuntime& _target;
};

inline BridgeRuntimeFactory forwarding_to(Cp210xRuntime& runtime) {
    return [&runtime] { return std::make_unique<ForwardingRuntime>(runtime); };
}

// A main window over which a test opens the dialog, as the settings panel's button does.
class DialogHarness {
  public:
    DialogHarness() = default;
    ~DialogHarness() { delete window.data(); }
    DialogHarness(const DialogHarness&) = delete;
    DialogHarness& operator=(const DialogHarness&) = delete;

    // Opens the dialog; it deletes itself when closed.
    FirmwareUpdateDialog* open() {
        return new FirmwareUpdateDialog(window, *dialogs, [this] { return bridge_runtime(); });
    }

    std::shared_ptr<FakeUiDialogs> dialogs = std::make_shared<FakeUiDialogs>();
    QPointer<QMainWindow> window = new QMainWindow;
    // What the update gets as its bridge; tests put a recording one here.
    BridgeRuntimeFactory bridge_runtime = make_bridge_runtime;
};

// The log's lines (the empty one that the final line break opens is not a line).
inline QStringList log_lines(const FirmwareUpdateDialog& dialog) {
    QStringList lines =
        child<QPlainTextEdit>(&dialog, "txt_log")->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    return lines;
}

// pick, OK, Отмена enabled.
inline std::array<bool, 3> buttons(const FirmwareUpdateDialog& dialog) {
    return {child<QPushButton>(&dialog, "btn_pick")->isEnabled(),
            child<QPushButton>(&dialog, "btn_ok")->isEnabled(),
            child<QPushButton>(&dialog, "btn_cancel")->isEnabled()};
}

}  // namespace orbiscope::testing
