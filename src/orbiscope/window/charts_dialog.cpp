// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/charts_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTabWidget>

#include "orbiscope/core/globals.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/core/ui_dialogs.h"
#include "orbiscope/displays/elevation_chart.h"
#include "orbiscope/displays/satellites_chart.h"
#include "orbiscope/displays/signal_chart.h"
#include "orbiscope/gnss/history_csv.h"

namespace orbiscope {

namespace {

// Draws the status history as four charts on tabs and exports it as an image or as CSV. The
// constructor builds the menu, the span box and the tabs and draws once; after that
// update_charts() redraws at a limited rate, while a tab change or an image export calls redraw()
// directly. redraw() and export_csv() both ask _shown_time_chart() what is in front, where null
// stands for the elevation chart. The history is held by reference, so it must outlive the dialog.
inline constexpr int CHARTS_HEIGHT = 560;
inline constexpr int CHARTS_WIDTH = 900;

}  // namespace

// _last_redraw is initialised by calling the member _clock, so _clock must stay declared before it
// in the class.
ChartsDialog::ChartsDialog(const DialogPlacement& placement, const nlohmann::ordered_json& config,
                           const StatusHistory& history, ReferenceSource reference,
                           UiDialogs& dialogs, MonotonicClock clock)
    : ToplevelDialog(placement, DLGTCHARTS, CHARTS_HEIGHT, CHARTS_WIDTH),
      _history(history),
      _dialogs(dialogs),
      _clock(std::move(clock)),
      _last_redraw(_clock()) {
    (void)config;
    auto* menu_bar = new QMenuBar(this);
    QMenu* file_menu = menu_bar->addMenu(strings::MENU_FILE);
    file_menu->addAction(strings::CHART_EXPORT_PNG, this, &ChartsDialog::export_png);
    file_menu->addAction(strings::CHART_EXPORT_CSV, this, &ChartsDialog::export_csv);
    layout()->setMenuBar(menu_bar);

    auto* grid = new QGridLayout(container());
    grid->setContentsMargins(5, 5, 5, 5);
    grid->addWidget(new QLabel(strings::CHART_SPAN_LABEL, container()), 0, 0);
    _cmb_span = new QComboBox(container());
    _cmb_span->setObjectName("cmb_span");
    // The index of an item is cast to ChartSpan further down, so this order must match the values
    // of that enum. Filling the box selects its first item, but nothing is connected yet, so no
    // set_span() call comes from it.
    _cmb_span->addItems(
        {strings::CHART_SPAN_5MIN, strings::CHART_SPAN_HOUR, strings::CHART_SPAN_WHOLE});
    grid->addWidget(_cmb_span, 0, 1);
    grid->addWidget(new QLabel(strings::CHART_HINT, container()), 0, 2, Qt::AlignRight);
    grid->setColumnStretch(2, 1);

    _tabs = new QTabWidget(container());
    _tabs->setObjectName("tabs");
    _signal = new SignalChart(history, _tabs);
    _satellites = new SatellitesChart(history, _tabs);
    _position = new PositionChart(history, std::move(reference), _tabs);
    _elevation = new ElevationChart(history, _tabs);
    _tabs->addTab(_signal, strings::CHART_TAB_LEVELS);
    _tabs->addTab(_satellites, strings::CHART_TAB_SATELLITES);
    _tabs->addTab(_position, strings::CHART_TAB_POSITION);
    _tabs->addTab(_elevation, strings::CHART_TAB_ELEVATION);
    grid->addWidget(_tabs, 1, 0, 1, 3);
    grid->setRowStretch(1, 1);

    const auto show_values = [this](const QString& values) { set_status(values, QString()); };
    for (TimeChart* chart : {static_cast<TimeChart*>(_signal), static_cast<TimeChart*>(_satellites),
                             static_cast<TimeChart*>(_position)})
        connect(chart, &TimeChart::hovered, this, show_values);
    // The elevation chart is not a TimeChart, so it is connected separately and the span box does
    // not reach it.
    connect(_elevation, &ElevationChart::hovered, this, show_values);
    connect(_cmb_span, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (TimeChart* chart :
             {static_cast<TimeChart*>(_signal), static_cast<TimeChart*>(_satellites),
              static_cast<TimeChart*>(_position)})
            chart->set_span(static_cast<ChartSpan>(index));
    });
    // Adding the first tab already emits currentChanged; connecting only now leaves the first
    // drawing to the call below.
    connect(_tabs, &QTabWidget::currentChanged, this, &ChartsDialog::redraw);
    redraw();
    _finalise();
}

