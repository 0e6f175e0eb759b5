// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/time_chart.h"

#include <QDateTime>
#include <cmath>
#include <set>

#include "orbiscope/gnss/status_history.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

// Draws history series over a time range shared by the registered time axes. New data, a chosen
// span and the user's dragging or zooming all end in _show(), which sets the range on the axes,
// has the derived class fill its graphs for it and queues a replot. _width and _following decide
// whether a refresh moves the range to the newest epoch or keeps the one shown. Hovering reads
// values back from the points the graphs hold, so it knows only what the last fill put there.
constexpr double FIVE_MINUTES = 300.0;
constexpr double HOUR = 3600.0;
constexpr double MIN_WIDTH = 1.0;     // seconds, the narrowest zoom
constexpr double HOVER_STEP = 100.0;  // values on hover to two decimals

// Rounded to whole milliseconds first, because the format cuts off fractions: 35999.9999999 s
// gives 10:00:00, not 09:59:59.
QString time_text(double t) {
    return QDateTime::fromMSecsSinceEpoch(std::llround(t * 1000.0), Qt::UTC)
        .toString(QStringLiteral("HH:mm:ss"));
}

// The value of a graph's line at time t: between two points with values it runs straight; a
// line's end counts within `near` of it.
std::optional<double> line_value(const QCPGraphDataContainer& data, double t, double near) {
    // Without range expansion this is the first point at or after t, so the one before it lies
    // strictly before t.
    const auto after = data.findBegin(t, false);
    const QCPGraphData* next = after != data.constEnd() ? &*after : nullptr;
    const QCPGraphData* previous = after != data.constBegin() ? &*(after - 1) : nullptr;
    // NaN marks a gap in the line, so such a neighbour counts as absent and nothing is
    // interpolated across the gap.
    if (next && std::isnan(next->value)) next = nullptr;
    if (previous && std::isnan(previous->value)) previous = nullptr;
    if (next && next->key == t) return next->value;
    // The keys differ here, so the division is sound. With 42 at 10 s and 46 at 14 s, t = 11 gives
    // 42 + 4 * 1 / 4 = 43.
    if (previous && next)
        return previous->value +
               (next->value - previous->value) * (t - previous->key) / (next->key - previous->key);
    for (const QCPGraphData* end : {previous, next})
        if (end && std::abs(end->key - t) <= near) return end->value;
    return std::nullopt;
}

}  // namespace

TimeChart::TimeChart(const StatusHistory& history, QWidget* parent)
    : QCustomPlot(parent), _history(history) {
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    setNoAntialiasingOnDrag(true);
    // Without tracking, Qt sends move events only while a button is held, and hovering needs them
    // at other times too.
    setMouseTracking(true);
}

void TimeChart::add_time_axis(QCPAxis* axis) {
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("HH:mm:ss"));
    ticker->setDateTimeSpec(Qt::UTC);
    axis->setTicker(ticker);
    QCPAxisRect* rect = axis->axisRect();
    rect->setRangeDrag(Qt::Horizontal);
    rect->setRangeZoom(Qt::Horizontal);
    // No vertical axis is given, so dragging and zooming leave the value scale alone.
    rect->setRangeDragAxes(axis, nullptr);
    rect->setRangeZoomAxes(axis, nullptr);
    connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
            &TimeChart::_on_user_range);
    _time_axes.push_back(axis);
}

void TimeChart::set_span(ChartSpan span) {
    // Width 0 stands for the whole connection; refresh() then starts at the first epoch.
    _width = span == ChartSpan::FiveMinutes ? FIVE_MINUTES : span == ChartSpan::Hour ? HOUR : 0.0;
    _following = true;
    // A chart on a hidden tab is drawn when its tab is chosen.
    if (isVisible()) refresh();
}

QCPRange TimeChart::shown_range() const {
    return _time_axes.empty() ? QCPRange() : _time_axes.front()->range();
}

