// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// View, Charts: the receiver's state over time from the status history of the current
// connection or replay, one chart per tab, over the last 5 minutes, the last hour or the whole
// connection. File, Export writes the shown chart as PNG or its series as CSV. The shown chart is
// redrawn with the widgets' refresh, at most every CHART_REDRAW_INTERVAL.
#include <nlohmann/json.hpp>

#include "orbiscope/core/monotonic_clock.h"
#include "orbiscope/displays/position_chart.h"
#include "orbiscope/window/toplevel_dialog.h"

class QComboBox;
class QTabWidget;

namespace orbiscope {

class ElevationChart;
class SatellitesChart;
class SignalChart;
class TimeChart;
class UiDialogs;

// Seconds between two redraws of the shown chart: the 5-minute span moves by a pixel or so.
inline constexpr double CHART_REDRAW_INTERVAL = 0.5;

class ChartsDialog : public ToplevelDialog {
    Q_OBJECT
  public:
    ChartsDialog(const DialogPlacement& placement, const nlohmann::ordered_json& config,
                 const StatusHistory& history, ReferenceSource reference, UiDialogs& dialogs,
                 MonotonicClock clock);

    // The widgets' refresh: redraws the shown chart unless it was redrawn less than
    // CHART_REDRAW_INTERVAL ago.
    void update_charts();
    // Redraws the shown chart now.
    void redraw();

    // File, Export.
    void export_png();
    void export_csv();

    SignalChart* signal_chart() const { return _signal; }
    SatellitesChart* satellites_chart() const { return _satellites; }
    PositionChart* position_chart() const { return _position; }
    ElevationChart* elevation_chart() const { return _elevation; }
    QTabWidget* tabs() const { return _tabs; }

  private:
    // The time chart on the shown tab; none for the levels by elevation.
    TimeChart* _shown_time_chart() const;
    void _saved(const QString& path, bool ok, const QString& error);

    const StatusHistory& _history;
    UiDialogs& _dialogs;
    const MonotonicClock _clock;
    double _last_redraw;
    QComboBox* _cmb_span;
    QTabWidget* _tabs;
    SignalChart* _signal;
    SatellitesChart* _satellites;
    PositionChart* _position;
    ElevationChart* _elevation;
};

}  // namespace orbiscope
