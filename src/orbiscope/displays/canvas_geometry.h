// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The geometry of the display canvases: sky projection, latitude/longitude to pixels and back,
// bounding boxes and the great-circle destination.
#include <QBrush>
#include <QPen>
#include <optional>
#include <utility>

class QGraphicsEllipseItem;
class QGraphicsScene;

namespace orbiscope {

// Decimal degrees.
struct Point {
    double lat = 0.0;
    double lon = 0.0;
};

// A box with lat1 <= lat2 and lon1 <= lon2; (lat1, lon1) is its south-west corner.
struct Area {
    double lat1 = 0.0;
    double lon1 = 0.0;
    double lat2 = 0.0;
    double lon2 = 0.0;
};

inline constexpr double WGS84_SEMI_MAJOR_AXIS = 6378137.0;

// An ellipse item with the bounding box (x - r, y - r) to (x + r, y + r).
QGraphicsEllipseItem* create_circle(QGraphicsScene& scene, double x, double y, double radius,
                                    const QPen& outline, const QBrush& fill = Qt::NoBrush);

// Sky position to (x, y) in units of the horizon radius: the zenith is 0, the horizon 1, azimuth
// 0 along +x. (0, 0) when either angle is missing or not a number.
std::pair<double, double> cel2cart(std::optional<double> elevation, std::optional<double> azimuth);

// Pixel position of a point on a canvas showing the area, north up. The area must not be empty.
std::pair<double, double> ll2xy(double width, double height, const Area& area, const Point& point);

// The point at a pixel position; nothing for an area of zero width or height.
std::optional<Point> xy2ll(double width, double height, const Area& area,
                           std::pair<double, double> xy);

// Whether the point lies in the area, edges included; no when there is no area.
bool point_in_bounds(const std::optional<Area>& area, const Point& point);

// The destination `distance` metres from `start` along the initial bearing (degrees true) on a
// sphere of the given radius. The longitude is not wrapped into -180..180.
Point get_point_at_vector(const Point& start, double distance, double bearing,
                          double radius = WGS84_SEMI_MAJOR_AXIS);

}  // namespace orbiscope
