// SPDX-License-Identifier: GPL-3.0-or-later
// The sky view and the signal level graph against the receiver simulator in the test's process,
// in both output protocols: they show the satellites the receiver reports and empty themselves
// two seconds after the satellites stop coming.
#include <gtest/gtest.h>

#include <QLabel>
#include <set>

#include "displays/satellite_fixture.h"
#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/displays/satellite_display.h"
#include "support/find_child.h"
#include "support/sim_connection.h"

namespace orbiscope {
namespace {

using testing::child;
using testing::SatelliteDisplays;

class SatelliteViewsEndToEnd : public SatelliteDisplays,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(SatelliteViewsEndToEnd, ShowTheReceiversSatellitesThenExpire) {
    size_canvases(400, 300);
    ASSERT_TRUE(testing::connect_simulated(*h.app, {"--protocol", GetParam()}));
    // Both systems reported, and the counts of a whole epoch in.
    const GNSSStatus& status = h.app->gnss_status;
    ASSERT_TRUE(testing::wait_for_session(
        h.app->session,
        [&] {
            return status.used_gps > 0 && status.used_gln > 0 && status.sip.value_or(0) > 0 &&
                   status.siv.value_or(0) >= static_cast<int>(status.gsv_data.size()) &&
                   std::count_if(status.gsv_data.begin(), status.gsv_data.end(),
                                 [](const auto& e) { return e.second.used; }) == status.sip;
        },
        testing::SIM_WAIT_MS));
    testing::disconnect(*h.app);
    h.app->refresh_widgets();

    // One bar and one circle per satellite, the used ones filled, labelled with their numbers.
    const SatelliteMap& table = status.gsv_data;
    ASSERT_EQ(bars().size(), table.size());
    std::multiset<QString> expected_tips, bar_tips, circle_tips;
    int filled_bars = 0, filled_circles = 0, with_position = 0;
    for (const auto& [key, entry] : table) {
        expected_tips.insert(satellite_tooltip(entry));
        if (entry.elevation && entry.azimuth) ++with_position;
        EXPECT_FALSE(texts(graph().scene(), prn_text(entry.number)).empty()) << key;
    }
    for (auto* bar : bars()) {
        bar_tips.insert(bar->toolTip());
        filled_bars += bar->brush().style() != Qt::NoBrush;
    }
    for (auto* circle : circles()) {
        circle_tips.insert(circle->toolTip());
        filled_circles += circle->brush().style() != Qt::NoBrush;
    }
    EXPECT_EQ(bar_tips, expected_tips);
    EXPECT_EQ(static_cast<int>(circles().size()), with_position);
    EXPECT_GT(with_position, 0);
    EXPECT_EQ(child<QLabel>(child<BannerFrame>(h.app->appmaster, "frm_banner"), "lbl_sip")
                  ->text()
                  .toInt(),
              filled_bars);
    EXPECT_LE(filled_circles, filled_bars);
    EXPECT_GE(child<QLabel>(child<BannerFrame>(h.app->appmaster, "frm_banner"), "lbl_siv")
                  ->text()
                  .toInt(),
              static_cast<int>(bars().size()));

    // Nothing new for two seconds: the next refresh empties both views and every table.
    h.clock->advance(std::chrono::milliseconds(2001));
    h.app->refresh_widgets();
    EXPECT_TRUE(bars().empty());
    EXPECT_TRUE(circles().empty());
    EXPECT_TRUE(status.gsv_data.empty());
    EXPECT_TRUE(h.app->nmea_handler.gsv_data().empty());
    EXPECT_TRUE(h.app->kltr_handler.satellites().empty());
}

INSTANTIATE_TEST_SUITE_P(Protocols, SatelliteViewsEndToEnd, ::testing::Values("nmea", "kltr"));

}  // namespace
}  // namespace orbiscope
