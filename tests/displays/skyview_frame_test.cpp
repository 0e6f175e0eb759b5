// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/skyview_frame.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QHelpEvent>
#include <QToolTip>
#include <cmath>
#include <limits>

#include "displays/satellite_fixture.h"
#include "orbiscope/core/colours.h"
#include "orbiscope/displays/canvas_text.h"
#include "orbiscope/displays/font_scaling.h"

namespace orbiscope {
namespace {

using testing::child;
using testing::SatelliteDisplays;

// Checks the sky view by reading back the items of its graphics scene instead of comparing pixels.
// A typical test sizes the canvases, fills the satellite table with add, redraws, and then looks
// for circles and texts by place, colour and stacking order. The level graph draws from the same
// table, so some tests also count its bars. Expected coordinates are worked out from the canvas
// size, so the size has to be set before drawing.
class Sky : public SatelliteDisplays {};

// 200 x 200: margin 200 / 18, horizon radius 100 - 200 / 18 about the centre (100, 100).
constexpr double MARGIN = 200.0 / 18;
constexpr double R = 100.0 - MARGIN;

TEST_F(Sky, SatellitePositions) {
    struct Case {
        const char* what;
        double elevation, azimuth;
        double x, y;
    };
    // The distance from the centre is R x (1 - elevation / 90), and scene y grows downwards.
    // Elevation 45 at azimuth 180 is therefore R / 2 below the centre, and 45.9 at 270.7 counts as
    // 45 at 270, R / 2 to the left. At the zenith the azimuth has no effect.
    const Case cases[] = {
        {"zenith", 90, 123, 100, 100},
        {"north horizon", 0, 0, 100, 100 - R},
        {"east horizon", 0, 90, 100 + R, 100},
        {"full turn is north", 0, 360, 100, 100 - R},
        {"south, half way up", 45, 180, 100, 100 + R / 2},
        {"west, truncated to whole degrees", 45.9, 270.7, 100 - R / 2, 100},
    };
    size_canvases(200, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the satellites of earlier cases could stay in the table, and the single
        // circle asked for below would not be certain.
        h.app->gnss_status.gsv_data.clear();
        add(SYSTEM_GPS, 3, c.elevation, c.azimuth, 40);
        sky().update_frame();
        const auto found = circles();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0]->rect().center().x(), c.x, 1e-6);
        EXPECT_NEAR(found[0]->rect().center().y(), c.y, 1e-6);
        EXPECT_NEAR(found[0]->rect().width() / 2, 0.08 * R, 1e-6);
        const auto prn = texts(sky().scene(), "03");
        ASSERT_EQ(prn.size(), 1u);
        EXPECT_EQ(prn[0]->font().pointSize(), 7);  // 0.66 x 11.1, truncated
        // The text gets half a pixel of tolerance because its box depends on font metrics; the
        // circle's geometry is exact.
        EXPECT_NEAR(centre(prn[0]).x(), c.x, 0.5);
        EXPECT_NEAR(centre(prn[0]).y(), c.y, 0.5);
    }
}

TEST_F(Sky, Background) {
    size_canvases(200, 200);
    sky().init_frame();
    std::vector<double> radii;
    // Ascending order lists the lowest items first, so the radii arrive in drawing order, smallest
    // ring first. The legend's circles are filled, and the brush test keeps them out.
    for (QGraphicsItem* item : sky().scene().items(Qt::AscendingOrder))
        if (auto* ring = qgraphicsitem_cast<QGraphicsEllipseItem*>(item);
            ring && ring->brush().style() == Qt::NoBrush) {
            EXPECT_EQ(ring->rect().center(), QPointF(100, 100));
            EXPECT_EQ(ring->pen().color(), colour("grey40"));
            radii.push_back(ring->rect().width() / 2);
        }
    // The fractions are sixths cut to three decimals, and the tolerance tells them apart: 0.166 R
    // is 14.76 pixels where R / 6 would be 14.81.
    const std::vector<double> expected = {0.166 * R, 0.333 * R, 0.5 * R, 0.666 * R, 0.833 * R, R};
    ASSERT_EQ(radii.size(), expected.size());
    for (size_t i = 0; i < radii.size(); ++i) EXPECT_NEAR(radii[i], expected[i], 1e-6);

    struct Label {
        QString text;
        double x, y;
    };
    // Spaces and line breaks belong to the label texts. The 75° label sits on the innermost ring,
    // since 1 - 75 / 90 is about 0.166.
    const Label labels[] = {
        {" 75°", 100, 100 - 0.166 * R}, {" 15°", 100, 100 - 0.833 * R}, {"0° N", 100, 100 - R},
        {"180° S", 100, 100 + R},       {"90°\n E", 100 + R, 100},      {"270°\n W", 100 - R, 100},
    };
    for (const Label& l : labels) {
        SCOPED_TRACE(l.text.toStdString());
        const auto found = texts(sky().scene(), l.text);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(centre(found[0]).x(), l.x, 0.5);
        EXPECT_NEAR(centre(found[0]).y(), l.y, 0.5);
        EXPECT_EQ(found[0]->brush().color(), colour("white"));
        EXPECT_EQ(found[0]->font(), legible(sky().label_font()));
    }
    // The legend: filled circles of the satellites' size, names at 0.05 R points but never
    // below the legible minimum (at this size 4 points would be 5 pixels).
    const auto gln = texts(sky().scene(), "GLN");
    ASSERT_EQ(gln.size(), 1u);
    // At this size the name is centred at x = 10 + 16.67 + 5.83 = 32.5 and y = 5 + 6.67 = 11.67.
    EXPECT_NEAR(centre(gln[0]).x(), 10 + 200.0 / 12 + (200.0 / 12 - 5) / 2, 0.5);
    EXPECT_NEAR(centre(gln[0]).y(), 5 + 200.0 / 15 / 2, 0.5);
    // QFontInfo gives the size really used; QFont::pixelSize() is -1 for a font set in points.
    EXPECT_EQ(QFontInfo(gln[0]->font()).pixelSize(), MIN_CANVAS_TEXT_PX);
}

