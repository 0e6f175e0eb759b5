// SPDX-License-Identifier: GPL-3.0-or-later
// A refresh that would draw the same picture keeps the sky view's and the level graph's items, so
// nothing is repainted, and only brings their hover texts up to date; a new level or use changes
// the graph's bar in place; any other change the eye can see draws the satellites anew.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>

#include "displays/satellite_fixture.h"
#include "support/on_screen.h"

namespace orbiscope {
namespace {

using testing::on_screen;
using testing::SatelliteDisplays;

// The tests here tell a kept item from a redrawn one, and a partial redraw from a complete one.
// They share one pattern: fill the app's satellite table, draw the sky view or the graph, apply
// one change as a closure, then update the same view again. The first test marks an item and looks
// for the mark afterwards, the second compares an image and an item count with those of a view set
// up anew, and the third compares screen pixels before and after a forced repaint. The app and its
// table outlive each loop pass, so every loop has to put back what its changes altered.
class SatelliteRedraw : public SatelliteDisplays {
  protected:
    // The satellite items of the view: the circles of the sky, the bars of the graph.
    std::vector<QGraphicsItem*> items(bool sky_view) {
        std::vector<QGraphicsItem*> found;
        if (sky_view)
            for (auto* circle : circles()) found.push_back(circle);
        else
            for (auto* bar : bars()) found.push_back(bar);
        return found;
    }
};

TEST_F(SatelliteRedraw, SamePictureKeepsItsItems) {
    struct Case {
        const char* what;
        bool sky_view;
        std::function<void()> change;
        bool kept;
        const char* tip_part;  // what the hover text shows afterwards
    };
    // Returns a closure that holds its own copy of the level, so the table below can store it and
    // run it only after the first drawing.
    const auto level = [this](int snr) {
        return [this, snr] { add(SYSTEM_GPS, 7, 30.0, 40.0, snr); };
    };
    // Azimuth and level stay at their starting 40.0 and 45, so elevation is the only difference a
    // view can react to.
    const auto elevation = [this](double degrees) {
        return [this, degrees] { add(SYSTEM_GPS, 7, degrees, 40.0, 45); };
    };
    const auto used = [this] { add(SYSTEM_GPS, 7, 30.0, 40.0, 45, true); };
    const auto legend_off = [this] { h.app->configuration.set(setting::LEGEND, 0); };
    const auto second = [this] { add(SYSTEM_GPS, 8, 60.0, 90.0, 50); };
    const auto rate_notice = [this] { testing::send_solution_rate(*h.app, 20); };
    const auto nothing = [] {};
    // The two elevation rows fix where a redraw begins: from 30.0, a change to 30.6 keeps the
    // items though it would round to 31, while 31.0 replaces them. The hover text has to read 30.6
    // all the same.
    const Case cases[] = {
        {"sky, nothing new", true, nothing, true, "45"},
        {"sky, new level only", true, level(47), true, "47"},
        {"sky, elevation within the same degree", true, elevation(30.6), true, "30.6"},
        {"sky, elevation to the next degree", true, elevation(31.0), false, "31"},
        {"sky, now used", true, used, false, "45"},
        {"sky, legend off", true, legend_off, false, "45"},
        {"sky, rate notice", true, rate_notice, false, "45"},
        {"sky, one more satellite", true, second, false, "45"},
        {"graph, nothing new", false, nothing, true, "45"},
        {"graph, new elevation only", false, elevation(31.5), true, "31.5"},
        {"graph, new level", false, level(46), true, "46"},
        {"graph, now used", false, used, true, "45"},
        {"graph, legend off", false, legend_off, false, "45"},
        {"graph, one more satellite", false, second, false, "45"},
    };
    size_canvases(300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what an earlier case may have left: the legend switched off, a rate notice, or a
        // second satellite. Without this a case's result would depend on its place in the table.
        h.app->configuration.set(setting::LEGEND, 1);
        h.app->session.forget_data_rate();
        h.app->gnss_status.gsv_data.clear();
        init_view(c.sky_view);
        add(SYSTEM_GPS, 7, 30.0, 40.0, 45);
        update_view(c.sky_view);
        // An assertion rather than an expectation, because front() on an empty vector is
        // undefined.
        ASSERT_FALSE(items(c.sky_view).empty());
        items(c.sky_view).front()->setData(0, true);  // only this item carries the mark

        c.change();
        update_view(c.sky_view);
        // Fetched again, since a redraw may have deleted the items found before and left those
        // pointers dangling.
        const auto after = items(c.sky_view);
        ASSERT_FALSE(after.empty());
        // An item that was never marked returns an invalid QVariant, which toBool() reads as
        // false; true therefore proves this is the very item drawn before the change.
        EXPECT_EQ(after.front()->data(0).toBool(), c.kept);
        EXPECT_TRUE(after.front()->toolTip().contains(c.tip_part))
            << after.front()->toolTip().toStdString();
    }
}

// When satellites moved or their levels changed, the view keeps its grid and legend and draws
// only what changed anew: the picture and the items are those of a view drawn from scratch.
TEST_F(SatelliteRedraw, MovedSatellitesDrawAsAFreshView) {
    struct Case {
        const char* what;
        bool sky_view;
        std::function<void()> change;
    };
    // Changes position and level together, so it serves the sky as a move and the graph as a level
    // change from 45 to 38.
    const auto moved = [this] { add(SYSTEM_GPS, 7, 55.0, 140.0, 38); };
    const auto one_digit = [this] { add(SYSTEM_GPS, 7, 30.0, 40.0, 5); };
    const auto used = [this] { add(SYSTEM_GPS, 7, 30.0, 40.0, 45, true); };
    // Same position and level as satellite 9 has at the start, so only the used flag differs.
    const auto unused = [this] { add(SYSTEM_GPS, 9, 20.0, 250.0, 33); };
    const auto second = [this] { add(SYSTEM_GLONASS, 8, 60.0, 90.0, 50, true); };
    const auto gone = [this] { h.app->gnss_status.gsv_data.erase(satellite_key(SYSTEM_GPS, 9)); };
    const Case cases[] = {
        {"sky, one moved", true, moved},
        {"sky, one more", true, second},
        {"sky, one gone", true, gone},
        {"graph, new level", false, moved},
        {"graph, one-digit level", false, one_digit},
        {"graph, now used", false, used},
        {"graph, no longer used", false, unused},
        {"graph, one more", false, second},
        {"graph, one gone", false, gone},
    };
    size_canvases(300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.app->configuration.set(setting::LEGEND, 1);
        h.app->gnss_status.gsv_data.clear();
        // One operand needs the cast because the two calls yield different frame types; the
        // reference then binds to the view itself.
        CanvasFrame& view = c.sky_view ? static_cast<CanvasFrame&>(sky()) : graph();
        const auto picture = [&view] {
            QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds uninitialised pixels, so without the fill two equal pictures
            // could compare unequal.
            image.fill(Qt::black);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            view.scene().render(&painter, QRectF(0, 0, 300, 200), QRectF(0, 0, 300, 200));
            return image;
        };
        init_view(c.sky_view);
        add(SYSTEM_GPS, 7, 30.0, 40.0, 45);
        add(SYSTEM_GPS, 9, 20.0, 250.0, 33, true);
        update_view(c.sky_view);
        c.change();
        update_view(c.sky_view);
        const QImage redrawn = picture();
        // Counted as well as pictured, since a leftover item that is hidden or covered would not
        // alter the image.
        const qsizetype items = view.scene().items().size();

        // The table is deliberately not cleared here: the fresh view must draw exactly the
        // satellites the changed one showed.
        init_view(c.sky_view);
        update_view(c.sky_view);
        EXPECT_EQ(view.scene().items().size(), items);
        EXPECT_EQ(picture(), redrawn);
    }
}

// A view repaints only where its items changed; whatever changed, the screen then shows what a
// repaint of the whole view shows.
TEST_F(SatelliteRedraw, ScreenShowsTheViewAsDrawnAfresh) {
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The azimuth follows from the number, 20 degrees apart, so satellite 3 stands at 60 and
    // satellite 8 at 160, and a level change never moves a satellite.
    const auto level = [this](int number, int snr, bool used = false) {
        return
            [this, number, snr, used] { add(SYSTEM_GPS, number, 30.0, 20.0 * number, snr, used); };
    };
    // The steps build on each other, so their order matters: "no longer used" needs the step
    // before it, and the last one needs the legend already off.
    const Step steps[] = {
        {"first satellites",
         [&] {
             // The trailing parentheses run the closure at once; the levels go from 24 for
             // satellite 1 to 52 for satellite 8.
             for (int number = 1; number <= 8; ++number) level(number, 20 + 4 * number)();
         }},
        {"one level up", level(3, 55)},
        {"one level down to one digit", level(5, 4)},
        {"two levels far apart",
         [&] {
             level(1, 41)();
             level(8, 12)();
         }},
        {"now used", level(2, 28, true)},
        {"no longer used, new level", level(2, 33)},
        {"one more satellite", level(9, 30)},
        {"legend off", [this] { h.app->configuration.set(setting::LEGEND, 0); }},
        {"a level without the legend", level(4, 50)},
    };
    size_canvases(300, 200);
    h.app->configuration.set(setting::LEGEND, 1);
    h.app->gnss_status.gsv_data.clear();
    for (const bool sky_view : {false, true}) {
        CanvasFrame& view = sky_view ? static_cast<CanvasFrame&>(sky()) : graph();
        QGraphicsView* canvas = testing::child<QGraphicsView>(&view, "canvas");
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(sky_view ? "sky, " : "graph, ") + step.what);
            step.change();
            update_view(sky_view);
            // Lets the pending partial repaint happen; otherwise the capture could still show the
            // state before the step.
            QCoreApplication::processEvents();
            // Must be captured before the forced repaint below, which would paint over any stale
            // area this test is meant to find.
            const QImage shown = on_screen(canvas->viewport());
            canvas->viewport()->repaint();
            EXPECT_EQ(shown, on_screen(canvas->viewport()));
        }
        // The steps end with the legend off and nine satellites in the table, so both are reset
        // for the sky view to start as the graph did.
        h.app->configuration.set(setting::LEGEND, 1);
        h.app->gnss_status.gsv_data.clear();
    }
}

}  // namespace
}  // namespace orbiscope
