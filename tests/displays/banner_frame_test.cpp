// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/banner_frame.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "displays/app_fixture.h"
#include "orbiscope/core/colours.h"
#include "orbiscope/displays/font_scaling.h"
#include "orbiscope/protocol/kltr_frame.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/kltr_solution_records.h"
#include "orbiscope/protocol/memory_stream.h"
#include "orbiscope/protocol/text_format.h"
#include "support/find_child.h"
#include "support/held_connection.h"

using namespace orbiscope;
using orbiscope::testing::child;

namespace {

// Drives the real banner widget inside an App and compares its texts, colours, icons, fonts and
// widths with expected values. Tests fill a GNSSStatus and pass it to show(), which opens a serial
// session if none is open, stores the record in the App, reports the arrival of data and redraws.
// Settings go into app->configuration before the redraw that is to use them. Some tests go round
// show() and call on_message_received() or update_frame() themselves, where the handler or the
// connection state matters.
class Banner : public test::AppFixture {
  protected:
    // AppFixture::TearDown() destroys the App before the fixture's members go, so the line
    // outlives the session open on it.
    orbiscope::testing::PtyPair line;
    BannerFrame& banner() { return *child<BannerFrame>(app->appmaster, "frm_banner"); }
    QLabel* label(const char* name) { return child<QLabel>(&banner(), name); }
    // Shows a status record as live data: connected, a message just in.
    void show(GNSSStatus status) {
        if (app->session.status() == ConnectionStatus::Disconnected)
            orbiscope::testing::open_serial(app->session, line);
        // The record has to be in place before update_frame() reads it. It came by value, so the
        // caller can change one field of its own copy and call show() again.
        app->gnss_status = std::move(status);
        // Until a message is reported the banner shows N/A in place of the record's values, so
        // this has to come before the redraw.
        banner().data_arrived(app->monotonic_clock());
        banner().update_frame();
    }
    // The foreground colour a label is drawn in.
    static QColor foreground(const QLabel* label) {
        // The role names the palette entry the label paints its text with. Callers run
        // ensurePolished() first, since Qt otherwise leaves styling until the widget is shown and
        // the palette may not hold the final colour yet.
        return label->palette().color(label->foregroundRole());
    }
    // WGS-84 geodetic to ECEF, written out here as an independent check.
    static std::array<double, 3> ecef(double lat, double lon, double h) {
        const double a = 6378137.0, e2 = 0.08181919084261345 * 0.08181919084261345;
        const double phi = lat * std::numbers::pi / 180, lambda = lon * std::numbers::pi / 180;
        // The distance from the surface to the polar axis along the normal: equal to a at the
        // equator, larger towards the poles.
        const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
        // The factor 1 - e2 accounts for the flattening along Z. Latitude 0, longitude 0 and
        // height 0 give (6378137, 0, 0).
        return {(n + h) * std::cos(phi) * std::cos(lambda),
                (n + h) * std::cos(phi) * std::sin(lambda), (n * (1 - e2) + h) * std::sin(phi)};
    }
    // Uses the program's own number formatting, so the ECEF comparison tests the coordinates and
    // not the rounding.
    static QString fixed(double value, int decimals) {
        return QString::fromStdString(text::fixed(value, decimals));
    }
};

}  // namespace

TEST_F(Banner, FreshRecord) {
    show(GNSSStatus{});
    EXPECT_EQ(label("lbl_lat")->text(), "0.000000000");
    EXPECT_EQ(label("lbl_lon")->text(), "0.000000000");
    EXPECT_EQ(label("lbl_alt")->text(), "0.0000");
    EXPECT_EQ(label("lbl_alt_u")->text(), "m ");
    EXPECT_EQ(label("lbl_lalt")->text(), "alt:");
    EXPECT_EQ(label("lbl_spd")->text(), "0.00");
    EXPECT_EQ(label("lbl_spd_u")->text(), "m/s  ");
    EXPECT_EQ(label("lbl_trk")->text(), "000.0");
    EXPECT_EQ(label("lbl_fix")->text(), "NO FIX");
    label("lbl_fix")->ensurePolished();
    EXPECT_EQ(foreground(label("lbl_fix")), colour("salmon"));
    EXPECT_EQ(label("lbl_siv")->text(), "00");
    EXPECT_EQ(label("lbl_sip")->text(), "00");
    EXPECT_EQ(label("lbl_gnss_used")->text(), "GPS: 00\nGLN: 00");
    // A DOP of 0 is described as N/A, padded to nine characters, the length of "Excellent".
    EXPECT_EQ(label("lbl_pdop")->text(), "0.00 N/A      ");
    EXPECT_EQ(label("lbl_hvdop")->text(), "HDOP: 0.00\nVDOP: 0.00");
    EXPECT_EQ(label("lbl_mode")->text(), "N/A");
    EXPECT_EQ(label("lbl_raim")->text(), "N/A");
}

