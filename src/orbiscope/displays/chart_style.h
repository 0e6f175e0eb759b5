// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The charts look like the other displays: black ground, white axes and texts, grey grid.
#include <QColor>
#include <QPen>

class QCPAxis;
class QCPAxisRect;
class QCustomPlot;

namespace orbiscope {

// The plot's ground, its legend and every axis of its axis rects.
void style_chart(QCustomPlot& plot);
// An axis added later (a second value axis, a new axis rect).
void style_axis(QCPAxis& axis);
// A series' pen: one pixel wide, drawn on the painter's fast path (a wider or antialiased line
// costs several times as much per point, and the charts draw thousands).
QPen series_pen(const QColor& colour, Qt::PenStyle style = Qt::SolidLine);
// The colour of a satellite system's lines and points, as in the sky view and level graph.
QColor system_colour(int system);

}  // namespace orbiscope
