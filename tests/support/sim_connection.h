#pragma once
// Connecting a test's App to the receiver simulator's pseudo-terminal and stopping again, as the
// settings panel does: real serial port, real reader thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <string>

#include "orbiscope/core/app.h"

namespace orbiscope::testing {

inline constexpr int SIM_WAIT_MS = 15000;

inline void connect_serial(App& app, const std::string& device) {
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::Serial;
    settings.serial_settings.port = QString::fromStdString(device);
    settings.serial_settings.bpsrate = 115200;
    settings.serial_settings.timeout = 0.1;
    app.set_conn_status(CONNECTED);
    app.stream_handler.start_read_thread(settings);
}

inline void disconnect(App& app) {
    app.stream_handler.stop_read_thread();
    ASSERT_TRUE(app.stream_handler.join(std::chrono::milliseconds(SIM_WAIT_MS)));
    // A message queued just before the stop is still handled, as in the running program.
    QCoreApplication::processEvents();
    app.set_conn_status(DISCONNECTED);
}

}  // namespace orbiscope::testing
