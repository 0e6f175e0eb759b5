// SPDX-License-Identifier: GPL-3.0-or-later
// The settings panel driving a real connection: the simulator on a pseudo-terminal reached
// through the user-defined port, and a recording replayed through the file button.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/nmea_message.h"
#include "panels/panel_fixture.h"
#include "support/received_messages.h"
#include "support/sim_connection.h"
#include "support/sim_process.h"

namespace orbiscope {
namespace {

using namespace testing;

// Sends a press and release to the button's centre, the point QTest takes when none is given. A
// disabled button ignores them, which the replay test relies on.
void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Reads the label inside the status frame and trims it, so padding around the text does not matter
// to the exact comparisons below.
QString connection_text(const AppHarness& h) {
    return child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_connection")
        ->text()
        .trimmed();
}

// Runs the simulator to its end before returning, so the recording is complete when a test opens
// it.
bool record(const QString& path, int epochs) {
    QProcess sim;
    sim.start(QString::fromStdString(SimProcess::program()),
              {"--output", path, "--epochs", QString::number(epochs)});
    // The exit code is looked at after a successful wait alone: a simulator that failed to start
    // or ran over the time limit gives false first.
    return sim.waitForFinished(testing::SIM_WAIT_MS) && sim.exitCode() == 0;
}

// Whether the receiver's first solution after its identity reply was an NMEA sentence (true) or
// a KLTR record (false); nothing while there is none yet.
std::optional<bool> nmea_after_identity(const ConsoleRows& rows) {
    // Solutions that arrive before the identity reply prove nothing about later ones, so they are
    // passed over. Rows GGA, "v", GGA give true; GGA, "v", "x" give false; GGA alone gives
    // nothing.
    bool identity = false;
    for (const auto& [raw, parsed] : rows) {
        if (!parsed) continue;
        if (const KLTRRecord* record = parsed->as_record()) {
            if (record->id == "v") identity = true;
            if (identity && record->id == "x") return false;
        } else if (const NMEAMessage* sentence = parsed->as_sentence()) {
            // GGA stands for the NMEA solution; other sentence types are skipped and the search
            // goes on.
            if (identity && sentence->sentence_type() == "GGA") return true;
        }
    }
    return std::nullopt;
}

class SerialConnection : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test tries to connect
        // to an empty port name.
        ASSERT_FALSE(sim.device().empty());
        h.window->show();
    }
    // Members are built in the order declared and destroyed in reverse: the harness needs the
    // simulator's device name, and the message list needs the harness's session. Reordering them
    // would use an object before it exists.
    SimProcess sim;
    // No port of the system's own: the simulator's terminal is the user-defined port.
    AppHarness h{std::nullopt, {}, QString::fromStdString(sim.device())};
    // In place before a test connects, so the rows can be searched from the first message of the
    // connection.
    ReceivedMessages received{h.app->session};
};

// One connection taken through its whole life; each step starts from the state the one before it
// left.
TEST_F(SerialConnection, ConnectReadIdentityClearSetAndStop) {
    SettingsFrame& panel = settings_panel(h);
    const QString port = QString::fromStdString(sim.device());
    ASSERT_EQ(serial_panel(h).port(), port);

    click(child<QToolButton>(&panel, "btn_connect"));
    // The text is the port, a colon, its description, then the speed; the user-defined port has a
    // fixed description in place of a system one.
    EXPECT_EQ(connection_text(h), port + ":USER-DEFINED PORT @ 230400");
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Connected);
    EXPECT_FALSE(child<QToolButton>(&panel, "btn_connect")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(&panel, "btn_connect_file")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_disconnect")->isEnabled());
    EXPECT_TRUE(child<QPushButton>(&panel, "btn_send_command")->isEnabled());
    EXPECT_FALSE(child<QListWidget>(&serial_panel(h), "lbx_port")->isEnabled());

    // The identity request queued on connecting is answered into the four entries.
    ASSERT_TRUE(receiving(*h.app));
    // The reply arrives through the event loop, so the entries cannot be checked straight after
    // the click. The firmware entry is the one waited for; the other three must be filled by then.
    ASSERT_TRUE(wait_for_session(
        h.app->session,
        [&] { return !child<QLineEdit>(&panel, "ent_firmware_version")->text().isEmpty(); },
        testing::SIM_WAIT_MS));
    EXPECT_FALSE(child<QLineEdit>(&panel, "ent_receiver_model")->text().isEmpty());
    EXPECT_FALSE(child<QLineEdit>(&panel, "ent_factory_number")->text().isEmpty());
    EXPECT_FALSE(child<QLineEdit>(&panel, "ent_physical_number")->text().isEmpty());

    click(child<QToolButton>(&panel, "btn_clear"));
    // Checked before events are handled again, so the emptied entry is seen before a reply can
    // refill it. This emptiness is also what makes the next wait prove a new answer.
    EXPECT_EQ(child<QLineEdit>(&panel, "ent_receiver_model")->text(), "");
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Connected);
    click(child<QPushButton>(&panel, "btn_read_device"));
    ASSERT_TRUE(wait_for_session(
        h.app->session,
        [&] { return !child<QLineEdit>(&panel, "ent_receiver_model")->text().isEmpty(); },
        testing::SIM_WAIT_MS));

    // Choosing the protocol and rate changes the settings; the receiver is told of them by the
    // send button, so that click comes last.
    click(child<QRadioButton>(&panel, "rad_kltr"));
    click(child<QButtonGroup>(&panel, "grp_rate")->button(10));
    click(child<QPushButton>(&panel, "btn_send_command"));
    EXPECT_EQ(status_message(h), "Settings messages sent");
    // The status message shows that the frames were sent; the receiver's own output has to show
    // that it obeyed them.
    ASSERT_TRUE(wait_for_session(
        h.app->session, [&] { return kltr_at_10_hz(received.rows); }, testing::SIM_WAIT_MS));

    click(child<QToolButton>(&panel, "btn_disconnect"));
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Disconnected);
    EXPECT_EQ(connection_text(h), "Not connected");
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_connect")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&panel, "btn_send_command")->isEnabled());
    EXPECT_TRUE(child<QListWidget>(&serial_panel(h), "lbx_port")->isEnabled());
}

