// SPDX-License-Identifier: GPL-3.0-or-later
// The replay bar of the settings panel, on the real App replaying a recording through the FILE
// button: shown only while replaying, the speed it starts at, pause, seek and the progress shown.
#include "orbiscope/panels/replay_bar.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <fstream>

#include "orbiscope/acquisition/replay_control.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "panels/panel_fixture.h"
#include "support/held_connection.h"
#include "support/session_wait.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;
using testing::settings_panel;

constexpr int WAIT_MS = 60000;  // a bound on a loaded machine, not a pace

std::string two(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// A minute of a 1 Hz receiver: GGA and RMC each second from 12:00:00.
QString write_recording(const QTemporaryDir& dir) {
    const QString path = dir.filePath("minute.log");
    std::ofstream out(path.toStdString(), std::ios::binary);
    for (int second = 0; second < 60; ++second) {
        const std::string time = "1200" + two(second);
        out << nmea::make_sentence("GNGGA," + time +
                                   ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,")
            << nmea::make_sentence("GNRMC," + time +
                                   ",A,4807.038,N,01131.000,E,0.0,0.0,151226,,,A");
    }
    return path;
}

class ReplayBarTest : public ::testing::Test {
  protected:
    ReplayBar& bar() { return *child<ReplayBar>(&settings_panel(h), "replay_bar"); }

    void replay() {
        h.dialogs->paths.push_back(write_recording(dir));
        child<QToolButton>(&settings_panel(h), "btn_connect_file")->click();
    }

    QTemporaryDir dir;
    AppHarness h;
};

#ifndef _WIN32  // a pseudo-terminal plays the receiver, and Windows has none
TEST_F(ReplayBarTest, ShownOnlyWhileAFileIsReplayed) {
    h.window->show();
    EXPECT_FALSE(bar().isVisible());
    testing::PtyPair line;
    testing::open_serial(h.app->session, line);
    EXPECT_FALSE(bar().isVisible()) << "serial port";
    const testing::HeldRecording recording;
    recording.open(h.app->session);
    EXPECT_TRUE(bar().isVisible()) << "recording";
    h.app->session.close();
    EXPECT_FALSE(bar().isVisible()) << "closed";
    bar().set_conn_status(ConnectionStatus::NoPorts);
    EXPECT_FALSE(bar().isVisible()) << "no ports";
}
#endif

TEST_F(ReplayBarTest, TheWheelNeitherChangesTheSpeedNorSeeks) {
    h.window->show();
    replay();
    const auto control = h.app->session.replay();
    ASSERT_TRUE(control);
    for (QWidget* widget : {static_cast<QWidget*>(child<QComboBox>(&bar(), "spn_speed")),
                            static_cast<QWidget*>(child<QSlider>(&bar(), "sld_progress"))}) {
        const int speed_index = child<QComboBox>(&bar(), "spn_speed")->currentIndex();
        const int position = child<QSlider>(&bar(), "sld_progress")->value();
        const QPoint centre = widget->rect().center();
        QWheelEvent wheel(centre, widget->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
        EXPECT_EQ(child<QComboBox>(&bar(), "spn_speed")->currentIndex(), speed_index);
        EXPECT_EQ(child<QSlider>(&bar(), "sld_progress")->value(), position);
    }
    EXPECT_FALSE(control->seek_pending());
    EXPECT_EQ(control->speed(), REPLAY_MAX);
}

TEST_F(ReplayBarTest, PauseSeekAndSpeedReachTheReplayWhichEndsAsBefore) {
    h.window->show();
    child<QComboBox>(&bar(), "spn_speed")->setCurrentText("×1");
    replay();
    const auto control = h.app->session.replay();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->speed(), 1.0);
    EXPECT_TRUE(bar().isVisible());

    // At the recording's pace the first second's messages come at once, the rest wait.
    ASSERT_TRUE(testing::wait_for_session(
        h.app->session, [&] { return h.app->gnss_status.sip == 8; }, WAIT_MS));
    child<QPushButton>(&bar(), "btn_pause")->click();
    EXPECT_TRUE(control->paused());
    EXPECT_EQ(child<QPushButton>(&bar(), "btn_pause")->text(), "Resume");

    // Half-way through the file: the replay goes on from the next whole sentence, paused.
    child<QSlider>(&bar(), "sld_progress")->setValue(ReplayBar::PROGRESS_STEPS / 2);
    // The paused reader publishes where it got to and tells this thread nothing: no signal.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return control->progress().time == (TimeOfDay{12, 0, 30, 0});
        },
        WAIT_MS));
    bar().update_progress();
    // Just past the middle: the first sentence of the second half has been read.
    EXPECT_TRUE(child<QLabel>(&bar(), "lbl_progress")->text().startsWith("12:00:30   5"))
        << child<QLabel>(&bar(), "lbl_progress")->text().toStdString();
    EXPECT_GT(child<QSlider>(&bar(), "sld_progress")->value(), ReplayBar::PROGRESS_STEPS / 2);
    EXPECT_LT(child<QSlider>(&bar(), "sld_progress")->value(),
              ReplayBar::PROGRESS_STEPS * 51 / 100);
    // What was shown before the seek is gone; the paused message waits to be shown.
    EXPECT_EQ(h.app->gnss_status.sip, 0);

    child<QComboBox>(&bar(), "spn_speed")->setCurrentText("Max");
    EXPECT_EQ(control->speed(), REPLAY_MAX);
    child<QPushButton>(&bar(), "btn_pause")->click();
    EXPECT_FALSE(control->paused());
    ASSERT_TRUE(testing::wait_disconnected(h.app->session, WAIT_MS));
    EXPECT_EQ(testing::status_message(h), "End of file reached");
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, 59, 0}));
    EXPECT_EQ(child<QPushButton>(&bar(), "btn_pause")->text(), "Pause");
}

}  // namespace
}  // namespace orbiscope
