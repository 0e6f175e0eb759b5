// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connecting a test's App to a receiver and stopping again, as the settings panel does: real
// serial port, real reader thread. Every connection is checked first: until a message has come the
// port is not known to be open, and a test that waited for anything else would only time out when
// the open failed, instead of saying why.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <string>

#include "orbiscope/window/app.h"
#include "orbiscope/window/status_frame.h"
#include "support/find_child.h"
#include "support/session_wait.h"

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

inline ::testing::AssertionResult connect_serial(App& app, const std::string& device) {
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::Serial;
    settings.serial_settings.port = QString::fromStdString(device);
    settings.serial_settings.bpsrate = 115200;
    settings.serial_settings.timeout = 0.1;
    app.session.set_status(ConnectionStatus::Connected);
    app.session.start_reader(settings);
    return receiving(app);
}

inline void disconnect(App& app) {
    app.session.set_status(ConnectionStatus::Disconnected);
    ASSERT_TRUE(app.session.join(std::chrono::milliseconds(SIM_WAIT_MS)));
    // Events the reader posted before it ended find the connection closed.
    QCoreApplication::processEvents();
}

}  // namespace orbiscope::testing
