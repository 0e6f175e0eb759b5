// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/graphview_frame.h"

#include <gtest/gtest.h>

#include <QTest>

#include "displays/satellite_fixture.h"
#include "orbiscope/core/colours.h"
#include "orbiscope/displays/canvas_text.h"
#include "orbiscope/displays/font_scaling.h"
#include "orbiscope/protocol/kltr_satellite_records.h"
#include "orbiscope/protocol/nmea_checksum.h"
#include "orbiscope/protocol/nmea_parser.h"

namespace orbiscope {
namespace {

using testing::child;
using testing::SatelliteDisplays;

constexpr double EPS = 1e-6;

class Graph : public SatelliteDisplays {
  protected:
    // Whether the text's baseline runs up the canvas.
    static bool reads_upwards(const QGraphicsItem* text) {
        const QPointF along =
            text->sceneTransform().map(QPointF(1, 0)) - text->sceneTransform().map(QPointF(0, 0));
        return std::abs(along.x()) < 1e-9 && along.y() < 0;
    }
};

// One satellite on 300 x 200: a column of 272 pixels from x = 21; the bar stands on y = 177.
TEST_F(Graph, OneBarOnTheNominalCanvas) {
    struct Case {
        std::optional<int> snr;
        double bar_height;
        QString label;
    };
    const Case cases[] = {
        {45, 132.75, "45"}, {std::nullopt, 2.95, "1"},  // an empty level shows as 1
        {0, 2.95, "1"},     {60, 177.0, "60"},         {75, 221.25, "75"},  // runs off the top edge
    };
    size_canvases(300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        h.app->gnss_status.gsv_data.clear();
        add(SYSTEM_GPS, 7, 30.0, 40.0, c.snr);
        graph().update_frame();
        const auto found = bars();
        ASSERT_EQ(found.size(), 1u);
        const QRectF bar = found[0]->rect();
        EXPECT_NEAR(bar.left(), 21 + 27.2, EPS);
        EXPECT_NEAR(bar.right(), 21 + 244.8 - 2, EPS);
        EXPECT_NEAR(bar.bottom(), 177.0, EPS);
        EXPECT_NEAR(bar.height(), c.bar_height, EPS);
        const auto level = texts(graph().scene(), c.label);
        ASSERT_EQ(level.size(), 1u);
        EXPECT_NEAR(centre(level[0]).x(), 21 + 136.0, 0.5);
        EXPECT_NEAR(centre(level[0]).y(), 200 - 12 - c.bar_height, 0.5);
        const auto prn = texts(graph().scene(), "07");
        ASSERT_EQ(prn.size(), 1u);
        EXPECT_NEAR(centre(prn[0]).x(), 21 + 136.0, 0.5);
        EXPECT_NEAR(centre(prn[0]).y(), 190.0, 0.5);
    }
}

TEST_F(Graph, AxesGridAndTitle) {
    size_canvases(300, 200);
    graph().init_frame();
    // Grid lines every 178 / 6 pixels from the base line up; the base line is white.
    std::vector<QGraphicsLineItem*> horizontal;
    for (QGraphicsItem* item : graph().scene().items())
        if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(item);
            line && line->line().dy() == 0)
            horizontal.push_back(line);
    ASSERT_EQ(horizontal.size(), 6u);
    for (QGraphicsLineItem* line : horizontal) {
        EXPECT_EQ(line->line().x1(), 19);
        EXPECT_EQ(line->line().x2(), 292);
        const int step = static_cast<int>(std::lround(line->line().y1() * 6 / 178));
        EXPECT_NEAR(line->line().y1(), 178.0 * step / 6, EPS);
        EXPECT_EQ(line->pen().color(), colour(step == 6 ? "white" : "grey40"));
        // Its label: 0 at the base line up to 50, turned to read upwards, centred at x = 10.
        const auto label = texts(graph().scene(), QString::number(60 - 10 * step));
        ASSERT_EQ(label.size(), 1u);
        EXPECT_NEAR(centre(label[0]).x(), 10, 0.5);
        EXPECT_NEAR(centre(label[0]).y(), line->line().y1(), 0.5);
        EXPECT_TRUE(reads_upwards(label[0]));
    }
    EXPECT_TRUE(texts(graph().scene(), "60").empty());
    // The title ends at (10, 5) and runs down the left margin.
    const auto title = texts(graph().scene(), QStringLiteral("CN\u2080 dB"));
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NEAR(title[0]->sceneBoundingRect().top(), 5, 0.5);
    EXPECT_NEAR(centre(title[0]).x(), 10, 0.5);
    EXPECT_TRUE(reads_upwards(title[0]));
}

TEST_F(Graph, GpsThenGlonassEachByNumberFilledWhenUsed) {
    size_canvases(300, 200);
    add(SYSTEM_GPS, 5, 10.0, 10.0, 40, true);
    add(SYSTEM_GLONASS, 2, 10.0, 10.0, 30, false);
    add(SYSTEM_GPS, 12, 10.0, 10.0, 20, false);
    graph().update_frame();
    auto found = bars();
    ASSERT_EQ(found.size(), 3u);
    std::sort(found.begin(), found.end(),
              [](auto* a, auto* b) { return a->rect().left() < b->rect().left(); });
    struct Expected {
        QString prn;
        const char* colour;
        bool filled;
    };
    const Expected expected[] = {
        {"05", "#2F64BF", true}, {"12", "#2F64BF", false}, {"02", "#BF2F2F", false}};
    const double column = (300.0 - 28) / 3;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(found[i]->rect().left(), 21 + column * i + 0.1 * column, EPS);
        EXPECT_EQ(found[i]->pen().color(), colour(expected[i].colour));
        EXPECT_EQ(found[i]->pen().widthF(), 2);
        EXPECT_EQ(found[i]->brush().style() != Qt::NoBrush, expected[i].filled);
        const auto prn = texts(graph().scene(), expected[i].prn);
        ASSERT_EQ(prn.size(), 1u);
        EXPECT_NEAR(centre(prn[0]).x(), 21 + column * i + column / 2, 0.5);
    }
}

