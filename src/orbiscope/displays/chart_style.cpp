// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/chart_style.h"

#include <qcustomplot.h>

#include "orbiscope/core/colours.h"
#include "orbiscope/displays/display_constants.h"

namespace orbiscope {

void style_axis(QCPAxis& axis) {
    const QColor foreground = colour(AXISCOL);
    axis.setBasePen(QPen(foreground));
    axis.setTickPen(QPen(foreground));
    axis.setSubTickPen(QPen(foreground));
    axis.setTickLabelColor(foreground);
    axis.setLabelColor(foreground);
    axis.grid()->setPen(QPen(colour(GRIDCOL), 0, Qt::DotLine));
    axis.grid()->setZeroLinePen(QPen(colour(GRIDCOL)));
}

void style_chart(QCustomPlot& plot) {
    // Thousands of points per redraw: lines and points without antialiasing draw faster.
    plot.setNotAntialiasedElements(QCP::aeAll);
    // The top layer has a picture of its own, to be redrawn alone: the charts never do, and every
    // redraw would clear and lay that second window-sized picture over the first.
    plot.layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmLogical);
    // The plot's ground shows through its axis rects: filling them too would paint it twice.
    plot.setBackground(colour(BGCOL));
    for (QCPAxisRect* rect : plot.axisRects())
        for (QCPAxis* axis : rect->axes()) style_axis(*axis);
    plot.legend->setBrush(colour(BGCOL));
    plot.legend->setBorderPen(QPen(colour(GRIDCOL)));
    plot.legend->setTextColor(colour(FGCOL));
}

QPen series_pen(const QColor& colour, Qt::PenStyle style) {
    QPen pen(colour, 1, style);
    pen.setCosmetic(true);
    return pen;
}

QColor system_colour(int system) {
    const auto found = GNSS_LIST.find(system);
    return colour(found == GNSS_LIST.end() ? FGCOL : found->second.colour);
}

}  // namespace orbiscope
