// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/canvas_geometry.h"

#include <gtest/gtest.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <cmath>
#include <limits>
#include <numbers>

using namespace orbiscope;

namespace {
// Checks the geometry behind the canvases with points whose answers can be worked out by hand: sky
// positions on a unit circle, map positions to pixels and back, bounds, great-circle destinations
// and circle items. Calculated coordinates are compared within a small tolerance because they pass
// through trigonometry or division. Missing input is covered too: it gives the centre, no position
// or "not inside", depending on the function.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

TEST(Cel2cart, ProjectsElevationAndAzimuth) {
    struct Case {
        std::optional<double> elevation, azimuth;
        double x, y;
    };
    // x points north and y east. The distance from the centre falls linearly with elevation, (90 -
    // 45) / 90 = 0.5, and is not the cosine, which would give 0.71.
    const Case cases[] = {
        {90.0, 123.0, 0.0, 0.0},         // zenith
        {0.0, 0.0, 1.0, 0.0},            // horizon, north
        {0.0, 90.0, 0.0, 1.0},           // horizon, east
        {45.0, 180.0, -0.5, 0.0},        // half way up, south
        {std::nullopt, 10.0, 0.0, 0.0},  // missing values give the centre
        {10.0, std::nullopt, 0.0, 0.0}, {NaN, 10.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto [x, y] = cel2cart(c.elevation, c.azimuth);
        EXPECT_NEAR(x, c.x, 1e-12);
        EXPECT_NEAR(y, c.y, 1e-12);
    }
}

TEST(LatLonPixels, MapsTheAreaOntoTheCanvasNorthUp) {
    const Area area{50.0, 10.0, 52.0, 14.0};
    struct Case {
        Point point;
        double x, y;
    };
    // The area spans 4 degrees of longitude over 400 pixels and 2 of latitude over 200, so one
    // degree is 100 pixels both ways. Pixel y grows downwards, so the northern edge is at 0.
    const Case cases[] = {
        {{50.0, 10.0}, 0.0, 200.0},    // south-west corner at the bottom left
        {{52.0, 14.0}, 400.0, 0.0},    // north-east corner at the top right
        {{51.0, 12.0}, 200.0, 100.0},  // centre
    };
    for (const Case& c : cases) {
        const auto [x, y] = ll2xy(400, 200, area, c.point);
        EXPECT_NEAR(x, c.x, 1e-9);
        EXPECT_NEAR(y, c.y, 1e-9);
        const auto back = xy2ll(400, 200, area, {x, y});
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->lat, c.point.lat, 1e-9);
        EXPECT_NEAR(back->lon, c.point.lon, 1e-9);
    }
}

// A zero span in either latitude or longitude leaves nothing to scale by, so the result is empty.
TEST(LatLonPixels, EmptyAreaHasNoPosition) {
    EXPECT_FALSE(xy2ll(400, 200, Area{50.0, 10.0, 50.0, 14.0}, {1, 1}).has_value());
    EXPECT_FALSE(xy2ll(400, 200, Area{50.0, 10.0, 52.0, 10.0}, {1, 1}).has_value());
}

TEST(PointInBounds, EdgesIncludedNoAreaNo) {
    const Area area{-1.0, -2.0, 1.0, 2.0};
    EXPECT_TRUE(point_in_bounds(area, {0.0, 0.0}));
    EXPECT_TRUE(point_in_bounds(area, {1.0, -2.0}));
    EXPECT_TRUE(point_in_bounds(area, {-1.0, 2.0}));
    EXPECT_FALSE(point_in_bounds(area, {1.0000001, 0.0}));
    EXPECT_FALSE(point_in_bounds(area, {0.0, -2.0000001}));
    EXPECT_FALSE(point_in_bounds(std::nullopt, {0.0, 0.0}));
}

TEST(PointAtVector, GreatCircleDestination) {
    // One degree of arc along the equator eastwards, and northwards along a meridian.
    const double one_degree = WGS84_SEMI_MAJOR_AXIS * std::numbers::pi / 180.0;
    Point east = get_point_at_vector({0.0, 0.0}, one_degree, 90.0);
    EXPECT_NEAR(east.lat, 0.0, 1e-9);
    EXPECT_NEAR(east.lon, 1.0, 1e-9);
    Point north = get_point_at_vector({10.0, 20.0}, one_degree, 0.0);
    EXPECT_NEAR(north.lat, 11.0, 1e-9);
    EXPECT_NEAR(north.lon, 20.0, 1e-9);
    // The longitude is not wrapped.
    Point past = get_point_at_vector({0.0, 179.5}, one_degree, 90.0);
    // Crossing the 180th meridian gives 180.5 and not -179.5, so a caller that needs the usual
    // range has to wrap it.
    EXPECT_NEAR(past.lon, 180.5, 1e-9);
    // A radius of its own: a unit sphere, a quarter turn south from the equator reaches the pole.
    Point pole = get_point_at_vector({0.0, 0.0}, std::numbers::pi / 2, 180.0, 1.0);
    EXPECT_NEAR(pole.lat, -90.0, 1e-9);
}

TEST(CreateCircle, BoundingBoxAroundTheCentre) {
    QGraphicsScene scene;
    QGraphicsEllipseItem* item = create_circle(scene, 100, 50, 10, QPen(Qt::red), QBrush(Qt::blue));
    // The rectangle starts one radius before the centre, 100 - 10 and 50 - 10, and its sides are
    // the diameter, 20.
    EXPECT_EQ(item->rect(), QRectF(90, 40, 20, 20));
    EXPECT_EQ(item->pen().color(), QColor(Qt::red));
    EXPECT_EQ(item->brush().color(), QColor(Qt::blue));
    EXPECT_EQ(scene.items().size(), 1);
}