// The bar labels take the size that fits n letters W across the canvas, at most 14 points.
TEST_F(Graph, BarFontFollowsTheNumberOfSatellites) {
    size_canvases(300, 200);
    QFont measuring = QGuiApplication::font();
    measuring.setPointSize(12);
    for (int n : {1, 8, 16, 32}) {
        SCOPED_TRACE(n);
        h.app->gnss_status.gsv_data.clear();
        for (int prn = 1; prn <= n; ++prn) add(SYSTEM_GPS, prn, 10.0, 10.0, 40);
        graph().update_frame();
        const double size = 6.0 * 300 / fontwidth(measuring, QString(n, 'W'));
        const auto prn = texts(graph().scene(), "01");
        ASSERT_EQ(prn.size(), 1u);
        // Never below the legible minimum, however many bars share the width.
        EXPECT_EQ(prn[0]->font(), legible(font_of_size(std::min(14.0, size))));
    }
}

TEST_F(Graph, EmptyTableLeavesTheCanvasAsItIs) {
    size_canvases(300, 200);
    add(SYSTEM_GPS, 5, 10.0, 10.0, 40);
    graph().update_frame();
    const auto before = graph().scene().items().size();
    h.app->gnss_status.gsv_data.clear();
    graph().update_frame();
    EXPECT_EQ(graph().scene().items().size(), before);
    EXPECT_EQ(bars().size(), 1u);
}

