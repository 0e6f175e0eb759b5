// SPDX-License-Identifier: GPL-3.0-or-later
// The replay controls of the settings panel, on the real App replaying a recording through the
// FILE button: the speed chosen before a replay and kept in the settings, the bar shown while
// replaying, pause, a click on the progress bar, what a seek while paused shows, and recordings
// under a name outside ASCII or larger than 4 GiB.
#include "orbiscope/panels/replay_bar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>
#include <filesystem>

#include "orbiscope/acquisition/replay_control.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "panels/panel_fixture.h"
#include "support/held_connection.h"
#include "support/session_wait.h"
#include "support/signal_wait.h"

namespace orbiscope {
namespace {

using testing::AppHarness;
using testing::child;
using testing::settings_panel;

constexpr int SECONDS = 60;

std::string two(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

struct Recording {
    QString path;
    std::vector<std::size_t> epoch_starts;  // the byte offset of each second's first sentence
    std::vector<std::size_t> rmc_starts;    // and of its second
    std::size_t size = 0;
};

// A minute of a 1 Hz receiver: GGA and RMC each second from 12:00:00. Written through Qt, so a
// name outside ASCII reaches the file system as it is on every system.
Recording write_recording(const QString& path) {
    Recording recording{path, {}, {}, 0};
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return recording;
    for (int second = 0; second < SECONDS; ++second) {
        const std::string time = "1200" + two(second);
        const Bytes gga =
            nmea::make_sentence("GNGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,,M,,");
        const Bytes epoch =
            gga +
            nmea::make_sentence("GNRMC," + time + ",A,4807.038,N,01131.000,E,0.0,0.0,151226,,,A");
        recording.epoch_starts.push_back(recording.size);
        recording.rmc_starts.push_back(recording.size + gga.size());
        recording.size += epoch.size();
        out.write(reinterpret_cast<const char*>(epoch.data()), static_cast<qint64>(epoch.size()));
    }
    return recording;
}

Recording write_recording(const QTemporaryDir& dir) {
    return write_recording(dir.filePath("minute.log"));
}

std::filesystem::path native_path(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

class ReplayBarTest : public ::testing::Test {
  protected:
    ReplayBar& bar() { return *child<ReplayBar>(&settings_panel(h), "replay_bar"); }
    QComboBox& speed_box() { return *child<QComboBox>(&settings_panel(h), "spn_speed"); }
    QSlider& progress_bar() { return *child<QSlider>(&bar(), "sld_progress"); }
    QPushButton& pause_button() { return *child<QPushButton>(&bar(), "btn_pause"); }
    QString banner_time() {
        return child<QLabel>(child<BannerFrame>(h.app->appmaster, "frm_banner"), "lbl_time")
            ->text();
    }

    void replay() {
        h.dialogs->paths.push_back(recording.path);
        child<QToolButton>(&settings_panel(h), "btn_connect_file")->click();
    }
    // Replays paused before the first message is read, with the window laid out.
    std::shared_ptr<ReplayControl> replay_paused() {
        h.window->show();
        replay();
        pause_button().click();
        QApplication::processEvents();  // lays the bar out now that it shows
        return h.app->session.replay();
    }
    // Until the reader has handed over the epoch found at the place sought.
    bool wait_caught_up(const QSignalSpy& caught_up, qsizetype count = 1) {
        return testing::wait_for(
            &h.app->session, &ReceiverSession::replay_caught_up,
            [&] { return caught_up.count() >= count; }, testing::REPLAY_WAIT_MS);
    }
    // The second of the epoch the byte at `offset` belongs to.
    int epoch_at(std::size_t offset) const {
        const auto after =
            std::upper_bound(recording.epoch_starts.begin(), recording.epoch_starts.end(), offset);
        return static_cast<int>(after - recording.epoch_starts.begin()) - 1;
    }
    // The place in the file the bar seeks to at `value`.
    std::size_t offset_at(int value) const {
        return recording.size * static_cast<std::size_t>(value) / ReplayBar::PROGRESS_STEPS;
    }

    QTemporaryDir dir;
    const Recording recording = write_recording(dir);
    AppHarness h;
};

#ifndef _WIN32  // a pseudo-terminal plays the receiver, and Windows has none
TEST_F(ReplayBarTest, TheSpeedIsAlwaysInSightTheBarOnlyWhileAFileIsReplayed) {
    h.window->show();
    const auto shown = [&] { return std::pair{speed_box().isVisible(), bar().isVisible()}; };
    EXPECT_EQ(shown(), std::pair(true, false)) << "not connected";
    testing::PtyPair line;
    testing::open_serial(h.app->session, line);
    EXPECT_EQ(shown(), std::pair(true, false)) << "serial port";
    const testing::HeldRecording held;
    held.open(h.app->session);
    EXPECT_EQ(shown(), std::pair(true, true)) << "recording";
    h.app->session.close();
    EXPECT_EQ(shown(), std::pair(true, false)) << "closed";
}
#endif

// Tab reaches the speed where the row shows it, after FILE and before STOP, and goes on round
// every control of the window back to FILE.
TEST_F(ReplayBarTest, TabReachesTheSpeedBetweenFileAndStopAndGoesOnRound) {
    testing::HeldRecording held;
    h.window->show();
    held.open(h.app->session);  // STOP enabled, FILE not: the walk starts at the speed
    const auto tab_stops = [&](QWidget* from) {
        std::vector<QWidget*> stops;
        QWidget* widget = from;
        // Bounded: a loop that never comes back is the fault this looks for.
        for (int step = 0; step < 2000; ++step) {
            widget = widget->nextInFocusChain();
            if (widget == from) return std::pair{stops, true};
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() &&
                widget->isEnabled())
                stops.push_back(widget);
        }
        return std::pair{stops, false};
    };
    const auto [stops, round] = tab_stops(&speed_box());
    ASSERT_TRUE(round) << "Tab runs in a loop that does not come back";
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ(stops.front(), &pause_button()) << "the replay bar under the row";
    const auto at = [&](QWidget* widget) { return std::ranges::find(stops, widget); };
    QWidget* stop = child<QToolButton>(&settings_panel(h), "btn_disconnect");
    QWidget* kltr = child<QRadioButton>(&settings_panel(h), "rad_kltr");
    EXPECT_NE(at(stop), stops.end());
    EXPECT_NE(at(kltr), stops.end());
    EXPECT_LT(at(stop), at(kltr));
    h.app->session.close();
    const auto [closed, closed_round] =
        tab_stops(child<QToolButton>(&settings_panel(h), "btn_connect_file"));
    ASSERT_TRUE(closed_round);
    ASSERT_FALSE(closed.empty());
    EXPECT_EQ(closed.front(), &speed_box()) << "after FILE";
}

TEST_F(ReplayBarTest, TheSpeedChosenIsKeptAndTheNextReplayStartsAtIt) {
    EXPECT_EQ(speed_box().currentText(), "Max") << "the default";
    EXPECT_EQ(testing::stored(h, setting::REPLAY_SPEED), 0.0);
    speed_box().setCurrentText("×5");
    EXPECT_EQ(testing::stored(h, setting::REPLAY_SPEED), 5.0);
    replay();
    const auto control = h.app->session.replay();
    ASSERT_TRUE(control);
    EXPECT_EQ(control->speed(), 5.0);
    // Changed during the replay: the replay follows, and the setting keeps it.
    speed_box().setCurrentText("×2");
    EXPECT_EQ(control->speed(), 2.0);
    EXPECT_EQ(testing::stored(h, setting::REPLAY_SPEED), 2.0);
}

TEST(ReplaySpeedSetting, TheBoxShowsTheSpeedOfTheSettingsFile) {
    struct Case {
        const char* name;
        QByteArray file;
        QString at_start;
        QString loaded;  // into an App at ×5
    };
    const Case cases[] = {
        {"kept x10", R"({"replayspeed_f": 10})", "×10", "×10"},
        {"kept x2", R"({"replayspeed_f": 2.0})", "×2", "×2"},
        {"a speed not offered", R"({"replayspeed_f": 3.5})", "Max", "Max"},
        // A file replaces only the values it holds.
        {"none kept", R"({"units_s": "Metric kmph"})", "Max", "×5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = testing::write_settings(dir, c.file);
        {
            AppHarness h(path);
            EXPECT_EQ(child<QComboBox>(&settings_panel(h), "spn_speed")->currentText(), c.at_start)
                << "at start-up";
        }
        // Loaded from the File menu into an App set to another speed.
        AppHarness h;
        child<QComboBox>(&settings_panel(h), "spn_speed")->setCurrentText("×5");
        h.dialogs->paths.push_back(path);
        h.app->load_config();
        ASSERT_EQ(testing::status_message(h).toStdString(),
                  strings::CONFIG_LOADED.arg(path).toStdString());
        EXPECT_EQ(child<QComboBox>(&settings_panel(h), "spn_speed")->currentText(), c.loaded)
            << "loaded";
    }
}

TEST_F(ReplayBarTest, TheWheelNeitherChangesTheSpeedNorSeeks) {
    const auto control = replay_paused();
    ASSERT_TRUE(control);
    for (QWidget* widget :
         {static_cast<QWidget*>(&speed_box()), static_cast<QWidget*>(&progress_bar())}) {
        const int speed_index = speed_box().currentIndex();
        const int position = progress_bar().value();
        const QPoint centre = widget->rect().center();
        QWheelEvent wheel(centre, widget->mapToGlobal(centre), {}, {0, -120}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &wheel);
        EXPECT_EQ(speed_box().currentIndex(), speed_index);
        EXPECT_EQ(progress_bar().value(), position);
    }
    EXPECT_FALSE(control->seek_pending());
    EXPECT_EQ(control->speed(), REPLAY_MAX);
}

// A click beside the handle moves it to the place clicked and seeks there once, not one page
// step towards it; paused, the displays show the recording at that place.
TEST_F(ReplayBarTest, AClickOnTheProgressBarJumpsThere) {
    const auto control = replay_paused();
    ASSERT_TRUE(control);
    QSignalSpy moved(&h.app->session, &ReceiverSession::replay_moved);
    QSignalSpy caught_up(&h.app->session, &ReceiverSession::replay_caught_up);
    const QPoint three_quarters(progress_bar().width() * 3 / 4, progress_bar().height() / 2);
    QTest::mouseClick(&progress_bar(), Qt::LeftButton, {}, three_quarters);

    const int value = progress_bar().value();
    EXPECT_GT(value, ReplayBar::PROGRESS_STEPS * 7 / 10);
    EXPECT_LT(value, ReplayBar::PROGRESS_STEPS * 8 / 10);
    ASSERT_TRUE(wait_caught_up(caught_up));
    EXPECT_EQ(moved.count(), 1) << "one seek for the click";
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, epoch_at(offset_at(value)), 0}));
    EXPECT_EQ(h.app->gnss_status.sip, 8) << "the epoch's GGA";
    EXPECT_TRUE(control->paused());
}

// Wherever a seek lands in an epoch, even inside its first sentence, the displays show that
// epoch whole: its time and what only its GGA tells. (Before, a place inside a GGA showed the
// RMC after it alone, and which place a click hit depended on the bar's width.)
TEST_F(ReplayBarTest, ASeekShowsTheWholeEpochThePlaceLiesIn) {
    const auto control = replay_paused();
    ASSERT_TRUE(control);
    QSignalSpy caught_up(&h.app->session, &ReceiverSession::replay_caught_up);
    const auto value_at_or_after = [&](std::size_t offset) {
        return static_cast<int>((offset * ReplayBar::PROGRESS_STEPS + recording.size - 1) /
                                recording.size);
    };
    const struct {
        const char* place;
        const std::vector<std::size_t>& sentence_starts;
        std::size_t into;  // bytes past the sentence's start
    } places[] = {{"at or just past an epoch's start", recording.epoch_starts, 0},
                  {"into its GGA", recording.epoch_starts, 1},
                  {"into its RMC", recording.rmc_starts, 1}};
    qsizetype seeks = 0;
    for (const int second : {3, 21, 45}) {
        for (const auto& p : places) {
            SCOPED_TRACE(std::string(p.place) + " at 12:00:" + two(second));
            const std::size_t target = p.sentence_starts[static_cast<std::size_t>(second)] + p.into;
            const int value = value_at_or_after(target);
            ASSERT_EQ(epoch_at(offset_at(value)), second) << "the bar cannot reach this place";
            progress_bar().setValue(value);
            ASSERT_TRUE(wait_caught_up(caught_up, ++seeks));
            EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, second, 0}));
            EXPECT_EQ(h.app->gnss_status.sip, 8) << "the epoch's GGA";
        }
    }
    EXPECT_TRUE(control->paused());
}

