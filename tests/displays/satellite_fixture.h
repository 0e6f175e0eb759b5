// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real App, shown offscreen with a fake clock, whose sky view and signal level graph have
// canvases of a size the test chooses; helpers to fill the satellite table and to find what the
// two views drew.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsEllipseItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <algorithm>
#include <optional>
#include <vector>

#include "orbiscope/displays/graphview_frame.h"
#include "orbiscope/displays/skyview_frame.h"
#include "support/app_harness.h"
#include "support/find_child.h"

namespace orbiscope::testing {

class SatelliteDisplays : public ::testing::Test {
  protected:
    void SetUp() override { h.window->show(); }

    GraphviewFrame& graph() { return *child<GraphviewFrame>(h.app->appmaster, "frm_graphview"); }
    SkyviewFrame& sky() { return *child<SkyviewFrame>(h.app->appmaster, "frm_satview"); }
    // Draws the background of the sky view or of the graph, and redraws it from the status record.
    void init_view(bool sky_view) { sky_view ? sky().init_frame() : graph().init_frame(); }
    void update_view(bool sky_view) { sky_view ? sky().update_frame() : graph().update_frame(); }

    // Gives both canvases this size, as a resize of the window would.
    void size_canvases(int w, int hgt) {
        for (CanvasFrame* frame :
             {static_cast<CanvasFrame*>(&graph()), static_cast<CanvasFrame*>(&sky())})
            child<QGraphicsView>(frame, "canvas")->setFixedSize(w, hgt);
        QCoreApplication::processEvents();
    }

    // A satellite updated `age` seconds ago.
    void add(int system, int number, std::optional<double> elevation, std::optional<double> azimuth,
             std::optional<int> snr, bool used = false, double age = 0.0) {
        h.app->gnss_status.gsv_data[satellite_key(system, number)] =
            SatelliteEntry{system, number, elevation, azimuth, snr, used, h.clock->now - age};
    }

    // Items of a kind that carry a hover text (the satellites, not the legend), in stacking
    // order from the bottom.
    template <class Item>
    static std::vector<Item*> satellite_items(QGraphicsScene& scene) {
        std::vector<Item*> found;
        for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
            if (auto* typed = qgraphicsitem_cast<Item*>(item); typed && !item->toolTip().isEmpty())
                found.push_back(typed);
        return found;
    }
    std::vector<QGraphicsRectItem*> bars() {
        return satellite_items<QGraphicsRectItem>(graph().scene());
    }
    std::vector<QGraphicsEllipseItem*> circles() {
        return satellite_items<QGraphicsEllipseItem>(sky().scene());
    }

    // Every text item showing exactly `text`.
    static std::vector<QGraphicsSimpleTextItem*> texts(QGraphicsScene& scene, const QString& text) {
        std::vector<QGraphicsSimpleTextItem*> found;
        for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
            if (auto* t = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item);
                t && t->text() == text)
                found.push_back(t);
        return found;
    }
    static QPointF centre(const QGraphicsItem* item) { return item->sceneBoundingRect().center(); }

    AppHarness h;
};

}  // namespace orbiscope::testing