TEST_F(Sky, LabelFontFollowsTheWidth) {
    for (int width : {150, 400, 2000}) {
        SCOPED_TRACE(width);
        size_canvases(width, 300);
        EXPECT_EQ(sky().label_font().pointSize(), scale_font(width, 10, 25, 20).first.pointSize());
    }
    // The canvas is still 2000 wide from the last pass, where the size has reached its upper
    // limit.
    EXPECT_EQ(sky().label_font().pointSize(), 20);
}

TEST_F(Sky, StrongerSatellitesDrawnOverWeakerOnes) {
    size_canvases(200, 200);
    // All four share one place in the sky, so only the stacking order separates them. The order of
    // adding differs from the order of levels on purpose of the check.
    add(SYSTEM_GPS, 1, 30.0, 10.0, 45, true);
    add(SYSTEM_GLONASS, 1, 30.0, 10.0, std::nullopt);  // counts as 0
    add(SYSTEM_GPS, 2, 30.0, 10.0, 12);
    add(SYSTEM_GLONASS, 7, 30.0, 10.0, 50);
    sky().update_frame();
    const auto found = circles();
    ASSERT_EQ(found.size(), 4u);
    std::vector<QString> order;
    for (auto* circle : found) order.push_back(circle->toolTip().section('\n', 0, 0));
    // Weakest first: no level counts as 0, then 12, 45 and 50. Both systems have a satellite 01,
    // so the system name is needed to tell them apart.
    EXPECT_EQ(order, (std::vector<QString>{"GLN 01", "GPS 02", "GPS 01", "GLN 07"}));
    EXPECT_EQ(found[2]->brush().color(), colour("#2F64BF"));  // used: filled
    EXPECT_EQ(found[0]->brush().style(), Qt::NoBrush);
    EXPECT_EQ(found[0]->pen().color(), colour("#BF2F2F"));
}

TEST_F(Sky, SatelliteWithoutPositionIsNotDrawnButKeepsTheDataFresh) {
    size_canvases(200, 200);
    add(SYSTEM_GPS, 1, std::nullopt, 10.0, 45);
    add(SYSTEM_GPS, 2, 30.0, 10.0, 40, false, 5.0);
    sky().update_frame();
    EXPECT_EQ(circles().size(), 1u);
    // The redraw must leave both entries in the table, even the one that got no circle for want of
    // an elevation.
    EXPECT_EQ(h.app->gnss_status.gsv_data.size(), 2u);
}

TEST_F(Sky, UndrawableEntriesAreReportedAndSkipped) {
    size_canvases(200, 200);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    add(SYSTEM_GPS, 1, nan, 10.0, 45);
    add(SYSTEM_GPS, 2, 30.0, std::numeric_limits<double>::infinity(), 45);
    add(3, 4, 30.0, 10.0, 45);
    add(SYSTEM_GPS, 5, 30.0, 10.0, 45);
    ::testing::internal::CaptureStdout();
    // Redraws both frames, so the captured output holds the messages of the sky view and of the
    // graph.
    h.app->refresh_widgets();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(circles().size(), 1u);
    // Only 3-4 is missing here, as its system is unknown to both frames; the sky view is left with
    // 0-5 alone.
    EXPECT_EQ(bars().size(), 3u);  // the graph needs no position
    EXPECT_NE(out.find("Sky View: satellite 0-1 skipped, elevation is not a number\n"),
              std::string::npos);
    EXPECT_NE(out.find("Sky View: satellite 0-2 skipped, azimuth is not a number\n"),
              std::string::npos);
    EXPECT_NE(out.find("Sky View: satellite 3-4 skipped, unknown satellite system 3\n"),
              std::string::npos);
    EXPECT_NE(out.find("Levels: satellite 3-4 skipped, unknown satellite system 3\n"),
              std::string::npos);
}