// The notice: a black box over the middle fifth, drawn once however often the graph updates.
TEST_F(Graph, RateNoticeOnlyWithoutSatellites) {
    size_canvases(300, 200);
    testing::send_solution_rate(*h.app, 20);
    graph().update_frame();
    graph().update_frame();
    const auto notice = texts(graph().scene(), "Not available at\nsolution rate 20 Hz");
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0]->brush().color(), colour("gray"));
    EXPECT_EQ(notice[0]->font().pointSize(), 12);  // 0.04 x 300
    EXPECT_NEAR(centre(notice[0]).x(), 150, 0.5);
    EXPECT_NEAR(centre(notice[0]).y(), 100, 0.5);
    auto* box = qgraphicsitem_cast<QGraphicsRectItem*>(notice[0]->parentItem());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->rect(), QRectF(QPointF(60, 80), QPointF(240, 120)));
    EXPECT_EQ(box->brush().color(), colour("black"));

    add(SYSTEM_GPS, 5, 10.0, 10.0, 40);
    graph().update_frame();
    EXPECT_TRUE(texts(graph().scene(), "Not available at\nsolution rate 20 Hz").empty());
    EXPECT_EQ(bars().size(), 1u);
}

TEST_F(Graph, DoubleClickTogglesTheLegendOfBothViews) {
    size_canvases(300, 200);
    add(SYSTEM_GPS, 5, 10.0, 10.0, 40);
    // Legends drawn by the graph and by the sky view.
    using Counts = std::pair<size_t, size_t>;
    const auto legend_shown = [&] {
        h.app->refresh_widgets();
        return std::pair(texts(graph().scene(), "GLN").size(), texts(sky().scene(), "GLN").size());
    };
    EXPECT_EQ(legend_shown(), Counts(1, 1));
    QTest::mouseDClick(child<QGraphicsView>(&graph(), "canvas")->viewport(), Qt::LeftButton);
    EXPECT_EQ(h.app->configuration.get(setting::LEGEND), 0);
    EXPECT_EQ(legend_shown(), Counts(0, 0));
    QTest::mouseDClick(child<QGraphicsView>(&graph(), "canvas")->viewport(), Qt::RightButton);
    EXPECT_EQ(h.app->configuration.get(setting::LEGEND), 0);
    QTest::mouseDClick(child<QGraphicsView>(&graph(), "canvas")->viewport(), Qt::LeftButton);
    EXPECT_EQ(h.app->configuration.get(setting::LEGEND), 1);
    EXPECT_EQ(legend_shown(), Counts(1, 1));
}

TEST_F(Graph, LegendCells) {
    size_canvases(300, 200);
    graph().init_frame();
    // Cells a tenth of the width less the gap, a fifteenth of the height, from x = 29.
    for (auto [name, x, fill] :
         {std::tuple("GPS", 29.0, "#2F64BF"), std::tuple("GLN", 59.0, "#BF2F2F")}) {
        SCOPED_TRACE(name);
        const auto label = texts(graph().scene(), name);
        ASSERT_EQ(label.size(), 1u);
        QGraphicsRectItem* cell = nullptr;
        for (QGraphicsItem* item : graph().scene().items(centre(label[0])))
            if (auto* rect = qgraphicsitem_cast<QGraphicsRectItem*>(item)) cell = rect;
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->rect(), QRectF(QPointF(x, 5), QPointF(x + 25, 5 + 200.0 / 15)));
        EXPECT_EQ(cell->brush().color(), colour(fill));
    }
}

// The App draws both backgrounds at start-up, and its display reset blanks both views.
TEST_F(Graph, StartUpAndDisplayResetReachBothViews) {
    EXPECT_EQ(texts(graph().scene(), QStringLiteral("CN\u2080 dB")).size(), 1u);
    EXPECT_EQ(texts(sky().scene(), QStringLiteral("0\u00b0 N")).size(), 1u);
    add(SYSTEM_GPS, 5, 10.0, 10.0, 40);
    h.app->refresh_widgets();
    ASSERT_EQ(bars().size(), 1u);
    ASSERT_EQ(circles().size(), 1u);
    h.app->reset_gnssstatus();
    h.app->clear_widgets();
    EXPECT_TRUE(bars().empty());
    EXPECT_TRUE(circles().empty());
    EXPECT_EQ(texts(graph().scene(), QStringLiteral("CN\u2080 dB")).size(), 1u);
    EXPECT_EQ(texts(sky().scene(), QStringLiteral("0\u00b0 N")).size(), 1u);
}

