// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connecting a test's App to a receiver and stopping again, as the settings panel does: the
// simulator on a real serial port (a pseudo-terminal), or in the test's own process; a real
// reader thread either way. Every connection is checked first: until a message has come the
// port is not known to be open, and a test that waited for anything else would only time out when
// the open failed, instead of saying why.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <string>
#include <vector>

#include "orbiscope/window/app.h"
#include "orbiscope/window/status_frame.h"
#include "support/find_child.h"
#include "support/session_wait.h"
#include "support/simulated_receiver.h"

namespace orbiscope::testing {

inline constexpr int SIM_WAIT_MS = SIGNAL_WAIT_MS;

// Waits for the next message from the receiver; fails with the status bar's text when the
// connection ends first.
inline ::testing::AssertionResult receiving(App& app) {
    bool received = false;
    QObject watch;
    QObject::connect(&app.session, &ReceiverSession::message_received, &watch,
                     [&] { received = true; });
    wait_for_session(
        app.session,
        [&] { return received || app.session.status() == ConnectionStatus::Disconnected; },
        SIM_WAIT_MS);
    if (received) return ::testing::AssertionSuccess();
    const QString status =
        child<ElidedLabel>(child<StatusFrame>(app.appmaster, "frm_status"), "lbl_status")->text();
    return ::testing::AssertionFailure() << "nothing came from the receiver; the status bar says \""
                                         << status.trimmed().toStdString() << '"';
}

inline ::testing::AssertionResult open_live(App& app, const ConnectionSettings& settings) {
    app.session.open(settings);
    return receiving(app);
}

// The simulator's pseudo-terminal, as a serial port.
inline ::testing::AssertionResult connect_serial(App& app, const std::string& device) {
    ConnectionSettings settings;
    settings.serial_settings.port = QString::fromStdString(device);
    settings.serial_settings.bpsrate = 115200;
    settings.serial_settings.timeout = 0.1;
    return open_live(app, settings);
}

// A receiver in the test's own process with the simulator's options (simulated_receiver.h).
inline ::testing::AssertionResult connect_simulated(App& app,
                                                    std::vector<std::string> options = {}) {
    ConnectionSettings settings;
    settings.open_stream = simulated_receiver(std::move(options));
    return open_live(app, settings);
}

inline void disconnect(App& app) {
    app.session.close();
    ASSERT_TRUE(app.session.join(std::chrono::milliseconds(SIM_WAIT_MS)));
    // Events the reader posted before it ended find the connection closed.
    QCoreApplication::processEvents();
}

}  // namespace orbiscope::testing
