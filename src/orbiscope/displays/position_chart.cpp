// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/position_chart.h"

#include "orbiscope/core/colours.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/chart_style.h"
#include "orbiscope/displays/helpers.h"

namespace orbiscope {

namespace {

// Builds and feeds a chart of three stacked plots on one time scale: position deviations, speed
// and the fix quality. The constructor lays out the rows and creates the series, and fill() loads
// them for a time window and then fits the value axes to what was loaded. The deviations share one
// remembered reference, which is replaced only when the present one has moved visibly, so that
// most refreshes need not read everything again.
constexpr int BAND_HEIGHT = 22;  // pixels of the fix band
constexpr int SPEED_STRETCH = 1;
constexpr int DEVIATION_STRETCH = 2;

}  // namespace

PositionChart::PositionChart(const StatusHistory& history, ReferenceSource reference,
                             QWidget* parent)
    : TimeChart(history, parent), _reference(std::move(reference)) {
    // Three rows sharing the time: deviations, speed, the fix band.
    auto* speed_rect = new QCPAxisRect(this);
    auto* band_rect = new QCPAxisRect(this);
    plotLayout()->addElement(1, 0, speed_rect);
    plotLayout()->addElement(2, 0, band_rect);
    // The first two rows share the height 2 to 1. The band's height is pinned by its minimum and
    // maximum size, so its factor is next to nothing.
    plotLayout()->setRowStretchFactors({DEVIATION_STRETCH, SPEED_STRETCH, 0.01});
    band_rect->setMinimumSize(0, BAND_HEIGHT);
    band_rect->setMaximumSize(QWIDGETSIZE_MAX, BAND_HEIGHT);
    // Axis labels of different widths would shift the rows sideways; common margins keep one time
    // at the same x in all three.
    auto* margins = new QCPMarginGroup(this);
    for (QCPAxisRect* rect : {axisRect(), speed_rect, band_rect})
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
    // The time of day is written once, under the band.
    xAxis->setTickLabels(false);
    speed_rect->axis(QCPAxis::atBottom)->setTickLabels(false);
    for (QCPAxis* axis :
         {xAxis, speed_rect->axis(QCPAxis::atBottom), band_rect->axis(QCPAxis::atBottom)})
        add_time_axis(axis);

    yAxis->setLabel(strings::CHART_DEVIATION_AXIS);
    const QString names[] = {strings::CHART_NORTH, strings::CHART_EAST, strings::CHART_UP};
    const char* colours[] = {"gold", "deepskyblue", "violet"};
    // The index order north, east, up is the one _fill_deviations() relies on.
    for (int i = 0; i < 3; ++i) {
        _deviation[i] = GraphFeed(addGraph(xAxis, yAxis));
        deviation(i)->setName(names[i]);
        deviation(i)->setPen(series_pen(colour(colours[i])));
    }
    QCPAxis* speed_axis = speed_rect->axis(QCPAxis::atLeft);
    speed_axis->setLabel(strings::CHART_SPEED_AXIS);
    _speed = GraphFeed(addGraph(speed_rect->axis(QCPAxis::atBottom), speed_axis));
    speed()->setName(strings::CHART_SPEED);
    speed()->setPen(series_pen(colour("cyan")));

    QCPAxis* band_axis = band_rect->axis(QCPAxis::atLeft);
    band_axis->setRange(0, 1);
    band_axis->setTicks(false);
    band_axis->setTickLabels(false);
    band_axis->setLabel(strings::CHART_FIX_AXIS);
    band_axis->grid()->setVisible(false);
    const QString band_names[] = {QStringLiteral("NO FIX"), QStringLiteral("DR"),
                                  QStringLiteral("VALID")};
    // The index is the fix quality that fill() uses to pick a series, so the names must stay in
    // the order none, weak, good.
    for (int quality = 0; quality < 3; ++quality) {
        QCPGraph* graph = addGraph(band_rect->axis(QCPAxis::atBottom), band_axis);
        const QColor fill = colour(fix_colour(band_names[quality].toStdString()));
        graph->setName(band_names[quality]);
        graph->setPen(Qt::NoPen);
        // The brush fills from the line down to zero, so a value of 1 on the 0 to 1 axis colours
        // the full height of the band.
        graph->setBrush(fill);
        graph->setLineStyle(QCPGraph::lsStepLeft);
        graph->setProperty(HOVER_FLAG, true);
        _band[quality] = graph;
    }
    legend->setVisible(true);
    legend->setFillOrder(QCPLegend::foColumnsFirst);
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    style_chart(*this);
}

std::optional<MeanPosition> PositionChart::reference() const {
    const std::optional<MeanPosition> fixed = _reference ? _reference() : std::nullopt;
    // A fixed reference alone is not enough: without a mean there is no height to measure from,
    // and the result is empty.
    const std::optional<MeanPosition> mean = _history.mean_position();
    // A fixed reference is horizontal; the height stays measured from the mean.
    if (fixed && mean) return MeanPosition{fixed->lat, fixed->lon, mean->alt};
    return mean;
}

void PositionChart::_fill_deviations(double t0, double t1, double slot) {
    const std::optional<MeanPosition> now = reference();
    if (!now) {
        for (GraphFeed& feed : _deviation) {
            feed.graph()->data()->clear();
            feed.invalidate();
        }
        // Forgetting the drawn reference makes the next one count as new, whatever its distance.
        _drawn_reference.reset();
        return;
    }
    // Every point is measured from one reference: a new one means reading them all again, so the
    // drawn one stays until the present one is half a pixel away from it.
    const double metres_per_pixel = yAxis->range().size() / std::max(1, axisRect()->height());
    const auto moved = [&](const MeanPosition& from) {
        const Deviation d =
            orbiscope::deviation(now->lat, now->lon, now->alt, from.lat, from.lon, from.alt);
        return std::max({std::abs(d.north), std::abs(d.east), std::abs(d.up)});
    };
    // Written as a negated comparison so that a distance that is not a number also leads to a
    // fresh read.
    if (!_drawn_reference || !(moved(*_drawn_reference) <= metres_per_pixel / 2)) {
        _drawn_reference = now;
        for (GraphFeed& feed : _deviation) feed.invalidate();
    }
    const MeanPosition r = *_drawn_reference;
    const SeriesTable& table = _history.table();
    // Each feed reads a single field, so the other two coordinates are taken from the reference
    // and only the wanted component is used.
    _deviation[0].update(table, FIELD_LAT, t0, t1, slot, [r](double lat) {
        return orbiscope::deviation(lat, r.lon, r.alt, r.lat, r.lon, r.alt).north;
    });
    _deviation[1].update(table, FIELD_LON, t0, t1, slot, [r](double lon) {
        return orbiscope::deviation(r.lat, lon, r.alt, r.lat, r.lon, r.alt).east;
    });
    _deviation[2].update(table, FIELD_ALT, t0, t1, slot, [r](double alt) { return alt - r.alt; });
}

void PositionChart::fill(double t0, double t1, double slot) {
    _fill_deviations(t0, t1, slot);
    _speed.update(_history.table(), FIELD_SPEED, t0, t1, slot);

    // Each stretch of a quality is a step at 1 on its own series, ended by a gap.
    SeriesPoints band[3];
    for (const FixSegment& segment : _history.fix_segments(t0, t1, slot)) {
        // A quality outside 0 to 2 is counted with the nearest one, which keeps the index inside
        // the array.
        SeriesPoints& points = band[std::clamp(segment.quality, 0, 2)];
        points.push_back({segment.t0, 1.0});
        points.push_back({segment.t1, 1.0});
        // A segment from 10 to 25 gives (10, 1), (25, 1) and a gap at 25. Without the gap the fill
        // would run on to the next segment of this quality, over the time that belongs to another.
        points.push_back({segment.t1, NO_VALUE});
    }
    for (int quality = 0; quality < 3; ++quality) set_points(*_band[quality], band[quality]);

    bool found = false;
    QCPRange range;
    for (const GraphFeed& feed : _deviation) {
        bool any = false;
        const QCPRange r = feed.graph()->data()->valueRange(any);
        // A series with no values has no range and must not widen the common one.
        if (!any) continue;
        if (found) {
            range.expand(r);
        } else {
            range = r;
        }
        found = true;
    }
    constexpr double least = 1.0;  // metres either side at least
    // Zero stays in view with at least 1.1 m on both sides: values from -3.2 to 0.4 give -3.52 to
    // 1.1. With no values the axis is -1 to 1.
    yAxis->setRange(found ? std::min(range.lower, -least) * 1.1 : -least,
                    found ? std::max(range.upper, least) * 1.1 : least);
    bool speed_found = false;
    const QCPRange speed_range = speed()->data()->valueRange(speed_found);
    speed()->valueAxis()->setRange(0, speed_found ? std::max(speed_range.upper, 1.0) * 1.1 : 1.0);
}

}  // namespace orbiscope
