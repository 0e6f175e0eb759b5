// SPDX-License-Identifier: GPL-3.0-or-later
// The App's side of acquisition: messages through the handlers into the status record, the data
// log, and a replayed file through the real reader thread. The session's commands are tested on
// the session itself (tests/core/receiver_session_test.cpp).
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/held_connection.h"
#include "support/session_wait.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;

// Drives the App in two ways: most tests pass a parsed sentence straight to on_message_received()
// and look at the status record, the banner or the log file at once, while the last two open a
// file and wait for the reader thread. Sentences come from make_sentence(), so a test gives only
// the body. The log tests compare raw bytes, and this helper reads a file in binary mode for that;
// a file that can't be opened gives an empty string.
std::string file_content(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The constructor opens the serial line before each test body runs, so messages handed in by
// handle() meet an open connection. Settings are changed on the App's own configuration through
// set().
class AppAcquisition : public ::testing::Test {
  protected:
    // Messages arrive while a serial connection is open, as from a receiver.
    AppAcquisition() { testing::open_serial(h.app->session, line); }

    QString status_text() const {
        return child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
            ->text()
            .trimmed();
    }
    template <SettingType T>
    void set(SettingKey<T> key, nlohmann::ordered_json value) {
        h.app->configuration.set(key, std::move(value));
    }
    // Passes both the raw bytes and the parsed message, as the log needs the first and the
    // handlers the second. It runs on the test's thread, so results can be checked straight after
    // the call.
    void handle(const Bytes& sentence) {
        h.app->on_message_received(sentence, nmea::parse_message(sentence));
    }

    // Declared before the App so that it is destroyed after it: the session never outlives the
    // terminal pair it has open.
    testing::PtyPair line;
    AppHarness h;
};

TEST_F(AppAcquisition, MessagesReachTheHandlersAndAFreshRecordStartsOver) {
    // Fix quality 4 in this GGA becomes "RTK FIXED", and the 08 after it the satellite count.
    handle(nmea::make_sentence("GNGGA,101010,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_EQ(h.app->gnss_status.fix, "RTK FIXED");
    EXPECT_EQ(h.app->gnss_status.sip, 8);
    h.app->reset_gnssstatus();
    EXPECT_EQ(h.app->gnss_status.fix, "NO FIX");
    // The GLL says only that the position is valid, so "VALID" instead of "RTK FIXED" shows that
    // nothing of the earlier GGA survived the reset.
    handle(nmea::make_sentence("GNGLL,4807.038,N,01131.000,E,120000,A,A"));
    EXPECT_EQ(h.app->gnss_status.fix, "VALID");
}

TEST_F(AppAcquisition, BannerCaptionsFollowTheMessagesHandled) {
    handle(nmea::make_sentence("GNGSA,A,3,01,,,,,,,,,,,,2.5,1.3,2.1,1"));
    handle(nmea::make_sentence("GNVTG,54.7,T,,M,5.5,N,36.0,K,A"));
    // The banner is redrawn by hand, because handling a message directly doesn't go through the
    // session's read events.
    h.app->refresh_widgets();
    EXPECT_EQ(
        child<QLabel>(child<BannerFrame>(h.app->appmaster, "frm_banner"), "lbl_lpdop")->text(),
        "PDOP:");
    EXPECT_EQ(child<QLabel>(child<BannerFrame>(h.app->appmaster, "frm_banner"), "lbl_lspd")->text(),
              "ground speed:");
}

TEST_F(AppAcquisition, DataLogWritesEveryHandledMessageWhileOn) {
    QTemporaryDir dir;
    set(setting::DATA_LOG, 1);
    set(setting::LOG_PATH, dir.path().toStdString());
    set(setting::LOG_FORMAT, "Binary");
    const Bytes first = nmea::make_sentence("GNZDA,120000,15,12,2026,00,00");
    const Bytes second = nmea::make_sentence("GNZDA,120001,15,12,2026,00,00");
    handle(first);
    handle(second);
    set(setting::DATA_LOG, 0);
    // Handled with logging off: were it still written, the file would hold a third sentence and
    // the comparison below would fail.
    handle(first);
    EXPECT_EQ(file_content(h.app->session.data_log().logname()), first + second);
}

TEST_F(AppAcquisition, DataLogFailureEndsLoggingWithAMessage) {
    QTemporaryDir dir;
    set(setting::DATA_LOG, 1);
    set(setting::LOG_PATH, dir.filePath("absent").toStdString());
    // The folder "absent" was never created, so the log can't be opened when this first message is
    // to be written.
    handle(nmea::make_sentence("GNZDA,120000,15,12,2026,00,00"));
    EXPECT_FALSE(h.app->configuration.flag(setting::DATA_LOG));
    EXPECT_TRUE(status_text().startsWith("Data logging stopped: ")) << status_text().toStdString();
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, 0, 0}));  // the message itself was handled
}

TEST_F(AppAcquisition, ReplayedFileRunsThroughTheReaderThreadToEndOfFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("replay.log");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the session opens it.
    std::ofstream(path.toStdString(), std::ios::binary)
        << nmea::make_sentence("GNGGA,101010,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
        << nmea::make_sentence("GNZDA,235959,15,12,2026,00,00");
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::File;
    settings.in_filepath = path;
    h.app->session.open(settings);
    ASSERT_TRUE(testing::wait_disconnected(h.app->session));
    EXPECT_EQ(status_text(), "End of file reached");
    // The time is the ZDA's and the satellite count below the GGA's, so both sentences were
    // handled, in file order.
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{23, 59, 59, 0}));
    EXPECT_EQ(h.app->gnss_status.sip, 8);
}

TEST_F(AppAcquisition, ExitStopsAConnectedReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("replay.log");
    {
        // The inner block closes the file before the replay starts.
        std::ofstream out(path.toStdString(), std::ios::binary);
        // Long enough that the reader should still have plenty to read when on_exit() is called.
        for (int i = 0; i < 100000; ++i)
            out << nmea::make_sentence("GNZDA,235959,15,12,2026,00,00");
    }
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::File;
    settings.in_filepath = path;
    h.app->session.open(settings);
    // Every sentence carries the same time, so the first one handled ends the wait.
    ASSERT_TRUE(testing::wait_for_session(h.app->session, [&] {
        return h.app->gnss_status.utc == (TimeOfDay{23, 59, 59, 0});
    }));
    h.app->on_exit();
    EXPECT_TRUE(h.app->session.join(std::chrono::milliseconds(2000)));
}

}  // namespace
}  // namespace orbiscope
