// SPDX-License-Identifier: GPL-3.0-or-later
// The banner dims its values when they no longer come from the receiver, and brings their own
// colours back with the next message; before the first message it shows no values at all.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "orbiscope/core/colours.h"
#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"
#include "support/app_harness.h"
#include "support/find_child.h"
#include "support/held_connection.h"
#include "support/session_wait.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;
using testing::AppHarness;
using testing::child;

// A fix of quality 1: "3D" in the banner, drawn green while live.
const Bytes GGA =
    nmea::make_sentence("GNGGA,101010,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");

class BannerStale : public ::testing::Test {
  protected:
    BannerFrame& banner() { return *child<BannerFrame>(h.app->appmaster, "frm_banner"); }
    QLabel* label(const char* name) { return child<QLabel>(&banner(), name); }
    void receive() {
        h.app->on_message_received(GGA, nmea::parse_message(GGA));
        banner().update_frame();
    }
    QColor drawn(QLabel* label) {
        label->ensurePolished();
        return label->palette().color(label->foregroundRole());
    }

    void connect() { testing::open_serial(h.app->session, line); }

    testing::PtyPair line;
    AppHarness h;
};

TEST_F(BannerStale, DimmedWhileNotConnectedTextsStay) {
    receive();
    EXPECT_TRUE(banner().values_stale());
    EXPECT_EQ(drawn(label("lbl_lat")), colour("grey50"));
    connect();
    receive();
    ASSERT_FALSE(banner().values_stale());
    const QString fix = label("lbl_fix")->text();
    const QString lat = label("lbl_lat")->text();
    EXPECT_EQ(drawn(label("lbl_fix")), colour("green2"));
    EXPECT_EQ(drawn(label("lbl_lat")), colour("orange"));

    h.app->session.close();  // STOP
    EXPECT_TRUE(banner().values_stale());
    EXPECT_EQ(drawn(label("lbl_fix")), colour("grey50"));
    EXPECT_EQ(drawn(label("lbl_time")), colour("grey50"));
    EXPECT_EQ(label("lbl_fix")->text(), fix);
    EXPECT_EQ(label("lbl_lat")->text(), lat);
}

TEST_F(BannerStale, SilenceLongerThanTwoSolutionIntervals) {
    struct Case {
        int rate_hz;
        double silent_s;
        bool stale;
    };
    const Case cases[] = {
        {1, 1.9, false},
        {1, 2.1, true},
        // At 10 and 20 Hz two intervals are shorter than delivery is even: half a second holds.
        {10, 0.4, false},
        {10, 0.6, true},
        {20, 0.4, false},
        {20, 0.6, true},
    };
    connect();
    for (const Case& c : cases) {
        h.app->configuration.set(setting::SOLUTION_RATE, c.rate_hz);
        receive();
        h.clock->advance(std::chrono::duration<double>(c.silent_s));
        banner().check_stale();
        EXPECT_EQ(banner().values_stale(), c.stale) << c.rate_hz << " Hz, " << c.silent_s << " s";
        EXPECT_EQ(drawn(label("lbl_fix")), colour(c.stale ? "grey50" : "green2"));
        // The next solution shows live again.
        receive();
        EXPECT_FALSE(banner().values_stale());
        EXPECT_EQ(drawn(label("lbl_fix")), colour("green2"));
    }
}

// The check wakes once, when the values would go stale, and not at all while there is nothing to
// wait for.
TEST_F(BannerStale, TimerWaitsForTheMomentTheValuesGoStale) {
    auto* timer = banner().findChild<QTimer*>("stale_timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    h.app->configuration.set(setting::SOLUTION_RATE, 1);
    connect();
    EXPECT_FALSE(timer->isActive()) << "no data yet";
    receive();
    ASSERT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 2000);
    h.clock->advance(1.5s);
    banner().check_stale();
    EXPECT_EQ(timer->interval(), 500);
    h.clock->advance(0.6s);
    banner().check_stale();
    EXPECT_TRUE(banner().values_stale());
    EXPECT_FALSE(timer->isActive());
    receive();
    EXPECT_TRUE(timer->isActive());
    h.app->session.close();
    EXPECT_FALSE(timer->isActive());
}

// A fresh record holds the wall-clock time and zeros; shown, on a silent line they would read as
// the receiver's. Until a message comes after the displays started afresh, the values are "N/A".
TEST_F(BannerStale, NoValuesBeforeTheFirstMessageSinceTheDisplaysStartedAfresh) {
    const auto shown = [&] {
        QStringList texts;
        for (const char* name : {"lbl_time", "lbl_lat", "lbl_alt", "lbl_sip"})
            texts << label(name)->text().trimmed();
        return texts;
    };
    const QStringList nothing = {"N/A", "N/A", "N/A", "N/A"};
    h.app->refresh_widgets();
    EXPECT_EQ(shown(), nothing) << "at start";
    connect();  // a line that sends nothing
    EXPECT_EQ(shown(), nothing) << "connected, silent";
    h.app->refresh_widgets();
    EXPECT_EQ(shown(), nothing) << "refreshed while silent";

    line.send(GGA);
    ASSERT_TRUE(
        testing::wait_for_session(h.app->session, [&] { return h.app->gnss_status.sip == 8; }));
    h.app->refresh_widgets();
    EXPECT_EQ(shown(), (QStringList{"10:10:10.000000", "48.117300000", "545.4000", "08"}))
        << "the GGA";

    child<QToolButton>(h.app->appmaster, "btn_clear")->click();
    EXPECT_EQ(shown(), nothing) << "cleared";
    h.app->session.close();
    EXPECT_EQ(shown(), nothing) << "stopped";
}

}  // namespace
}  // namespace orbiscope
