// SPDX-License-Identifier: GPL-3.0-or-later
// Status bar texts that stop being true go away: a silent line is reported while it stays silent,
// a warning or an outcome is cleared when what it said no longer holds.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "orbiscope/window/status_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/held_connection.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;
using testing::child;

// Each test runs the whole app in an AppHarness and judges it by the text the status frame shows.
// The SilentLine tests steer two kinds of time: the harness clock, advanced by hand, and the app's
// silence timer, restarted at zero so that it fires at once. The StatusWithdrawn tests bring a
// text up, end the condition behind it and look for an empty status bar, or check that an
// unrelated text survives the same actions.
const Bytes GGA =
    nmea::make_sentence("GNGGA,101010,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

QString status_text(const AppHarness& h) {
    return child<StatusFrame>(h.app->appmaster, "frm_status")->status();
}

class SilentLine : public ::testing::Test {
  protected:
    // Clears whatever the app showed at start, so an empty status in these tests means that no
    // silence is reported.
    SilentLine() { h.app->set_status(QString()); }
    QTimer* timer() { return h.app->findChild<QTimer*>("silence_timer"); }
    // Time passes up to the moment the timer was set for: it runs out now.
    void run_out(std::chrono::duration<double> passed) {
        // The clock has to move before the timer fires, because the expected texts and intervals
        // follow the time that has passed on it. The spy exists before the restart so that it
        // can't miss the signal. start(0) also sets the interval to 0, so an interval read
        // afterwards was set by the app when the timer fired.
        ASSERT_TRUE(timer()->isActive());
        h.clock->advance(passed);
        QSignalSpy fired(timer(), &QTimer::timeout);
        timer()->start(0);
        ASSERT_TRUE(fired.wait());
    }
    // Hands the message straight to the app; nothing is written to the serial line.
    void receive() { h.app->on_message_received(GGA, nmea::parse_message(GGA)); }
    void connect() { testing::open_serial(h.app->session, line); }
    QString silent_for(int seconds) {
        return QStringLiteral("No data from %1 for %2 s")
            .arg(QString::fromStdString(line.slave_path()))
            .arg(seconds);
    }

    // Declared before the harness and so destroyed after it: the line outlives the session that
    // has it open.
    testing::PtyPair line;
    AppHarness h;
};

TEST_F(SilentLine, ReportedAfterFiveSecondsAndCountedOnEachSecond) {
    connect();
    ASSERT_NE(timer(), nullptr);
    EXPECT_EQ(timer()->interval(), 5000);
    run_out(5s);
    EXPECT_EQ(status_text(h), silent_for(5));
    EXPECT_EQ(timer()->interval(), 1000);
    run_out(1s);
    EXPECT_EQ(status_text(h), silent_for(6));

    // The line speaks: the report goes, and silence counts again from this message.
    h.clock->advance(300ms);
    receive();
    EXPECT_EQ(status_text(h), "");
    h.clock->advance(2s);
    // Worked through: messages at 0 s and 2 s, the timer fires at 5 s. Silence is then 3 s, so
    // nothing is reported and the timer is set for the 2 s still lacking.
    receive();
    run_out(3s);  // five seconds after the first of the two messages
    EXPECT_EQ(status_text(h), "") << "three seconds of silence only";
    EXPECT_EQ(timer()->interval(), 2000);
    run_out(2s);
    EXPECT_EQ(status_text(h), silent_for(5));

    h.app->session.close();  // STOP
    EXPECT_FALSE(timer()->isActive());
    EXPECT_EQ(status_text(h), "");
}

TEST_F(SilentLine, ALineThatSpeaksOrAReplayIsNotReported) {
    connect();
    // Ten messages half a second apart fill the five seconds without a silence longer than 0.5 s.
    // The timer then fires at the very moment of the last message, so the full 5000 ms lie ahead
    // again.
    for (int i = 0; i < 10; ++i) {
        h.clock->advance(500ms);
        receive();
    }
    run_out(0s);
    EXPECT_EQ(status_text(h), "");
    EXPECT_EQ(timer()->interval(), 5000);
    h.app->session.close();
    testing::HeldRecording recording;
    recording.open(h.app->session);
    EXPECT_FALSE(timer()->isActive());
}

TEST_F(SilentLine, AnotherMessageShownMeanwhileStays) {
    connect();
    run_out(5s);
    // Replaces the silence report, so the message that follows finds a text which is not the
    // report and must leave it alone.
    h.app->set_status("Configuration saved");
    receive();
    EXPECT_EQ(status_text(h), "Configuration saved");
}

// Every widget listed in the settings file is hidden, which is what the first two cases need:
// their text is there from the start, without any set-up. The third needs an open connection
// before set_all can succeed.
TEST(StatusWithdrawn, WarningsAndOutcomesGoWhenTheyStopBeingTrue) {
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"Banner": false, "Settings": false, "Status": false, "Sky View": false,
                   "Levels": false, "Scatter Plot": false, "Console": false})");
    file.close();
    testing::PtyPair line;
    const struct {
        const char* name;
        std::function<void(App&)> set_up;
        std::function<void(App&)> end;  // ends the condition the text stated
    } cases[] = {
        {"View, Reset Layout", [](App&) {}, [](App& app) { app.widget_reset(); }},
        {"a widget shown", [](App&) {}, [](App& app) { app.widget_toggle("Console"); }},
        {"CLEAR after Set",
         [&line](App& app) {
             testing::open_serial(app.session, line);
             ASSERT_TRUE(app.session.set_all());
         },
         [](App& app) { child<QAbstractButton>(app.appmaster, "btn_clear")->click(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app for each case, so no text or layout carries over from the one before.
        AppHarness h(path);
        c.set_up(*h.app);
        const QString before = status_text(h);
        // Without a text beforehand the empty status at the end would prove nothing.
        ASSERT_FALSE(before.isEmpty());
        c.end(*h.app);
        EXPECT_EQ(status_text(h), "") << "was: " << before.toStdString();
    }
}

// The same actions as above, Reset Layout and CLEAR, with a text that neither of them makes
// untrue.
TEST(StatusWithdrawn, OnlyTheTextThatStoppedBeingTrue) {
    AppHarness h;
    h.app->set_status("Configuration saved");
    h.app->widget_reset();
    child<QAbstractButton>(h.app->appmaster, "btn_clear")->click();
    EXPECT_EQ(status_text(h), "Configuration saved");
}

}  // namespace
}  // namespace orbiscope
