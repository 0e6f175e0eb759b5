// SPDX-License-Identifier: GPL-3.0-or-later
// The App against the receiver simulator: on a pseudo-terminal (real serial port) and in the
// test's own process; real reader thread, real handlers, real data log.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/session_wait.h"
#include "support/sim_connection.h"
#include "support/sim_process.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;
using testing::SimProcess;

// Runs the App against the simulator, either as a child process on a pseudo-terminal or as a
// stream within the test. Each test connects, waits until the status record, the log or the
// connection reaches a state, and then checks the rest. The reader works on its own thread, so
// nothing is checked without first waiting for it. The recording test also feeds a live log back
// in through replay().
class AppEndToEnd : public ::testing::Test {
  protected:
    ::testing::AssertionResult connect_serial(const std::string& device) {
        return testing::connect_serial(*h.app, device);
    }
    // Gives each wait the same SIM_WAIT_MS limit; false means the condition did not come true in
    // time, which the callers assert on.
    template <class Done>
    bool wait_until(Done done) {
        return testing::wait_for_session(h.app->session, done, testing::SIM_WAIT_MS);
    }
    bool disconnected() { return h.app->session.status() == ConnectionStatus::Disconnected; }

    void replay(const QString& path) {
        ConnectionSettings settings;
        settings.conntype = ConnectionKind::File;
        settings.in_filepath = path;
        h.app->session.open(settings);
    }

    void disconnect() { testing::disconnect(*h.app); }

    AppHarness h;
};

TEST_F(AppEndToEnd, LiveNmeaFillsTheStatusRecord) {
    // A local of the test body, so the simulator ends before the fixture's App is destroyed.
    SimProcess sim;
    ASSERT_FALSE(sim.device().empty());
    ASSERT_TRUE(connect_serial(sim.device()));
    // Waits for both conditions, since the fix and the satellites in view come in different
    // sentences of an epoch.
    ASSERT_TRUE(wait_until(
        [&] { return h.app->gnss_status.fix == "VALID" && !h.app->gnss_status.gsv_data.empty(); }));
    EXPECT_GT(h.app->gnss_status.siv.value_or(0), 0);
    EXPECT_NEAR(h.app->gnss_status.lat.value_or(0), 55.7558, 0.01);
    // Disconnecting first means the App closes the port itself, rather than seeing it vanish when
    // the simulator stops.
    disconnect();
}

TEST_F(AppEndToEnd, IdentityPollIsAnswered) {
    // The spy must be in place before connecting, or an early answer would go uncounted.
    QSignalSpy identity(&h.app->handler_bridge, &HandlerBridge::device_information);
    // Every live connection asks for the identity first.
    ASSERT_TRUE(testing::connect_simulated(*h.app));
    // wait() looks only for a new signal, so an answer that has already arrived has to be found
    // through count() or the wait would run out.
    ASSERT_TRUE(identity.count() > 0 || identity.wait(testing::SIM_WAIT_MS));
    const QStringList fields = identity.first().first().toStringList();
    ASSERT_EQ(fields.size(), 4);
    for (const QString& field : fields) EXPECT_FALSE(field.isEmpty());
    disconnect();
}

TEST_F(AppEndToEnd, SetAllTurnsTheReceiverToKltrAndTheAcknowledgementsAreSkipped) {
    // These three lines change only the App's configuration; the receiver hears of them through
    // set_all() below.
    h.app->configuration.set(setting::NMEA_OUTPUT, 0);
    h.app->configuration.set(setting::KLTR_OUTPUT, 1);
    h.app->configuration.set(setting::SOLUTION_RATE, 10);
    ASSERT_TRUE(testing::connect_simulated(*h.app));
    // Makes sure the stream is running before the settings are sent, so the switch happens in the
    // middle of live output.
    ASSERT_TRUE(wait_until([&] { return h.app->gnss_status.fix == "VALID"; }));
    ASSERT_TRUE(h.app->session.set_all());
    // Only the receiver's own solution record sets the constellation mode.
    ASSERT_TRUE(wait_until([&] { return h.app->gnss_status.used_groups == "GPS+GLONASS"; }));
    EXPECT_FALSE(h.app->gnss_status.hdop.has_value());
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Connected);
    disconnect();
}

TEST_F(AppEndToEnd, ReceiverHangingUpEndsTheConnectionWithItsErrorText) {
    // This seed hangs up at the third epoch sent while the app has the line open: mid-stream.
    SimProcess sim({"--seed", "4", "--rate", "10", "--faults", "hangup=0.5"});
    ASSERT_FALSE(sim.device().empty());
    ASSERT_TRUE(connect_serial(sim.device()));
    // Also ends on a disconnect, so a hang-up before the first fix fails at the next check instead
    // of using up the whole wait.
    ASSERT_TRUE(wait_until([&] { return h.app->gnss_status.fix == "VALID" || disconnected(); }));
    EXPECT_EQ(h.app->gnss_status.fix, "VALID");
    ASSERT_TRUE(wait_until([&] { return disconnected(); }));
    EXPECT_EQ(
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
            ->text()
            .trimmed(),
        "Not connected");
    // Only asks for some text, as the wording comes from the error that ended the stream.
    EXPECT_FALSE(
        child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
            ->text()
            .trimmed()
            .isEmpty());
}

TEST_F(AppEndToEnd, BinaryLogOfALiveConnectionReplaysToTheSameMessages) {
    QTemporaryDir live_dir, replay_dir;
    h.app->configuration.set(setting::LOG_FORMAT, "Binary");
    h.app->configuration.set(setting::LOG_PATH, live_dir.path().toStdString());
    h.app->configuration.set(setting::DATA_LOG, 1);
    ASSERT_TRUE(testing::connect_simulated(*h.app));
    // Forty logged lines give the comparison a recording of some length.
    ASSERT_TRUE(wait_until([&] { return h.app->session.data_log().lines() >= 40; }));
    disconnect();
    // Logging is ended before the file is used as input, so nothing more is added to it during the
    // replay.
    h.app->session.stop_logging();
    // Kept now because logname() names the replay's own log once that is open, which is how the
    // second file is found below.
    const QString live_log = h.app->session.data_log().logname();

    // Replaying the recording with logging on writes the messages handled a second time.
    h.app->session.restart_logging();
    // A second folder keeps the new log apart from the recording being read.
    h.app->configuration.set(setting::LOG_PATH, replay_dir.path().toStdString());
    replay(live_log);
    // The replay disconnects by itself at the end of the file, so by then the messages have been
    // through the App.
    ASSERT_TRUE(wait_until([&] { return disconnected(); }));
    h.app->session.stop_logging();

    QFile live(live_log), replayed(h.app->session.data_log().logname());
    ASSERT_TRUE(live.open(QIODevice::ReadOnly));
    ASSERT_TRUE(replayed.open(QIODevice::ReadOnly));
    const QByteArray recorded = live.readAll();
    // Without this, two empty logs would count as equal.
    EXPECT_GT(recorded.size(), 0);
    // Byte equality covers content and order at once: a message lost, repeated or moved in the
    // replay would show here.
    EXPECT_EQ(replayed.readAll(), recorded);
}

}  // namespace
}  // namespace orbiscope
