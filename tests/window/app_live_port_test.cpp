// SPDX-License-Identifier: GPL-3.0-or-later
// The App on a serial port the test is handed by name in ORBISCOPE_LIVE_PORT ("COM5" on Windows,
// a device path on Linux), with kltr-sim --pty behind it: the system's own serial code end to end
// (on Windows the Win32 one, which a Wine COM port mapped to the simulator's terminal reaches).
// Skipped without the variable; scripts/windows/test-live-serial.sh sets it up under Wine.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "kltr-sim/kltr_output.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "support/app_harness.h"
#include "support/received_messages.h"
#include "support/session_wait.h"
#include "support/sim_connection.h"

namespace orbiscope {
namespace {

using namespace testing;

TEST(AppOnALivePort, ShowsAFixReadsTheIdentityAndSetsKltrAt10Hz) {
    const QString port = qEnvironmentVariable("ORBISCOPE_LIVE_PORT");
    if (port.isEmpty()) GTEST_SKIP() << "ORBISCOPE_LIVE_PORT names no port";
    AppHarness h;
    ReceivedMessages received(h.app->session);
    QSignalSpy identity(&h.app->handler_bridge, &HandlerBridge::device_information);

    ASSERT_TRUE(connect_serial(*h.app, port.toStdString()));
    // A fix and the satellites in view: the receiver's whole epoch came through.
    ASSERT_TRUE(wait_for_session(
        h.app->session,
        [&] { return h.app->gnss_status.fix == "VALID" && !h.app->gnss_status.gsv_data.empty(); },
        SIM_WAIT_MS));
    EXPECT_GT(h.app->gnss_status.siv.value_or(0), 0);
    EXPECT_TRUE(h.app->gnss_status.lat.has_value());

    // Every live connection asks for the identity first: the answer went through the port both
    // ways.
    ASSERT_TRUE(identity.count() > 0 || identity.wait(SIM_WAIT_MS));
    const Message_v sent = kltrsim::identity_record();
    EXPECT_EQ(
        identity.first().first().toStringList(),
        QStringList({QString::fromStdString(sent.receiver_model()),
                     QString::number(sent.factory_number), QString::number(sent.physical_number),
                     QString::fromStdString(sent.firmware_version())}));

    h.app->configuration.set(setting::NMEA_OUTPUT, 0);
    h.app->configuration.set(setting::KLTR_OUTPUT, 1);
    h.app->configuration.set(setting::SOLUTION_RATE, 10);
    ASSERT_TRUE(h.app->session.set_all());
    EXPECT_TRUE(wait_for_session(
        h.app->session, [&] { return kltr_at_10_hz(received.rows); }, SIM_WAIT_MS));
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Connected);
    disconnect(*h.app);
}

}  // namespace
}  // namespace orbiscope