TEST_F(SerialConnection, CommandsMadeDuringAReplayNeverReachTheReceiver) {
    SettingsFrame& panel = settings_panel(h);
    QTemporaryDir dir;
    const QString recording = dir.filePath("recording.log");
    // Three epochs keep the replay short, as the test has to wait for its end before it can open
    // the serial port.
    ASSERT_TRUE(record(recording, 3));
    click(child<QRadioButton>(&panel,
                              "rad_kltr"));  // sent, this would turn the receiver's output to KLTR

    // The file dialog is answered from this queue, so the path has to be there before the click
    // that opens it.
    h.dialogs->paths.push_back(recording);
    click(child<QToolButton>(&panel, "btn_connect_file"));
    ASSERT_EQ(h.app->session.status(), ConnectionStatus::ConnectedFile);
    // Both buttons are disabled during a replay, so these clicks must have no effect.
    click(child<QPushButton>(&panel, "btn_send_command"));
    click(child<QPushButton>(&panel, "btn_read_device"));
    EXPECT_NE(status_message(h), "Settings messages sent");
    // Calls the session directly, past the disabled buttons, to test that the session too holds
    // such frames back.
    h.app->session.set_all();  // frames queued outside a serial connection all the same
    ASSERT_TRUE(wait_disconnected(h.app->session, testing::SIM_WAIT_MS));

    click(child<QToolButton>(&panel, "btn_connect"));
    ASSERT_TRUE(receiving(*h.app));
    ASSERT_EQ(h.app->session.status(), ConnectionStatus::Connected);
    // The identity request is this connection's one command; had the KLTR switch gone out
    // before it, the solutions after the reply would be KLTR records.
    ASSERT_TRUE(wait_for_session(
        h.app->session, [&] { return nmea_after_identity(received.rows).has_value(); },
        testing::SIM_WAIT_MS));
    EXPECT_TRUE(*nmea_after_identity(received.rows));
    click(child<QToolButton>(&panel, "btn_disconnect"));
}

TEST(FileReplay, ReplaysToTheEndAndLogsWhatItReads) {
    QTemporaryDir dir;
    const QString recording = dir.filePath("recording.log");
    ASSERT_TRUE(record(recording, 20));
    QTemporaryDir logs;
    // Declared after both temporary folders and so destroyed before them: the app is gone by the
    // time its files are removed.
    AppHarness h;
    SettingsFrame& panel = settings_panel(h);
    h.window->show();

    // Logging is switched on before the replay starts, so the log begins with the recording's
    // first bytes. Its folder is queued first and the recording later, each just before the click
    // that asks for it.
    h.dialogs->paths.push_back(logs.path());
    click(child<QCheckBox>(&panel, "chk_datalog"));
    ASSERT_EQ(stored(h, setting::DATA_LOG), 1);

    h.dialogs->paths.push_back(recording);
    click(child<QToolButton>(&panel, "btn_connect_file"));
    EXPECT_EQ(connection_text(h), recording);
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::ConnectedFile);
    EXPECT_FALSE(child<QToolButton>(&panel, "btn_connect")->isEnabled());
    EXPECT_FALSE(child<QToolButton>(&panel, "btn_connect_file")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_disconnect")->isEnabled());
    // A recording takes no commands.
    EXPECT_FALSE(child<QPushButton>(&panel, "btn_read_device")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&panel, "btn_send_command")->isEnabled());

    ASSERT_TRUE(wait_disconnected(h.app->session, testing::SIM_WAIT_MS));
    EXPECT_EQ(status_message(h), "End of file reached");
    EXPECT_TRUE(child<QToolButton>(&panel, "btn_connect_file")->isEnabled());

    // The "Binary" log of the replay holds the recording's bytes.
    const QStringList written = QDir(logs.path()).entryList({"orbisdata-*.log"}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    QFile log(QDir(logs.path()).filePath(written.front()));
    QFile original(recording);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // An empty log would pass the next check, since every byte array starts with an empty one.
    EXPECT_GT(log.size(), 0);
    // Compares by prefix: what was logged must equal the recording from its first byte on, though
    // the log may be the shorter of the two.
    EXPECT_TRUE(original.readAll().startsWith(log.readAll()));
}

}  // namespace
}  // namespace orbiscope