// No record is shown here, so this is the caption the widget is built with; FreshRecord expects
// "alt:" after an update.
TEST_F(Banner, HeightCaptionBeforeTheFirstUpdate) {
    EXPECT_EQ(label("lbl_lalt")->text(), "hmsl:");
}

// The last field of TimeOfDay is microseconds, printed with six digits, so 450 gives .000450. N/A
// is padded to 15 characters, the length of a full time.
TEST_F(Banner, TimeOfDay) {
    GNSSStatus status;
    status.utc = TimeOfDay{1, 2, 3, 450};
    show(status);
    EXPECT_EQ(label("lbl_time")->text(), "01:02:03.000450");
    status.utc.reset();
    show(status);
    EXPECT_EQ(label("lbl_time")->text(), QString("N/A").leftJustified(15));
}

TEST_F(Banner, SpeedInEachUnit) {
    struct Case {
        const char* units;
        const char* speed;
        const char* unit;
    };
    // One metre per second is 3.6 km/h, 2.2369 mph and 1.9438 knots, rounded here to two decimals.
    const Case cases[] = {
        {"Metric m/s", "1.00", "m/s  "},
        {"Metric kmph", "3.60", "kmph "},
        {"Imperial mph", "2.24", "mph  "},
        {"Imperial knots", "1.94", "knots"},
    };
    GNSSStatus status;
    status.speed = 1.0;
    for (const Case& c : cases) {
        app->configuration.set(setting::UNITS, c.units);
        show(status);
        EXPECT_EQ(label("lbl_spd")->text(), c.speed) << c.units;
        EXPECT_EQ(label("lbl_spd_u")->text(), c.unit) << c.units;
    }
    // A speed that is not a number: "N/A" beside the unit chosen.
    status.speed.reset();
    // The units are still those of the loop's last case, Imperial knots.
    show(status);
    EXPECT_EQ(label("lbl_spd")->text(), "N/A");
    EXPECT_EQ(label("lbl_spd_u")->text(), "knots");
}

TEST_F(Banner, ImperialHeightInFeet) {
    app->configuration.set(setting::UNITS, "Imperial knots");
    GNSSStatus status;
    status.alt = 100.0;
    show(status);
    EXPECT_EQ(label("lbl_alt")->text(), "328.0840");
    EXPECT_EQ(label("lbl_alt_u")->text(), "ft");
}

// In ECEF the height label carries Z, so all three coordinates are converted to feet, whereas
// degrees stay unscaled under the same imperial units.
TEST_F(Banner, EcefInFeet) {
    app->configuration.set(setting::UNITS, "Imperial mph");
    app->configuration.set(setting::DEGREES_FORMAT, "ECEF");
    GNSSStatus status;
    status.lat = 55.75;
    status.lon = 37.62;
    status.alt = 150.0;
    show(status);
    const auto [x, y, z] = ecef(55.75, 37.62, 150.0);
    EXPECT_EQ(label("lbl_llat")->text(), "X:");
    EXPECT_EQ(label("lbl_llon")->text(), "Y:");
    EXPECT_EQ(label("lbl_lalt")->text(), "Z:");
    EXPECT_EQ(label("lbl_lat")->text(), fixed(x * 3.28084, 4));
    EXPECT_EQ(label("lbl_lon")->text(), fixed(y * 3.28084, 4));
    EXPECT_EQ(label("lbl_alt")->text(), fixed(z * 3.28084, 4));
    EXPECT_EQ(label("lbl_alt_u")->text(), "ft");
    // Back to degrees: the captions follow.
    app->configuration.set(setting::DEGREES_FORMAT, "DD.D");
    show(status);
    EXPECT_EQ(label("lbl_llat")->text(), "lat:");
    EXPECT_EQ(label("lbl_lat")->text(), "55.750000000");
}