TEST_F(ReplayBarTest, ASeekWhilePausedShowsTheRecordingThereNotTheOldState) {
    const auto control = replay_paused();
    ASSERT_TRUE(control);
    QSignalSpy caught_up(&h.app->session, &ReceiverSession::replay_caught_up);
    progress_bar().setValue(ReplayBar::PROGRESS_STEPS / 10);
    ASSERT_TRUE(wait_caught_up(caught_up));
    const int first = epoch_at(recording.size / 10);
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, first, 0}));

    // Half-way through the file: the epoch there, whole, and the progress where it is.
    progress_bar().setValue(ReplayBar::PROGRESS_STEPS / 2);
    ASSERT_TRUE(wait_caught_up(caught_up, 2));
    const int middle = epoch_at(recording.size / 2);
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, middle, 0}));
    EXPECT_EQ(h.app->gnss_status.sip, 8) << "the epoch's GGA";
    h.app->refresh_widgets();
    EXPECT_EQ(banner_time(), QStringLiteral("12:00:%1.000000").arg(middle));
    EXPECT_TRUE(child<QLabel>(&bar(), "lbl_progress")
                    ->text()
                    .startsWith(QStringLiteral("12:00:%1   5").arg(middle)))
        << child<QLabel>(&bar(), "lbl_progress")->text().toStdString();
    EXPECT_TRUE(control->paused());
    EXPECT_EQ(pause_button().text(), "Resume");

    // Resumed at Max, the rest of the file follows and the replay ends as ever.
    speed_box().setCurrentText("Max");
    EXPECT_EQ(control->speed(), REPLAY_MAX);
    pause_button().click();
    EXPECT_FALSE(control->paused());
    ASSERT_TRUE(testing::wait_disconnected(h.app->session, testing::REPLAY_WAIT_MS));
    EXPECT_EQ(testing::status_message(h), "End of file reached");
    EXPECT_FALSE(bar().isVisible());
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, SECONDS - 1, 0}));
    EXPECT_EQ(pause_button().text(), "Pause");
}

