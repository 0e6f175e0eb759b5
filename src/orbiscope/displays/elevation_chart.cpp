// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/elevation_chart.h"

#include <QPainter>
#include <algorithm>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/chart_style.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/gnss/status_history.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Plots each signal level against elevation, with one scatter graph per satellite system and a
// line of band medians above them. refresh() pulls cells and medians from the shared history,
// creates a system's graph when that system first appears, and replaces graph data only where it
// differs from what is drawn. Mouse moves read the same history and emit the elevation under the
// pointer with its band's median. The history is held by reference and must outlive the chart.
constexpr double POINT_SIZE = 4.0;

// A disc drawn once: thousands of points then cost a pixmap copy each, not an ellipse.
QPixmap disc(const QColor& colour) {
    // 4.0 gives a pixmap 5 pixels wide; the disc then spans 0.5 to 4.5, leaving half a pixel on
    // each side for its smoothed edge.
    const int size = static_cast<int>(POINT_SIZE) + 1;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(0.5, 0.5, POINT_SIZE, POINT_SIZE));
    return pixmap;
}

}  // namespace

ElevationChart::ElevationChart(const StatusHistory& history, QWidget* parent)
    : QCustomPlot(parent), _history(history) {
    // Without tracking, move events arrive only while a button is held, and hovered() would stay
    // silent.
    setMouseTracking(true);
    xAxis->setLabel(strings::CHART_ELEVATION_AXIS);
    xAxis->setRange(0, ElevationLevels::MAX_ELEVATION);
    yAxis->setLabel(strings::CHART_LEVEL_AXIS);
    yAxis->setRange(0, MAX_SNR);
    _medians = addGraph();
    _medians->setName(strings::CHART_MEDIAN);
    _medians->setPen(QPen(colour(FGCOL), 2.0));
    _medians->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, POINT_SIZE + 1));
    legend->setVisible(true);
    style_chart(*this);
}

QCPGraph* ElevationChart::points(int system) const {
    // find() rather than [], which would add a null entry. After a fresh start of the history, a
    // system seen before still yields its graph, now without points.
    const auto found = _points.find(system);
    return found == _points.end() ? nullptr : found->second;
}

void ElevationChart::refresh() {
    // Cells only ever join a system's points (until the history starts afresh): a system whose
    // count of cells is the same has the same points, and the picture needs no redraw.
    bool changed = false;
    const ElevationLevels& levels = _history.elevation_levels();
    const std::vector<int> systems = levels.systems();
    for (int system : systems) {
        // A reference into the map: a new system gets a null entry here, which the block below
        // fills with its graph.
        QCPGraph*& graph = _points[system];
        if (!graph) {
            graph = addGraph();
            const auto style = GNSS_LIST.find(system);
            graph->setName(style == GNSS_LIST.end() ? QString::number(system)
                                                    : QString::fromLatin1(style->second.name));
            graph->setLineStyle(QCPGraph::lsNone);
            graph->setScatterStyle(QCPScatterStyle(disc(system_colour(system))));
            // The medians stay on top.
            graph->setLayer(QStringLiteral("main"));
            _medians->setLayer(QStringLiteral("overlay"));
        }
        const std::vector<ElevationLevels::Cell> cells = levels.cells(system);
        if (static_cast<std::size_t>(graph->dataCount()) == cells.size()) continue;
        changed = true;
        QVector<double> elevations;
        QVector<double> values;
        for (const auto& cell : cells) {
            elevations.push_back(cell.elevation);
            values.push_back(cell.level);
        }
        // The last argument promises ascending keys, so the plot skips sorting; cells() has to
        // deliver them by elevation.
        graph->setData(elevations, values, true);
    }
    // A history that started afresh has no systems yet.
    for (auto& [system, graph] : _points) {
        if (std::find(systems.begin(), systems.end(), system) != systems.end() ||
            graph->dataCount() == 0)
            continue;
        // Only the data goes: the graph stays in _points and is filled again if the system
        // returns.
        graph->data()->clear();
        changed = true;
    }
    QVector<double> bands;
    QVector<double> medians;
    for (const SeriesPoint& median : levels.band_medians()) {
        bands.push_back(median.t);
        medians.push_back(median.value);
    }
    const auto drawn = _medians->data();
    bool same_medians = drawn->size() == bands.size();
    // Exact comparison is enough here, as the drawn values are plain copies of earlier medians.
    // The size check comes first and stops the loop from indexing past the shorter list.
    for (int i = 0; same_medians && i < bands.size(); ++i)
        same_medians = drawn->at(i)->key == bands[i] && drawn->at(i)->value == medians[i];
    if (!same_medians) {
        _medians->setData(bands, medians, true);
        changed = true;
    }
    // Queued, so that several requests within one pass of the event loop end in a single redraw.
    if (changed) replot(rpQueuedReplot);
}

void ElevationChart::mouseMoveEvent(QMouseEvent* event) {
    QCustomPlot::mouseMoveEvent(event);
    const double elevation = xAxis->pixelToCoord(event->position().x());
    QString text = QStringLiteral("%1\u00b0").arg(std::round(elevation));
    for (const SeriesPoint& median : _history.elevation_levels().band_medians()) {
        // A median counts as the middle of its band: with 5° bands, one at 42.5 is shown for a
        // pointer at 41.2, being 1.3 away. At exactly 45 both 42.5 and 47.5 qualify, and both are
        // added.
        if (std::abs(median.t - elevation) > ElevationLevels::BAND / 2.0) continue;
        text += QStringLiteral("  ") + strings::CHART_MEDIAN + QLatin1Char(' ') +
                QString::fromStdString(text::general(median.value));
    }
    emit hovered(text);
}

}  // namespace orbiscope
