// SPDX-License-Identifier: GPL-3.0-or-later
// The App's side of acquisition: receiver commands onto the output queue, messages through the
// handlers into the status record, the data log, and a replayed file through the real reader
// thread.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/protocol/kltr_commands.h"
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

Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (const int value : values) out += static_cast<char>(value);
    return out;
}

std::string file_content(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

class AppAcquisition : public ::testing::Test {
  protected:
    // A serial connection whose commands the test reads from the line.
    AppAcquisition() { testing::open_serial(h.app->session, line); }

    // The next `count` bytes the reader wrote to the line.
    Bytes written(std::size_t count) { return line.receive(count, std::chrono::seconds(10)); }
    // Sends the identity poll after the commands before it and reads up to it: what was sent
    // since, the poll left out. Nothing when the commands before queued nothing.
    Bytes written_before_poll(std::size_t expected) {
        h.app->session.poll_version();
        const Bytes got = written(expected + identity_poll_frame().size());
        EXPECT_TRUE(got.ends_with(identity_poll_frame()));
        return got.substr(0, got.size() - std::min(got.size(), identity_poll_frame().size()));
    }
    QString status_text() const {
        return child<ElidedLabel>(child<StatusFrame>(h.app->appmaster, "frm_status"), "lbl_status")
            ->text()
            .trimmed();
    }
    template <SettingType T>
    void set(SettingKey<T> key, nlohmann::ordered_json value) {
        h.app->configuration.set(key, std::move(value));
    }
    void handle(const Bytes& sentence) {
        h.app->on_message_received(sentence, nmea::parse_message(sentence));
    }

    testing::PtyPair line;
    AppHarness h;
};

TEST_F(AppAcquisition, SetAllQueuesFourFramesInOrderThenSaysSo) {
    set(setting::NMEA_OUTPUT, 1);
    set(setting::SOLUTION_RATE, 10);
    set(setting::USE_GPS, 1);
    set(setting::USE_GLONASS, 1);
    set(setting::RAIM_STATE, 1);
    EXPECT_TRUE(h.app->session.set_all());
    const Bytes filler(10, '\xff');
    EXPECT_EQ(written(10), "KLTR" + bytes({0x4D, 0x00, 0x00, 0xFF, 0x4D, 0xFF}));
    const Bytes rate = written(42);
    ASSERT_EQ(rate.size(), 42u);
    EXPECT_EQ(rate.substr(4, 1), "5");
    EXPECT_EQ(rate[23], 2);  // divisor: 20 Hz / 10 Hz
    EXPECT_EQ(rate.substr(30, 2), bytes({0x35, 0x02}));
    EXPECT_EQ(written(20), "KLTR" + bytes({0x46, 0x04, 0x00, 0x00, 0x46, 0x04}) + filler);
    EXPECT_EQ(written(20), "KLTR" + bytes({0x51, 0x01, 0x00, 0x00, 0x51, 0x01}) + filler);
    EXPECT_EQ(status_text(), "Settings messages sent");
}

TEST_F(AppAcquisition, RefusedRateEndsSetAllAfterTheProtocolFrameWithoutAMessage) {
    h.app->set_status("before", OKCOL);
    set(setting::KLTR_OUTPUT, 1);
    set(setting::NMEA_OUTPUT, 0);
    set(setting::SOLUTION_RATE, 5);
    EXPECT_FALSE(h.app->session.set_all());
    EXPECT_EQ(written_before_poll(kltr_output_frame().size()), kltr_output_frame());
    EXPECT_EQ(status_text(), "before");
}

TEST_F(AppAcquisition, RefusalsCarryTheirTexts) {
    set(setting::NMEA_OUTPUT, 0);
    set(setting::KLTR_OUTPUT, 0);
    try {
        h.app->session.set_protocol();
        FAIL() << "no refusal";
    } catch (const CommandRefused& refused) {
        EXPECT_STREQ(refused.what(), "Error in method `set_protocol`.");
    }
    set(setting::USE_GPS, 0);
    set(setting::USE_GLONASS, 0);
    try {
        h.app->session.set_constellations();
        FAIL() << "no refusal";
    } catch (const CommandRefused& refused) {
        EXPECT_STREQ(refused.what(), "Mode value error. Value = -1");
    }
    EXPECT_EQ(written_before_poll(0), "");
}

TEST_F(AppAcquisition, TwentyHertzFlagFollowsTheLastRateSent) {
    set(setting::SOLUTION_RATE, 20);
    h.app->session.set_solution_rate();
    EXPECT_TRUE(h.app->session.is_data_rate_20_Hz());
    set(setting::SOLUTION_RATE, 1);
    h.app->session.set_solution_rate();
    EXPECT_FALSE(h.app->session.is_data_rate_20_Hz());
    EXPECT_EQ(written(42)[23], 1);  // divisor: 20 Hz / 20 Hz
    EXPECT_EQ(written(42)[23], 20);
}

TEST_F(AppAcquisition, PollVersionQueuesTheIdentityPoll) {
    h.app->session.poll_version();
    EXPECT_EQ(written(10), "KLTR" + bytes({0x56, 0x00, 0x00, 0x00, 0x56, 0x00}));
}

TEST_F(AppAcquisition, EachConnectionHasQueuesOfItsOwn) {
    ReceiverSession& session = h.app->session;
    const std::shared_ptr<ConnectionQueues> first = session.queues();
    ASSERT_NE(first, nullptr);
    session.close();
    EXPECT_EQ(session.queues(), nullptr);
    session.poll_version();  // no connection: goes nowhere
    EXPECT_TRUE(first->outqueue.empty());

    testing::PtyPair second_line;
    testing::open_serial(session, second_line);
    ASSERT_NE(session.queues(), nullptr);
    EXPECT_NE(session.queues(), first);
    session.poll_version();
    EXPECT_EQ(second_line.receive(10, std::chrono::seconds(10)), identity_poll_frame());
}

TEST_F(AppAcquisition, MessagesReachTheHandlersAndAFreshRecordStartsOver) {
    handle(nmea::make_sentence("GNGGA,101010,4807.038,N,01131.000,E,4,08,0.9,545.4,M,46.9,M,,"));
    EXPECT_EQ(h.app->gnss_status.fix, "RTK FIXED");
    EXPECT_EQ(h.app->gnss_status.sip, 8);
    h.app->reset_gnssstatus();
    EXPECT_EQ(h.app->gnss_status.fix, "NO FIX");
    handle(nmea::make_sentence("GNGLL,4807.038,N,01131.000,E,120000,A,A"));
    EXPECT_EQ(h.app->gnss_status.fix, "VALID");
}

TEST_F(AppAcquisition, BannerCaptionsFollowTheMessagesHandled) {
    handle(nmea::make_sentence("GNGSA,A,3,01,,,,,,,,,,,,2.5,1.3,2.1,1"));
    handle(nmea::make_sentence("GNVTG,54.7,T,,M,5.5,N,36.0,K,A"));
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
    handle(first);
    EXPECT_EQ(file_content(h.app->session.data_log().logname()), first + second);
}

TEST_F(AppAcquisition, DataLogFailureEndsLoggingWithAMessage) {
    QTemporaryDir dir;
    set(setting::DATA_LOG, 1);
    set(setting::LOG_PATH, dir.filePath("absent").toStdString());
    handle(nmea::make_sentence("GNZDA,120000,15,12,2026,00,00"));
    EXPECT_FALSE(h.app->configuration.flag(setting::DATA_LOG));
    EXPECT_TRUE(status_text().startsWith("Data logging stopped: ")) << status_text().toStdString();
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, 0, 0}));  // the message itself was handled
}