TEST_F(Banner, PositionNotANumber) {
    GNSSStatus status;
    // Longitude and altitude still hold numbers, yet the three labels go to N/A together and the
    // altitude unit turns into blanks.
    status.lat.reset();
    show(status);
    EXPECT_EQ(label("lbl_lat")->text(), QString("N/A").leftJustified(15));
    EXPECT_EQ(label("lbl_lon")->text(), QString("N/A").leftJustified(15));
    EXPECT_EQ(label("lbl_alt")->text(), "N/A   ");
    EXPECT_EQ(label("lbl_alt_u")->text(), "  ");
}

// Both values are one meridian, 289.4 - 360 = -70.6. The banner prints what the record holds and
// does not bring it into a common range.
TEST_F(Banner, LongitudeAsHeld) {
    GNSSStatus status;
    status.lon = 289.4;  // west of Greenwich from the receiver's own solution
    show(status);
    EXPECT_EQ(label("lbl_lon")->text(), "289.400000000");
    status.lon = -70.6;  // the same from NMEA
    show(status);
    EXPECT_EQ(label("lbl_lon")->text(), "-70.600000000");
}

TEST_F(Banner, Course) {
    struct Case {
        std::optional<double> course;
        const char* text;
    };
    // The whole part is padded to three digits. 359.96 rounds to 360.0 and is not wrapped to
    // 000.0; a missing course and a NaN read the same.
    const Case cases[] = {
        {7.5, "007.5"},
        {359.96, "360.0"},
        {123.44, "123.4"},
        {std::nullopt, "N/A "},
        {std::numeric_limits<double>::quiet_NaN(), "N/A "},
    };
    for (const Case& c : cases) {
        GNSSStatus status;
        status.course = c.course;
        show(status);
        EXPECT_EQ(label("lbl_trk")->text(), c.text);
    }
}

// The colour follows the fix name: DR by itself is orange but GNSS+DR is green, and RTK FLOAT is
// as green as RTK FIXED.
TEST_F(Banner, FixColours) {
    struct Case {
        const char* fix;
        const char* colour_name;
    };
    const Case cases[] = {
        {"3D", "green2"},        {"GNSS+DR", "green2"},   {"RTK", "green2"},
        {"RTK FIXED", "green2"}, {"RTK FLOAT", "green2"}, {"VALID", "green2"},
        {"2D", "orange"},        {"DR", "orange"},        {"NO FIX", "salmon"},
        {"WRONG FIX", "salmon"},
    };
    for (const Case& c : cases) {
        GNSSStatus status;
        status.fix = c.fix;
        show(status);
        label("lbl_fix")->ensurePolished();
        EXPECT_EQ(label("lbl_fix")->text(), c.fix);
        EXPECT_EQ(foreground(label("lbl_fix")), colour(c.colour_name)) << c.fix;
    }
}

TEST_F(Banner, SatellitesAndDop) {
    GNSSStatus status;
    status.siv = 14;
    status.sip = 9;
    status.used_gps = 5;
    status.used_gln = 4;
    status.pdop = 1.234;
    status.hdop = 0.9;
    status.vdop = 1.5;
    status.used_groups = "GPS+GLN";
    status.raim_status = "RAIM ON";
    show(status);
    EXPECT_EQ(label("lbl_siv")->text(), "14");
    EXPECT_EQ(label("lbl_sip")->text(), "09");
    EXPECT_EQ(label("lbl_gnss_used")->text(), "GPS: 05\nGLN: 04");
    EXPECT_EQ(label("lbl_pdop")->text(), "1.23 Excellent");
    EXPECT_EQ(label("lbl_hvdop")->text(), "HDOP: 0.90\nVDOP: 1.50");
    EXPECT_EQ(label("lbl_mode")->text(), "GPS+GLN");
    EXPECT_EQ(label("lbl_raim")->text(), "RAIM ON");

    // Either count missing: both show N/A. HDOP or VDOP missing (receiver solution): both N/A.
    status.sip.reset();
    status.vdop.reset();
    status.pdop.reset();
    // siv still holds 14 and hdop 0.9 here, so their N/A comes from the missing partner. A missing
    // pdop drops its description as well.
    show(status);
    EXPECT_EQ(label("lbl_siv")->text(), "N/A");
    EXPECT_EQ(label("lbl_sip")->text(), "N/A");
    EXPECT_EQ(label("lbl_hvdop")->text(), "HDOP: N/A\nVDOP: N/A");
    EXPECT_EQ(label("lbl_pdop")->text(), "N/A");
}