TEST_F(Sky, EmptyTableShowsTheBackgroundAndClearsEveryTable) {
    size_canvases(200, 200);
    add(SYSTEM_GPS, 5, 30.0, 10.0, 40);
    // Gives the graph a bar to lose. Afterwards only the sky view is updated, so the empty bars at
    // the end show that this one update clears the graph too.
    graph().update_frame();
    h.app->gnss_status.gsv_data.clear();
    sky().update_frame();
    EXPECT_TRUE(circles().empty());
    EXPECT_EQ(texts(sky().scene(), "0° N").size(), 1u);
    EXPECT_TRUE(bars().empty());
}

TEST_F(Sky, RateNoticeOverTheSatellites) {
    size_canvases(200, 200);
    testing::send_solution_rate(*h.app, 20);
    // Elevation 90 puts the satellite at (100, 100), under the notice, so the two overlap.
    add(SYSTEM_GPS, 5, 90.0, 0.0, 40);
    sky().update_frame();
    const auto notice = texts(sky().scene(), "Not available at\nsolution rate 20 Hz");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0]->font().pointSize(), 10);  // 0.05 x 200
    // The satellite is still drawn. Qt lists the items at a point topmost first, and topLevelItem
    // climbs from whichever child was hit to the parent it shares with the notice text.
    ASSERT_EQ(circles().size(), 1u);
    // What is on top at the satellite's place is the notice.
    EXPECT_EQ(sky().scene().items(QPointF(100, 100)).first()->topLevelItem(),
              notice[0]->parentItem());
}

TEST_F(Sky, LegendOff) {
    size_canvases(200, 200);
    h.app->configuration.set(setting::LEGEND, 0);
    sky().init_frame();
    EXPECT_TRUE(texts(sky().scene(), "GPS").empty());
    for (QGraphicsItem* item : sky().scene().items())
        if (auto* circle = qgraphicsitem_cast<QGraphicsEllipseItem*>(item)) {
            // Filled circles belong to the legend or to used satellites, and init_frame is given
            // no satellites here, so none may remain.
            EXPECT_EQ(circle->brush().style(), Qt::NoBrush);
        }
}

// Hovering a satellite tells what it is; the drawing stays as it was.
TEST_F(Sky, HoverShowsTheSatellite) {
    size_canvases(200, 200);
    add(SYSTEM_GLONASS, 4, 90.0, 0.0, 38, true);
    // Without a position this one has no circle to hover, but it still gets a bar in the graph.
    add(SYSTEM_GPS, 9, std::nullopt, std::nullopt, std::nullopt);
    h.app->refresh_widgets();
    const auto items_before = sky().scene().items().size();
    struct Case {
        CanvasFrame* frame;
        QPointF at;
    };
    ASSERT_EQ(bars().size(), 2u);
    // The GLONASS satellite is at the zenith, hence the canvas centre. The first bar belongs to
    // GPS 09, although it was added second.
    const Case cases[] = {{&sky(), QPointF(100, 100)}, {&graph(), bars()[0]->rect().center()}};
    const QString glonass =
        "GLN 04\nElevation: 90°\nAzimuth: 0°\nLevel: 38 dB-Hz\nUsed in the solution";
    for (const Case& c : cases) {
        QWidget* viewport = child<QGraphicsView>(c.frame, "canvas")->viewport();
        const QPoint pos = child<QGraphicsView>(c.frame, "canvas")->mapFromScene(c.at);
        QHelpEvent event(QEvent::ToolTip, pos, viewport->mapToGlobal(pos));
        // sendEvent delivers the event before it returns, so the tip text can be read at once
        // without running an event loop.
        QCoreApplication::sendEvent(viewport, &event);
        EXPECT_EQ(QToolTip::text(),
                  c.frame == &sky() ? glonass
                                    : QStringLiteral("GPS 09\nElevation: N/A\nAzimuth: N/A\nLevel: "
                                                     "N/A\nNot used in the solution"));
        QToolTip::hideText();
    }
    EXPECT_EQ(sky().scene().items().size(), items_before);
}

// Odd sizes and crowded skies draw without trouble.
TEST_F(Sky, OddSizesAndCrowds) {
    for (auto [w, hgt] : {std::pair(10, 10), std::pair(3000, 2000)}) {
        for (int count : {0, 64}) {
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(hgt) + ", " +
                         std::to_string(count));
            size_canvases(w, hgt);
            h.app->gnss_status.gsv_data.clear();
            // Neighbouring entries share a number but differ in system, so all 64 are distinct: 0
            // is GPS 1, 1 is GLONASS 1 and 63 is GLONASS 32. The remainders keep elevation,
            // azimuth and level within drawable ranges.
            for (int i = 0; i < count; ++i)
                add(i % 2 ? SYSTEM_GLONASS : SYSTEM_GPS, i / 2 + 1, i % 90, i * 11 % 360, i % 70,
                    i % 3 == 0);
            h.app->refresh_widgets();
            EXPECT_EQ(circles().size(), static_cast<size_t>(count));
            EXPECT_EQ(bars().size(), static_cast<size_t>(count));
            EXPECT_EQ(sky().get_size(), std::pair(w, hgt));
            EXPECT_EQ(graph().get_size(), std::pair(w, hgt));
        }
    }
}

}  // namespace
}  // namespace orbiscope
