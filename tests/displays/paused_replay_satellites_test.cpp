// SPDX-License-Identifier: GPL-3.0-or-later
// A paused replay's satellites do not age: the sky view and the signal levels keep what the
// recording shows at the pause, also after a seek while paused, however long the pause lasts;
// once the replay goes on they expire as ever when no more data comes.
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "orbiscope/panels/replay_bar.h"
#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "satellite_fixture.h"
#include "support/session_wait.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::child;

constexpr int SECONDS = 60;
constexpr std::size_t SATELLITES = 2;

// A minute of a 1 Hz receiver reporting two satellites in view each second from 12:00:00.
QString write_recording(const QTemporaryDir& dir) {
    const QString path = dir.filePath("minute.log");
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int second = 0; second < SECONDS; ++second) {
        const std::string time = "1200" + std::to_string(second / 10) + std::to_string(second % 10);
        out << nmea::make_sentence("GNGGA," + time +
                                   ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,")
            << nmea::make_sentence("GPGSV,1,1,02,05,40,090,38,12,60,200,44");
    }
    return path;
}

class PausedReplaySatellites : public testing::SatelliteDisplays {
  protected:
    SettingsFrame& panel() { return *child<SettingsFrame>(h.app->appmaster, "frm_settings"); }
    ReplayBar& bar() { return *child<ReplayBar>(&panel(), "replay_bar"); }
    QPushButton& pause_button() { return *child<QPushButton>(&bar(), "btn_pause"); }
    QTimer& expiry() { return *h.app->findChild<QTimer*>("satellite_expiry_timer"); }

    // Replays the recording, paused before the first message is read.
    void replay_paused() {
        h.dialogs->paths.push_back(recording);
        child<QToolButton>(&panel(), "btn_connect_file")->click();
        pause_button().click();
        QCoreApplication::processEvents();  // lays the bar out now that it shows
    }
    // Seeks to `share` of the file and waits until the epoch found there is handed over.
    bool seek_to(double share) {
        QSignalSpy caught_up(&h.app->session, &ReceiverSession::replay_caught_up);
        child<QSlider>(&bar(), "sld_progress")
            ->setValue(static_cast<int>(share * ReplayBar::PROGRESS_STEPS));
        return testing::wait_for(
            &h.app->session, &ReceiverSession::replay_caught_up,
            [&] { return caught_up.count() > 0; }, testing::REPLAY_WAIT_MS);
    }
    // Lets the expiry timer run out now, as it would once its interval has passed.
    void run_out_expiry() {
        QSignalSpy fired(&expiry(), &QTimer::timeout);
        expiry().start(0);
        ASSERT_TRUE(fired.wait());
    }
    void expect_satellites_shown(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(circles().size(), SATELLITES);
        EXPECT_EQ(bars().size(), SATELLITES);
        EXPECT_EQ(h.app->gnss_status.gsv_data.size(), SATELLITES);
    }
    // With the replay over, the satellites are shown, and gone once they are older than their
    // age of expiry.
    void expect_shown_then_expired(const char* when) {
        SCOPED_TRACE(when);
        h.app->refresh_widgets();
        expect_satellites_shown("at once");
        h.clock->advance(2.5s);
        run_out_expiry();
        EXPECT_TRUE(circles().empty());
        EXPECT_TRUE(bars().empty());
        EXPECT_TRUE(h.app->gnss_status.gsv_data.empty());
    }

    QTemporaryDir dir;
    const QString recording = write_recording(dir);
};

#ifndef _WIN32
TEST_F(PausedReplaySatellites, StayWhilePausedAndExpireAfterTheReplayGoesOn) {
    replay_paused();
    ASSERT_TRUE(seek_to(0.25));
    h.app->refresh_widgets();
    expect_satellites_shown("after a seek while paused");
    ASSERT_TRUE(expiry().isActive());

    h.clock->advance(10s);  // five times the age at which satellites expire
    run_out_expiry();
    h.app->refresh_widgets();
    expect_satellites_shown("ten seconds into the pause");

    ASSERT_TRUE(seek_to(0.5));
    h.clock->advance(10s);
    run_out_expiry();
    expect_satellites_shown("ten seconds after a second seek while paused");

    // Resumed, the clock goes on from the pause without the twenty seconds it lasted.
    pause_button().click();
    EXPECT_FALSE(h.app->satellite_clock.paused());
    EXPECT_DOUBLE_EQ(h.app->satellite_clock.now(), h.clock->now - 20.0);
    ASSERT_TRUE(testing::wait_disconnected(h.app->session, testing::REPLAY_WAIT_MS));
    expect_shown_then_expired("at the end of the file");
}

TEST_F(PausedReplaySatellites, AReplayEndedWhilePausedLetsThemExpire) {
    replay_paused();
    ASSERT_TRUE(seek_to(0.25));
    h.clock->advance(10s);
    h.app->session.close();
    ASSERT_TRUE(testing::wait_disconnected(h.app->session, testing::REPLAY_WAIT_MS));
    EXPECT_FALSE(h.app->satellite_clock.paused());
    expect_shown_then_expired("when the replay ended");
}
#endif

}  // namespace
}  // namespace orbiscope
