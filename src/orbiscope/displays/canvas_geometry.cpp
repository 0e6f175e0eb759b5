// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/canvas_geometry.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <cmath>
#include <numbers>

namespace orbiscope {

namespace {

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}
double degrees(double radians) {
    return radians * 180.0 / std::numbers::pi;
}

}  // namespace

QGraphicsEllipseItem* create_circle(QGraphicsScene& scene, double x, double y, double radius,
                                    const QPen& outline, const QBrush& fill) {
    // addEllipse takes a top-left corner and a size, hence the shift by the radius; the scene owns
    // the item it returns.
    return scene.addEllipse(x - radius, y - radius, 2 * radius, 2 * radius, outline, fill);
}

std::pair<double, double> cel2cart(std::optional<double> elevation, std::optional<double> azimuth) {
    // Presence is tested before the values are read. The fallback equals the zenith's position, so
    // a caller cannot tell the two apart.
    if (!elevation || !azimuth || std::isnan(*elevation) || std::isnan(*azimuth)) return {0.0, 0.0};
    // Linear in elevation: 90 gives 0, 45 gives 0.5, and a negative elevation falls outside the
    // horizon circle.
    const double r = 1.0 - *elevation / 90.0;
    const double angle = radians(*azimuth);
    return {std::cos(angle) * r, std::sin(angle) * r};
}

std::pair<double, double> ll2xy(double width, double height, const Area& area, const Point& point) {
    const double x = (point.lon - area.lon1) / ((area.lon2 - area.lon1) / width);
    // Latitude grows upwards but y downwards, so lat1 lands on y = height. Points outside the area
    // get positions off the canvas, not clipped.
    const double y = height - (point.lat - area.lat1) / ((area.lat2 - area.lat1) / height);
    return {x, y};
}

std::optional<Point> xy2ll(double width, double height, const Area& area,
                           std::pair<double, double> xy) {
    const double lon_span = area.lon2 - area.lon1;
    const double lat_span = area.lat2 - area.lat1;
    // Both spans are divisors below.
    if (lon_span == 0.0 || lat_span == 0.0) return std::nullopt;
    const double lon = area.lon1 + xy.first / (width / lon_span);
    // Undoes ll2xy: with height 100 and latitudes 40 to 50, y = 25 gives 40 + 75 / 10 = 47.5.
    const double lat = area.lat1 + (height - xy.second) / (height / lat_span);
    return Point{lat, lon};
}

bool point_in_bounds(const std::optional<Area>& area, const Point& point) {
    if (!area) return false;
    return area->lat1 <= point.lat && point.lat <= area->lat2 && area->lon1 <= point.lon &&
           point.lon <= area->lon2;
}

Point get_point_at_vector(const Point& start, double distance, double bearing, double radius) {
    const double phi1 = radians(start.lat);
    const double lambda1 = radians(start.lon);
    const double theta = radians(bearing);
    // The angle travelled, in radians; distance and radius must share a unit. About 111319 m on
    // the default radius is one degree.
    const double delta = distance / radius;
    const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) +
                                  std::cos(phi1) * std::sin(delta) * std::cos(theta));
    // Needs phi2 from above; atan2 keeps the sign, so westward bearings lower the longitude.
    const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                std::cos(delta) - std::sin(phi1) * std::sin(phi2));
    return {degrees(phi2), degrees(lambda2)};
}

}  // namespace orbiscope
