// SPDX-License-Identifier: GPL-3.0-or-later
// Satellites expire two seconds after their last update even when no message comes to notice it:
// after STOP, after the device went away, in a silent line.
#include <QSignalSpy>
#include <QTimer>

#include "satellite_fixture.h"
#include "support/held_connection.h"

namespace orbiscope {
namespace {

using namespace std::chrono_literals;

class SatelliteExpiry : public testing::SatelliteDisplays {
  protected:
    QTimer* expiry() { return h.app->findChild<QTimer*>("satellite_expiry_timer"); }
    // Lets the expiry timer run out now, as it would once its interval has passed.
    void run_out() {
        QSignalSpy fired(expiry(), &QTimer::timeout);
        expiry()->start(0);
        ASSERT_TRUE(fired.wait());
    }
};

TEST_F(SatelliteExpiry, ViewsEmptyWhenTheNewestSatelliteExpires) {
    const struct {
        const char* name;
        std::function<void(App&)> end;
    } cases[] = {
        {"STOP", [](App& app) { app.session.close(); }},
        {"silence", [](App&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::PtyPair line;
        testing::open_serial(h.app->session, line);
        add(SYSTEM_GPS, 5, 40, 90, 38, true, 0.5);
        add(SYSTEM_GLONASS, 2, 60, 200, 44, false, 0.2);
        h.app->refresh_widgets();
        ASSERT_EQ(circles().size(), 2u);
        ASSERT_EQ(bars().size(), 2u);
        ASSERT_NE(expiry(), nullptr);
        ASSERT_TRUE(expiry()->isActive());
        EXPECT_EQ(expiry()->interval(), 1800) << "two seconds after the newest update";

        c.end(*h.app);
        h.clock->advance(1.8s);
        run_out();
        EXPECT_TRUE(circles().empty());
        EXPECT_TRUE(bars().empty());
        EXPECT_TRUE(h.app->gnss_status.gsv_data.empty());
        EXPECT_FALSE(expiry()->isActive()) << "nothing left to expire";
    }
}

TEST_F(SatelliteExpiry, NoTimerWithoutSatellitesOrWithBothViewsHidden) {
    h.app->refresh_widgets();
    EXPECT_FALSE(expiry()->isActive());
    add(SYSTEM_GPS, 5, 40, 90, 38, true, 2.5);  // already expired
    h.app->refresh_widgets();
    EXPECT_FALSE(expiry()->isActive());
    // Hidden views keep the table; an expired table arms no timer that would come back at once.
    h.app->widget_toggle("Sky View");
    h.app->widget_toggle("Levels");
    add(SYSTEM_GPS, 5, 40, 90, 38, true, 2.5);
    h.app->refresh_widgets();
    EXPECT_FALSE(h.app->gnss_status.gsv_data.empty());
    EXPECT_FALSE(expiry()->isActive());
}

}  // namespace
}  // namespace orbiscope
