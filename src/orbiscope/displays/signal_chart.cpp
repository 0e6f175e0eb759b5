// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/signal_chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "orbiscope/core/strings.h"
#include "orbiscope/displays/chart_style.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/gnss/status_history.h"

namespace orbiscope {

namespace {

constexpr int LABEL_ROOM = 40;       // pixels right of the plot for the names at the newest points
constexpr double EDGE_SHARE = 0.02;  // of the shown time: names this near the end are spread
constexpr double LABEL_SPACING = 0.8;  // of a line of the names' font: they may touch

}  // namespace

SignalChart::SignalChart(const StatusHistory& history, QWidget* parent)
    : TimeChart(history, parent) {
    add_time_axis(xAxis);
    yAxis->setLabel(strings::CHART_LEVEL_AXIS);
    yAxis->setRange(0, MAX_SNR);
    // The right side is left out of the automatic margins so that LABEL_ROOM holds there; the
    // zeros given for the other sides are replaced by the computed margins.
    axisRect()->setAutoMargins(QCP::msLeft | QCP::msTop | QCP::msBottom);
    axisRect()->setMargins(QMargins(0, 0, LABEL_ROOM, 0));
    style_chart(*this);
}

// Creates a satellite's two graphs and its name on first sight and returns the same entry
// afterwards. The plot owns these objects while the map only points to them, so an entry has to be
// dropped together with its plot objects, as fill does. Map references stay valid when further
// satellites are inserted.
SignalChart::SatelliteLines& SignalChart::_lines_of(const std::string& key, int system,
                                                    int number) {
    const auto found = _lines.find(key);
    if (found != _lines.end()) return found->second;
    const QString name = QString::fromStdString(satellite_label(system, number));
    const QColor colour = system_colour(system);
    SatelliteLines lines{GraphFeed(addGraph()), GraphFeed(addGraph()), new QCPItemText(this)};
    lines.used.graph()->setPen(series_pen(colour));
    lines.unused.graph()->setPen(series_pen(colour, Qt::DashLine));
    for (const GraphFeed& feed : {lines.used, lines.unused}) feed.graph()->setName(name);
    lines.label->setText(name);
    lines.label->setColor(colour);
    lines.label->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The name starts at the newest point and runs to the right, often into the margin, where
    // clipping to the axis rectangle would cut it off.
    lines.label->setClipToAxisRect(false);
    return _lines.emplace(key, lines).first->second;
}

void SignalChart::fill(double t0, double t1, double slot) {
    const SeriesTable& table = _history.table();
    for (const auto& [key, columns] : _history.satellites()) {
        SatelliteLines& lines = _lines_of(key, columns.system, columns.number);
        lines.used.update(table, columns.used_level, t0, t1, slot);
        lines.unused.update(table, columns.unused_level, t0, t1, slot);
        const QCPGraphData* end_used = lines.used.newest();
        const QCPGraphData* end_unused = lines.unused.newest();
        // The name goes to whichever line ends later, the solid one on a tie. With the used line
        // ending at 100 and the unused one at 130, it stands at 130; with neither, there is no end
        // and the name is hidden.
        const QCPGraphData* end = !end_used ? end_unused
                                  : !end_unused
                                      ? end_used
                                      : (end_used->key >= end_unused->key ? end_used : end_unused);
        const bool shown = end && end->key >= t0 && end->key <= t1;
        lines.label->setVisible(shown);
        if (shown) lines.label->position->setCoords(end->key, end->value);
    }
    _spread_labels(t1);
    // Satellites of a history that started afresh.
    for (auto it = _lines.begin(); it != _lines.end();) {
        // erase returns the next iterator, so only the branch that keeps an entry advances by
        // itself. The graphs and the name are removed from the plot first, while the entry still
        // holds the pointers to them.
        if (_history.satellites().contains(it->first)) {
            ++it;
            continue;
        }
        removeGraph(it->second.used.graph());
        removeGraph(it->second.unused.graph());
        removeItem(it->second.label);
        it = _lines.erase(it);
    }
}

// Runs after fill has set the coordinates of the visible names, as it reads each name's own level
// from there. Fill sets them afresh every time, so shifts do not add up from one fill to the next.
void SignalChart::_spread_labels(double t1) {
    // The names at the right edge (the newest epoch) would overlap: each keeps a line's height
    // from the one below it.
    const double edge = t1 - (t1 - xAxis->range().lower) * EDGE_SHARE;
    std::vector<QCPItemText*> labels;
    for (auto& [key, lines] : _lines)
        if (lines.label->visible() && lines.label->position->key() >= edge)
            labels.push_back(lines.label);
    // Placement works upwards from the lowest level, so each name need only be compared with the
    // one placed just before it.
    std::sort(labels.begin(), labels.end(), [](QCPItemText* a, QCPItemText* b) {
        return a->position->value() < b->position->value();
    });
    // Level units per pixel, to turn the font's height into a distance on the level axis. The
    // floor of 1 avoids dividing by zero while the plot has no height.
    const double per_pixel = yAxis->range().size() / std::max(1, axisRect()->height());
    const double line = QFontMetrics(labels.empty() ? font() : labels.front()->font()).height() *
                        per_pixel * LABEL_SPACING;
    std::vector<double> placed;
    double moved = 0;
    for (QCPItemText* label : labels) {
        const double wanted = label->position->value();
        placed.push_back(placed.empty() ? wanted : std::max(wanted, placed.back() + line));
        moved += placed.back() - wanted;
    }
    // Pushed up only, the group would leave its lines below it: it is centred on them again.
    const double shift = labels.empty() ? 0.0 : moved / static_cast<double>(labels.size());
    // One shift for the whole group keeps the gaps just made. With a line of 3, levels 40, 41, 42
    // are placed at 40, 43, 46; they moved 6 in all, so the shift is 2 and they end at 38, 41, 44.
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->position->setCoords(labels[i]->position->key(), placed[i] - shift);
}

}  // namespace orbiscope