// Messages from both protocols fill the three tables that the expiry empties.
class GraphExpiry : public SatelliteDisplays {
  protected:
    void feed_satellites() {
        const Bytes gsv = nmea::make_sentence("GPGSV,1,1,01,05,45,123,42");
        h.app->on_message_received(gsv, nmea::parse_message(gsv));
        Message_r used;
        used.sv_num = 9;
        used.snr = 40;
        used.status = 1;
        // With its word sum: the handler takes only intact records.
        const Bytes payload = used.payload();
        h.app->on_message_received(payload, std::make_shared<Message_r>(payload));
        ASSERT_FALSE(h.app->gnss_status.gsv_data.empty());
        ASSERT_FALSE(h.app->nmea_handler.gsv_data().empty());
        ASSERT_FALSE(h.app->kltr_handler.satellites().empty());
    }
    bool tables_empty() {
        return h.app->gnss_status.gsv_data.empty() && h.app->nmea_handler.gsv_data().empty() &&
               h.app->kltr_handler.satellites().empty();
    }
};

TEST_F(GraphExpiry, EmptiesAllTablesTwoSecondsAfterTheLastUpdate) {
    size_canvases(300, 200);
    feed_satellites();
    h.clock->advance(std::chrono::milliseconds(1990));
    graph().update_frame();
    EXPECT_FALSE(tables_empty());
    EXPECT_FALSE(bars().empty());
    h.clock->advance(std::chrono::milliseconds(20));
    graph().update_frame();
    EXPECT_TRUE(tables_empty());
    EXPECT_TRUE(bars().empty());
    EXPECT_EQ(texts(graph().scene(), "0").size(), 1u);  // the empty axes
}

TEST_F(GraphExpiry, SkyViewExpiryEmptiesBothViews) {
    size_canvases(300, 200);
    feed_satellites();
    h.app->refresh_widgets();
    EXPECT_FALSE(bars().empty());
    EXPECT_FALSE(circles().empty());
    h.clock->advance(std::chrono::milliseconds(2100));
    sky().update_frame();
    EXPECT_TRUE(tables_empty());
    EXPECT_TRUE(bars().empty());
    EXPECT_TRUE(circles().empty());
}

}  // namespace
}  // namespace orbiscope

namespace orbiscope {
namespace {

// Two figures are wider than a column of 32 bars on the nominal canvas, even at the least
// legible size: every other column's PRN and level stand a line apart, so none overlap and all
// stay on the canvas.
TEST_F(Graph, ThirtyTwoSatellitesLabelsApartOnTheNominalCanvas) {
    size_canvases(300, 200);
    const QRectF canvas(0, 0, 300, 200);
    // Drawn afresh, then changed in place with other levels for the same satellites.
    for (const int round : {0, 1}) {
        SCOPED_TRACE(round == 0 ? "drawn" : "levels changed");
        for (int number = 1; number <= 16; ++number) {
            add(SYSTEM_GPS, number, 30.0, 10.0 * number, 40 + (number + 2 * round) % 7);
            add(SYSTEM_GLONASS, number, 30.0, 10.0 * number, 41 + (number * round) % 5);
        }
        graph().update_frame();
        ASSERT_EQ(bars().size(), 32u);
        std::vector<const QGraphicsSimpleTextItem*> labels;
        for (QGraphicsItem* item : graph().scene().items())
            if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item);
                text && text->isVisible() && text->sceneBoundingRect().top() > 20)
                labels.push_back(text);  // beneath the legend: the bars' figures
        ASSERT_GE(labels.size(), 64u);
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const QRectF box = labels[i]->sceneBoundingRect();
            EXPECT_TRUE(canvas.contains(box)) << labels[i]->text().toStdString();
            for (std::size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(box.intersects(labels[j]->sceneBoundingRect()))
                    << labels[i]->text().toStdString() << " over "
                    << labels[j]->text().toStdString();
        }
    }
}

}  // namespace
}  // namespace orbiscope