TEST_F(AppAcquisition, ReplayedFileRunsThroughTheReaderThreadToEndOfFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("replay.log");
    std::ofstream(path.toStdString(), std::ios::binary)
        << nmea::make_sentence("GNGGA,101010,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
        << nmea::make_sentence("GNZDA,235959,15,12,2026,00,00");
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::File;
    settings.in_filepath = path;
    h.app->session.open(settings);
    ASSERT_TRUE(testing::wait_disconnected(h.app->session));
    EXPECT_EQ(status_text(), "End of file reached");
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{23, 59, 59, 0}));
    EXPECT_EQ(h.app->gnss_status.sip, 8);
}

TEST_F(AppAcquisition, ExitStopsAConnectedReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("replay.log");
    {
        std::ofstream out(path.toStdString(), std::ios::binary);
        for (int i = 0; i < 100000; ++i)
            out << nmea::make_sentence("GNZDA,235959,15,12,2026,00,00");
    }
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::File;
    settings.in_filepath = path;
    h.app->session.open(settings);
    ASSERT_TRUE(testing::wait_for_session(h.app->session, [&] {
        return h.app->gnss_status.utc == (TimeOfDay{23, 59, 59, 0});
    }));
    h.app->on_exit();
    EXPECT_TRUE(h.app->session.join(std::chrono::milliseconds(2000)));
}

}  // namespace
}  // namespace orbiscope
