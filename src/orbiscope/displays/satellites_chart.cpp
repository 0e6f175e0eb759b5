// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/satellites_chart.h"

#include "orbiscope/core/colours.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/chart_style.h"
#include "orbiscope/gnss/status_history.h"

namespace orbiscope {

namespace {

// Plots satellite counts on the left axis and dilution of precision on the right one, over a
// common time axis. The constructor creates the series, and fill() loads them for a time window,
// decides which DOP series apply and then scales both axes from the loaded data. The axes start at
// zero and keep some room above the largest value.
constexpr double SATELLITE_ROOM = 1.1;  // the count axis reaches past the largest count
constexpr double DOP_FLOOR = 5.0;       // the DOP axis shows at least this much

double largest(const QCPGraph& graph, double floor) {
    bool found = false;
    const QCPRange range = graph.data()->valueRange(found);
    // The floor also stands in for a series without values, so the axis never collapses to zero
    // height.
    return found ? std::max(range.upper, floor) : floor;
}

}  // namespace

SatellitesChart::SatellitesChart(const StatusHistory& history, QWidget* parent)
    : TimeChart(history, parent) {
    add_time_axis(xAxis);
    yAxis->setLabel(strings::CHART_SATELLITES_AXIS);
    yAxis2->setVisible(true);
    yAxis2->setLabel(strings::CHART_DOP_AXIS);
    _siv = GraphFeed(addGraph(xAxis, yAxis));
    in_view()->setName(strings::CHART_IN_VIEW);
    in_view()->setPen(series_pen(colour("yellow")));
    _sip = GraphFeed(addGraph(xAxis, yAxis));
    used()->setName(strings::CHART_USED);
    used()->setPen(series_pen(colour("green2")));
    const char* dop_colours[] = {"mediumpurple1", "plum", "orchid4"};
    for (int i = 0; i < 3; ++i) {
        _dops[i] = GraphFeed(addGraph(xAxis, yAxis2));
        dop(i)->setPen(series_pen(colour(dop_colours[i])));
    }
    // Series 0 gets its name in fill(), since that depends on the history.
    dop(1)->setName(QStringLiteral("HDOP"));
    dop(2)->setName(QStringLiteral("VDOP"));
    legend->setVisible(true);
    axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignLeft);
    style_chart(*this);
}

void SatellitesChart::fill(double t0, double t1, double slot) {
    const SeriesTable& table = _history.table();
    _siv.update(table, FIELD_SIV, t0, t1, slot);
    _sip.update(table, FIELD_SIP, t0, t1, slot);
    const bool single = _history.single_dop();
    dop(0)->setName(single ? QStringLiteral("GDOP") : QStringLiteral("PDOP"));
    const HistoryField fields[] = {FIELD_PDOP, FIELD_HDOP, FIELD_VDOP};
    for (int i = 0; i < 3; ++i) {
        // With a single DOP only the first series is drawn, under the name GDOP; otherwise all
        // three are.
        const bool shown = i == 0 || !single;
        dop(i)->setVisible(shown);
        if (shown) {
            _dops[i].update(table, fields[i], t0, t1, slot);
            // Adding a series that is already in the legend has no effect, so this can run on each
            // fill.
            dop(i)->addToLegend();
        } else {
            dop(i)->removeFromLegend();
        }
    }
    // With at most 12 in view the axis ends at 13.2; with no data it ends at 1.1.
    yAxis->setRange(0, largest(*in_view(), 1.0) * SATELLITE_ROOM);
    double dop_top = DOP_FLOOR;
    // A hidden series was not updated above and may still hold old points, so it must not affect
    // the scale. A largest DOP of 8 gives an axis up to 8.8, and anything below 5 gives 5.5.
    for (const GraphFeed& feed : _dops)
        if (feed.graph()->visible()) dop_top = std::max(dop_top, largest(*feed.graph(), DOP_FLOOR));
    yAxis2->setRange(0, dop_top * SATELLITE_ROOM);
}

}  // namespace orbiscope