// Windows hands a program's narrow file names to the ANSI code page; the replay opens the name
// the dialog gave it, whatever its letters.
TEST_F(ReplayBarTest, ARecordingUnderACyrillicNameReplaysToItsEnd) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Тест")));
    const Recording cyrillic = write_recording(dir.filePath(QStringLiteral("Тест/запись.nmea")));
    ASSERT_EQ(std::filesystem::file_size(native_path(cyrillic.path)), cyrillic.size);
    QSignalSpy received(&h.app->session, &ReceiverSession::message_received);
    h.dialogs->paths.push_back(cyrillic.path);
    child<QToolButton>(&settings_panel(h), "btn_connect_file")->click();
    ASSERT_TRUE(h.app->session.replay()) << testing::status_message(h).toStdString();
    ASSERT_TRUE(testing::wait_disconnected(h.app->session, testing::REPLAY_WAIT_MS));
    EXPECT_EQ(testing::status_message(h), "End of file reached");
    EXPECT_EQ(received.count(), 2 * SECONDS) << "every sentence handed over";
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, SECONDS - 1, 0}));
    EXPECT_EQ(h.app->gnss_status.sip, 8);
}

// A recording larger than 4 GiB (sentences, then zeros up to 5 GiB) shows its whole size: a
// 32-bit offset would make it 1 GiB, and the progress and every seek would be wrong by as much.
TEST_F(ReplayBarTest, ARecordingOfFiveGibibytesShowsItsWholeSize) {
    const QString path = dir.filePath("large.nmea");
    ASSERT_TRUE(QFile::copy(recording.path, path));
    constexpr std::uintmax_t SIZE = std::uintmax_t{5} << 30;
    std::error_code error;
    std::filesystem::resize_file(native_path(path), SIZE, error);
    if (error || std::filesystem::file_size(native_path(path)) != SIZE)
        GTEST_SKIP() << "this file system cannot hold a sparse file of 5 GiB: " << error.message();

    // At the recording's own pace the zeros stay a minute away while the size is looked at.
    speed_box().setCurrentText("×1");
    h.window->show();
    QSignalSpy received(&h.app->session, &ReceiverSession::message_received);
    h.dialogs->paths.push_back(path);
    child<QToolButton>(&settings_panel(h), "btn_connect_file")->click();
    const auto control = h.app->session.replay();
    ASSERT_TRUE(control) << testing::status_message(h).toStdString();
    ASSERT_TRUE(received.wait(testing::REPLAY_WAIT_MS));
    EXPECT_EQ(control->progress().size, SIZE);
    EXPECT_LT(control->progress().position, recording.size);
    EXPECT_EQ(h.app->gnss_status.utc, (TimeOfDay{12, 0, 0, 0})) << "the first epoch";

    bar().update_progress();
    EXPECT_EQ(progress_bar().value(), 0) << "a few hundred bytes of 5 GiB";
    const QString label = child<QLabel>(&bar(), "lbl_progress")->text();
    EXPECT_TRUE(label.startsWith("12:00:0") && label.endsWith("   0 %")) << label.toStdString();
    h.app->session.close();
    EXPECT_EQ(h.app->session.status(), ConnectionStatus::Disconnected);
}

}  // namespace
}  // namespace orbiscope