TEST_F(Banner, ReceiverSolutionNamesGdopAndLeavesHdopVdopOut) {
    // A receiver position record through the App: its handler writes the captions and the record.
    // The payload length counts the identifier and the checksum.
    MemoryStream stream(build_frame('x', std::string(Message_x::payload_len - 3, '\0')));
    KLTRReader reader(stream);
    const ReadResult result = reader.read();
    ASSERT_TRUE(result.raw && result.parsed);
    ASSERT_TRUE(static_cast<const KLTRRecord&>(*result.parsed).vflg);
    // Starts as the other kind, so that "speed:" below shows the handler wrote it; a default
    // record would give that caption anyway.
    app->gnss_status.speed_kind = SpeedKind::GroundSpeed;
    app->on_message_received(*result.raw, result.parsed);
    banner().update_frame();
    EXPECT_EQ(label("lbl_lpdop")->text(), "GDOP:");
    EXPECT_EQ(label("lbl_lspd")->text(), "speed:");
    EXPECT_EQ(label("lbl_hvdop")->text(), "HDOP: N/A\nVDOP: N/A");
}

// isVisible() is true only while the ancestors are shown too, hence window->show() first.
// advanced_shown() is the banner's own state and has to change together with the widget.
TEST_F(Banner, FoldButtonHidesAndShowsTheAdvancedRow) {
    window->show();
    show(GNSSStatus{});
    auto* advanced = child<QFrame>(&banner(), "frm_advanced");
    auto* fold = child<QPushButton>(&banner(), "btn_toggle");
    EXPECT_TRUE(banner().advanced_shown());
    EXPECT_TRUE(advanced->isVisible());
    const QString siv = label("lbl_siv")->text();
    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_FALSE(banner().advanced_shown());
    EXPECT_FALSE(advanced->isVisible());
    QTest::mouseClick(fold, Qt::LeftButton);
    EXPECT_TRUE(advanced->isVisible());
    EXPECT_EQ(label("lbl_siv")->text(), siv);
    EXPECT_EQ(fold->size(), QSize(30, 25));
}

TEST_F(Banner, ConnectionIcons) {
    // Returns a QImage, which compares by pixels and stays valid after the next status replaces
    // the label's pixmap.
    const auto icon = [this](ConnectionStatus status) {
        banner().update_conn_status(status);
        return label("lbl_status")->pixmap().toImage();
    };
    const QImage serial = icon(ConnectionStatus::Connected);
    const QImage file = icon(ConnectionStatus::ConnectedFile);
    const QImage none = icon(ConnectionStatus::Disconnected);
    EXPECT_FALSE(serial.isNull());
    EXPECT_NE(serial, file);
    EXPECT_NE(serial, none);
    EXPECT_NE(file, none);
    EXPECT_EQ(icon(ConnectionStatus::NoPorts), none);
}

// The captions name what the shown values are, whichever protocol is chosen for the next
// connection: GDOP stays GDOP after STOP on the receiver's own solution with NMEA chosen.
TEST_F(Banner, CaptionsFollowTheDataShownNotTheProtocolChosen) {
    // The record says GDOP while the settings below choose NMEA, so a caption taken from the
    // settings would not match.
    GNSSStatus status;
    status.dop_kind = DopKind::GDOP;
    status.speed_kind = SpeedKind::Speed;
    app->configuration.set(setting::KLTR_OUTPUT, 0);
    app->configuration.set(setting::NMEA_OUTPUT, 1);
    show(status);
    app->session.close();
    banner().update_frame();
    EXPECT_EQ(label("lbl_lpdop")->text(), "GDOP:");
    EXPECT_EQ(label("lbl_lspd")->text(), "speed:");
    status.dop_kind = DopKind::PDOP;
    status.speed_kind = SpeedKind::GroundSpeed;
    // Assigned directly, since the session is Disconnected and show() would open the line again.
    app->gnss_status = status;
    banner().update_frame();
    EXPECT_EQ(label("lbl_lpdop")->text(), "PDOP:");
    EXPECT_EQ(label("lbl_lspd")->text(), "ground speed:");
}

