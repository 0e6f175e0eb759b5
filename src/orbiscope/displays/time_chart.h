// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart of the status history against time: the last 5 minutes, the last hour or the whole
// connection; the mouse wheel zooms the time axis and dragging pans it; while the right edge is
// at the newest epoch the chart follows it; hovering announces the values at that time.
#include <qcustomplot.h>

#include <QString>
#include <vector>

#include "orbiscope/displays/graph_feed.h"
#include "orbiscope/gnss/series_table.h"

namespace orbiscope {

class StatusHistory;

enum class ChartSpan { FiveMinutes, Hour, Whole };

class TimeChart : public QCustomPlot {
    Q_OBJECT
  public:
    TimeChart(const StatusHistory& history, QWidget* parent);

    // Shows that span up to the newest epoch and follows it again (from the next refresh while
    // the chart is hidden).
    void set_span(ChartSpan span);
    bool following() const { return _following; }
    // The time range shown, on the history's time axis.
    QCPRange shown_range() const;

    // Takes what the history holds now and redraws; while following, the range moves with it.
    void refresh();
    // The time and every named series' value at time t, e.g. "10:00:05  G05 42  G07 38".
    QString values_at(double t) const;

  signals:
    // The pointer is over the chart: the values at its time.
    void hovered(const QString& values);

  protected:
    // Makes an axis a time axis (each axis rect has one), with time-of-day ticks, zoomed and
    // dragged with the others.
    void add_time_axis(QCPAxis* axis);
    // Sets every series for the time range, thinned to at most two points in each slot of `slot`
    // seconds (about a pixel column of the chart).
    virtual void fill(double t0, double t1, double slot) = 0;
    static void set_points(QCPGraph& graph, const SeriesPoints& points);

    void mouseMoveEvent(QMouseEvent* event) override;

    const StatusHistory& _history;

  private:
    void _show(double t0, double t1);
    void _on_user_range(const QCPRange& range);

    std::vector<QCPAxis*> _time_axes;
    double _width = 300.0;  // seconds shown while following; 0 for the whole connection
    bool _following = true;
    bool _setting_range = false;  // our own range change, not the user's
};

// The graph's series appears on hover as its name alone (a band, not a value).
inline constexpr const char* HOVER_FLAG = "hover_flag";

}  // namespace orbiscope
