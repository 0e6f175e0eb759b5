#pragma once
// Connecting a test's App to the receiver simulator's pseudo-terminal and stopping again, as the
// settings panel does: real serial port, real reader thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <string>

#include "orbiscope/window/app.h"

namespace orbiscope::testing {

inline constexpr int SIM_WAIT_MS = 15000;

inline void connect_serial(App& app, const std::string& device) {
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::Serial;
    settings.serial_settings.port = QString::fromStdString(device);
    settings.serial_settings.bpsrate = 115200;
    settings.serial_settings.timeout = 0.1;
    app.session.set_status(ConnectionStatus::Connected);
    app.session.start_reader(settings);
}

inline void disconnect(App& app) {
    app.session.set_status(ConnectionStatus::Disconnected);
    ASSERT_TRUE(app.session.join(std::chrono::milliseconds(SIM_WAIT_MS)));
    // Events the reader posted before it ended find the connection closed.
    QCoreApplication::processEvents();
}

}  // namespace orbiscope::testing
