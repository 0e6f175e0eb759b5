// SPDX-License-Identifier: GPL-3.0-or-later
// Units and position format show at once in the banner, also while no data arrives.
#include <gtest/gtest.h>

#include <QLabel>

#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/displays/banner_frame.h"
#include "panels/panel_fixture.h"

namespace orbiscope {
namespace {

using namespace testing;

// Steps forward only, at most once per value, so an unknown text ends the loop and fails instead
// of running forever. A value behind the current one is reached only if the box wraps round. The
// assertion leaves this helper, not the calling test.
void choose(ListSpinBox* box, const QString& text) {
    for (int step = 0; step < box->values().size() && box->current_text() != text; ++step)
        box->stepBy(1);
    ASSERT_EQ(box->current_text(), text);
}

TEST(DisplayOptions, RedrawTheBannerAtOnceWhileDisconnected) {
    AppHarness h;
    ASSERT_EQ(h.app->session.status(), ConnectionStatus::Disconnected);
    h.app->gnss_status.lat = 48.1173;
    h.app->gnss_status.lon = 11.5167;
    h.app->gnss_status.alt = 545.4;
    h.app->gnss_status.speed = 10.0;
    SettingsFrame& panel = settings_panel(h);
    BannerFrame& banner = *child<BannerFrame>(h.app->appmaster, "frm_banner");
    // No message is handled after this, so the label changes below can come only from the boxes.
    banner.data_arrived(h.app->monotonic_clock());  // as with the message that gave the values

    struct Case {
        ListSpinBox* box;
        const char* choice;
        QLabel* label;
        const char* shown;
    };
    // The rows run in order on one banner, each starting where the last ended: "Metric kmph" has
    // to bring the speed unit back from the imperial one.
    const Case cases[] = {
        {child<ListSpinBox>(&panel, "spn_units"), "Imperial mph",
         child<QLabel>(&banner, "lbl_spd_u"), "mph  "},
        {child<ListSpinBox>(&panel, "spn_units"), "Imperial knots",
         child<QLabel>(&banner, "lbl_alt_u"), "ft"},
        {child<ListSpinBox>(&panel, "spn_units"), "Metric kmph",
         child<QLabel>(&banner, "lbl_spd_u"), "kmph "},
        {child<ListSpinBox>(&panel, "spn_format"), "ECEF", child<QLabel>(&banner, "lbl_llat"),
         "X:"},
        {child<ListSpinBox>(&panel, "spn_format"), "DD.D", child<QLabel>(&banner, "lbl_llat"),
         "lat:"},
    };
    for (const Case& c : cases) {
        // The label is read without running the event loop, so the redraw must happen within the
        // step itself.
        choose(c.box, c.choice);
        EXPECT_EQ(c.label->text(), c.shown) << c.choice;
    }
}

}  // namespace
}  // namespace orbiscope