void TimeChart::refresh() {
    const auto first = _history.table().first_time();
    const auto last = _history.table().last_time();
    // While the user looks at older data, or before there is any, the range stays and only its
    // contents are drawn again.
    if (!_following || !last) {
        const QCPRange range = shown_range();
        _show(range.lower, range.upper);
        return;
    }
    const double t0 = _width > 0 ? *last - _width : *first;
    // A connection with a single epoch at 1000 s would give an empty range; this shows 1000 to
    // 1001.
    _show(t0, std::max(*last, t0 + MIN_WIDTH));
}

void TimeChart::_show(double t0, double t1) {
    // setRange() emits rangeChanged at once, so without the flag each axis set here would come
    // back through _on_user_range() as a user's change.
    _setting_range = true;
    for (QCPAxis* axis : _time_axes) axis->setRange(t0, t1);
    _setting_range = false;
    // The width is at least 1 pixel, so a chart not laid out yet does not divide by zero.
    fill(t0, t1, SeriesTable::slot_width(t0, t1, std::max(1, axisRect()->width())));
    replot(rpQueuedReplot);
}

void TimeChart::_on_user_range(const QCPRange& range) {
    if (_setting_range) return;
    QCPRange shown = range;
    if (shown.size() < MIN_WIDTH)
        shown = QCPRange(range.center() - MIN_WIDTH / 2, range.center() + MIN_WIDTH / 2);
    // Back at the newest epoch the chart follows again, at the width the user chose.
    const auto last = _history.table().last_time();
    _following = last && shown.upper >= *last;
    // Stored before refresh(), which computes the new left edge from it.
    _width = shown.size();
    if (_following) {
        refresh();
    } else {
        _show(shown.lower, shown.upper);
    }
}

void TimeChart::set_points(QCPGraph& graph, const SeriesPoints& points) {
    QVector<double> keys;
    QVector<double> values;
    keys.reserve(static_cast<qsizetype>(points.size()));
    values.reserve(static_cast<qsizetype>(points.size()));
    for (const SeriesPoint& point : points) {
        keys.push_back(point.t);
        values.push_back(point.value);
    }
    // The last argument promises keys already in ascending order. Points must come sorted by time,
    // or the binary searches on hover go wrong.
    graph.setData(keys, values, true);
}

QString TimeChart::values_at(double t) const {
    QString text = time_text(t);
    // Within a slot of the time axis, or a bucket of the history, of the time.
    const QCPRange range = shown_range();
    // Two pixels' worth of time, at least one second: 3600 s across 600 pixels gives 12 s.
    const double near = std::max({range.size() / std::max(1, axisRect()->width()) * 2,
                                  _history.table().bucket_width(), 1.0});
    // A name enters only once its value is written, so where one graph has a gap, a later graph of
    // the same name can still supply the value.
    std::set<QString> named;
    for (int g = 0; g < graphCount(); ++g) {
        const QCPGraph* series = graph(g);
        if (series->name().isEmpty() || !series->visible() || named.contains(series->name()))
            continue;
        auto data = series->data();
        auto it = data->findBegin(t);
        if (series->property(HOVER_FLAG).toBool()) {
            // A band: t lies in one of its steps.
            const auto next = it + 1;
            if (it == data->constEnd() || next == data->constEnd() || std::isnan(it->value) ||
                it->key > t || next->key < t)
                continue;
            named.insert(series->name());
            text += QStringLiteral("  ") + series->name();
            continue;
        }
        const std::optional<double> value = line_value(*data, t, near);
        if (!value) continue;
        named.insert(series->name());
        text += QStringLiteral("  ") + series->name() + QLatin1Char(' ') +
                QString::fromStdString(text::general(std::round(*value * HOVER_STEP) / HOVER_STEP));
    }
    return text;
}

void TimeChart::mouseMoveEvent(QMouseEvent* event) {
    // The base class goes first: it applies a drag, so the time below is read from the moved axis.
    QCustomPlot::mouseMoveEvent(event);
    if (_time_axes.empty()) return;
    emit hovered(values_at(_time_axes.front()->pixelToCoord(event->position().x())));
}

}  // namespace orbiscope