TimeChart* ChartsDialog::_shown_time_chart() const {
    return qobject_cast<TimeChart*>(_tabs->currentWidget());
}

void ChartsDialog::update_charts() {
    // With a last redraw at 10.0 s and an interval of 0.5 s, a call at 10.3 s returns and one at
    // 10.5 s redraws.
    if (_clock() < _last_redraw + CHART_REDRAW_INTERVAL) return;
    redraw();
}

void ChartsDialog::redraw() {
    // Stamped here rather than in update_charts(), so a redraw from a tab change or an export also
    // postpones the next periodic one.
    _last_redraw = _clock();
    if (TimeChart* chart = _shown_time_chart()) {
        chart->refresh();
    } else {
        _elevation->refresh();
    }
}

void ChartsDialog::_saved(const QString& path, bool ok, const QString& error) {
    if (ok) {
        set_status(strings::CHART_SAVED.arg(QDir::toNativeSeparators(path)), OKCOL);
    } else {
        // Both values go in with a single arg() call, so a path that contains a percent sign and a
        // digit is not taken for the second placeholder.
        set_status(strings::CHART_NOT_SAVED.arg(QDir::toNativeSeparators(path), error), ERRCOL);
    }
}

void ChartsDialog::export_png() {
    const auto path = _dialogs.save_file(this, strings::CHART_EXPORT_PNG, QDir::homePath(),
                                         QStringLiteral("chart.png"),
                                         {{strings::CHART_PNG_FILTER, QStringLiteral("*.png")}});
    if (!path) return;
    // The throttle may have left the chart behind the history, so it is brought up to date before
    // the picture is taken.
    redraw();
    // Relies on every page of _tabs being a QCustomPlot.
    const QPixmap image = qobject_cast<QCustomPlot*>(_tabs->currentWidget())->toPixmap();
    QSaveFile file(*path);
    // QSaveFile replaces the target only in commit(), so a failed open or save leaves an existing
    // file as it was.
    const bool ok = file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
    _saved(*path, ok, file.errorString());
}

void ChartsDialog::export_csv() {
    const auto path = _dialogs.save_file(this, strings::CHART_EXPORT_CSV, QDir::homePath(),
                                         QStringLiteral("chart.csv"),
                                         {{strings::CHART_CSV_FILTER, QStringLiteral("*.csv")}});
    if (!path) return;
    // The shown time range; the whole connection for the levels by elevation.
    double t0 = 0;
    double t1 = 0;
    if (TimeChart* chart = _shown_time_chart()) {
        t0 = chart->shown_range().lower;
        t1 = chart->shown_range().upper;
    } else {
        // An empty history gives the range 0 to 0.
        t0 = _history.table().first_time().value_or(0);
        t1 = _history.table().last_time().value_or(0);
    }
    const std::optional<MeanPosition> reference = _position->reference();
    const std::string text = history_csv(_history, t0, t1, reference);
    QSaveFile file(*path);
    // A short write counts as a failure and skips commit(), so no truncated CSV takes the place of
    // an older file.
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.write(text.data(), static_cast<qint64>(text.size())) ==
                        static_cast<qint64>(text.size()) &&
                    file.commit();
    _saved(*path, ok, file.errorString());
}

}  // namespace orbiscope