TEST_F(Banner, FontsFollowTheWidth) {
    window->show();
    for (int window_width : {1500, 900}) {
        window->resize(window_width, 800);
        // The resize has to be delivered before the banner's width is read, because the expected
        // font sizes are worked out from that width.
        QCoreApplication::processEvents();
        const auto [width, height] = banner().get_size();
        EXPECT_EQ(width, banner().width());
        EXPECT_GT(height, 0);
        EXPECT_EQ(label("lbl_time")->font().pointSize(),
                  scale_font(width, 16, 100).first.pointSize());
        EXPECT_EQ(label("lbl_llat")->font().pointSize(),
                  scale_font(width, 12, 100).first.pointSize());
        EXPECT_EQ(label("lbl_alt_u")->font().pointSize(),
                  scale_font(width, 10, 100).first.pointSize());
    }
}

namespace {

// Counts the layout requests a widget receives.
class LayoutRequests : public QObject {
  public:
    explicit LayoutRequests(QObject* watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::LayoutRequest;
        // False passes the event on; true would swallow it and keep the watched widget's layout
        // from acting on it.
        return false;
    }
    // Runs on from construction and is not reset, so the expectation of 0 has to come before the
    // change of width.
    int count = 0;
};

}  // namespace

// Each value is as wide as its text; a new value of the same width leaves the layouts alone, one
// of another width lays its row out again.
TEST_F(Banner, ValuesTakeTheWidthOfTheirText) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    GNSSStatus status;
    status.utc = TimeOfDay{12, 35, 19, 50000};
    status.fix = "2D";
    show(status);
    QCoreApplication::processEvents();
    // Created after the first layout has been processed, so that one is not counted. Qt posts a
    // layout request to the parent of a label whose size hint changed, hence the parent is watched
    // and events are processed before count is read.
    LayoutRequests requests(label("lbl_time")->parentWidget());

    // Only the seconds change, 19 to 20, so the time keeps its length and the other labels keep
    // their texts.
    status.utc = TimeOfDay{12, 35, 20, 50000};
    show(status);
    QCoreApplication::processEvents();
    EXPECT_EQ(requests.count, 0);

    // As wide as a label free to take its size would ask for: the font's own measure of the text.
    const auto free_width = [](const QLabel& shown) {
        // A label without a layout or a fixed size, given the same font, alignment and margins, so
        // its size hint depends on nothing but the text and these.
        QLabel free(shown.text());
        free.setFont(shown.font());
        free.setAlignment(shown.alignment());
        free.setContentsMargins(shown.contentsMargins());
        return free.sizeHint().width();
    };
    const int narrow = label("lbl_fix")->width();
    EXPECT_EQ(narrow, free_width(*label("lbl_fix")));
    status.fix = "RTK FLOAT";
    show(status);
    QCoreApplication::processEvents();
    EXPECT_GT(requests.count, 0);
    const int wide = label("lbl_fix")->width();
    EXPECT_GT(wide, narrow);
    for (const char* name : {"lbl_time", "lbl_fix", "lbl_lat", "lbl_siv"})
        EXPECT_EQ(label(name)->width(), free_width(*label(name))) << name;

    // A shorter text gives the room back. (Not to the pixel of the first time: where the fonts
    // are wider, the row's new layout may have given the banner a larger font meanwhile.)
    status.fix = "2D";
    show(status);
    QCoreApplication::processEvents();
    EXPECT_LT(label("lbl_fix")->width(), wide);
    EXPECT_EQ(label("lbl_fix")->width(), free_width(*label("lbl_fix")));
}
