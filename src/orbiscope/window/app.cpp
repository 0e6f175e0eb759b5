// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/window/app.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsView>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QScreen>
#include <QShortcut>

#include "orbiscope/core/strings.h"
#include "orbiscope/displays/banner_frame.h"
#include "orbiscope/displays/console_frame.h"
#include "orbiscope/displays/graphview_frame.h"
#include "orbiscope/displays/scatter_frame.h"
#include "orbiscope/displays/scatter_scale.h"
#include "orbiscope/displays/skyview_frame.h"
#include "orbiscope/firmware/firmware_update_dialog.h"
#include "orbiscope/panels/serialconfig_frame.h"
#include "orbiscope/panels/settings_frame.h"
#include "orbiscope/protocol/kltr_record.h"
#include "orbiscope/protocol/nmea_message.h"
#include "orbiscope/window/charts_dialog.h"
#include "orbiscope/window/menu_bar.h"
#include "orbiscope/window/status_frame.h"
#include "orbiscope/window/toplevel_dialog.h"

namespace orbiscope {

// Joins the receiver session, the message handlers, the display frames and the dialogs in one main
// window. The constructor loads the configuration, builds the frames from the widget registry,
// lays them out and connects the signals before it runs the frames' own initialisers. Each parsed
// message goes to a handler that works on the shared gnss_status, from which the chart history and
// the redraws take their data. Visibility is held in the registry for the layout and in the
// configuration for saving. Closing goes through on_exit, which ends the export and the session
// before the window is deleted.
QString config_file() {
    return QDir(QDir::homePath()).filePath(CONFIGNAME);
}

namespace {

// The settings keys of the registered widgets with their visibility, in registry order.
WidgetKeys widget_keys(const WidgetState& widgets) {
    WidgetKeys keys;
    for (const auto& entry : widgets.state)
        keys.emplace_back(entry.name.toStdString(), entry.visible);
    return keys;
}

}  // namespace

// The window is the parent, so deleting it deletes the App too. Parts of options are moved into
// members here, so the body may use just the ones left in place: config, userport and mqapikey.
// Members are initialised in the order the class declares them, so dialogs has to be declared
// before file_handler, which dereferences it.
App::App(QMainWindow* _appmaster, AppOptions options)
    : QObject(_appmaster),
      appmaster(_appmaster),
      dialogs(std::move(options.dialogs)),
      clock(std::move(options.clock)),
      monotonic_clock(std::move(options.monotonic_clock)),
      port_enumerator(std::move(options.port_enumerator)),
      bridge_runtime(std::move(options.bridge_runtime)),
      file_handler(*dialogs, appmaster),
      configuration(widget_keys(widget_state), file_handler),
      session(configuration),
      handler_bridge(configuration),
      nmea_handler(gnss_status, handler_bridge, handler_bridge, satellite_clock.reader()),
      kltr_handler(gnss_status, handler_bridge, handler_bridge, satellite_clock.reader()),
      _display_refresh(
          configuration, monotonic_clock, satellite_clock.reader(), [this] { refresh_widgets(); },
          this),
      _silence_watch(
          monotonic_clock, [this](const QString& text) { set_status(text, ERRCOL); },
          [this](const QString& text) { withdraw_status(text); }, this) {
    appmaster->installEventFilter(this);  // the window's close request goes to on_exit
    appmaster->setWindowTitle(strings::TITLE);
    QApplication::setWindowIcon(QIcon(ICON_APP));

    chart_history.restart(gnss_status);

    // A path given in the options takes precedence over the file in the home directory.
    const QString path = options.config.value_or(config_file());
    const QString error = configuration.loadfile(path).second;
    // The environment applies whatever became of the file.
    configuration.loadcli(options.userport, options.mqapikey);
    // A file that failed half-way leaves the layout on the registry's defaults.
    if (error.isEmpty()) update_widgets();

    // The order matters: the layout needs the menu and frames that _body creates, and signals can
    // be connected only to frames that exist.
    _body();
    _do_layout();
    _connect_frames();

    connect(&session, &ReceiverSession::status_changed, this, &App::_show_conn_status);
    connect(&session, &ReceiverSession::connection_opened, this, &App::reset_displays);
    connect(&session, &ReceiverSession::message_received, this, &App::on_message_received);
    connect(&session, &ReceiverSession::stream_ended, this, [this] {
        // The flush comes before the redraw, or an open chart window would be drawn without the
        // last epoch.
        chart_history.flush();  // the last epoch is complete
        refresh_widgets();
        // The entry's pointer is null while the chart window is closed, and qobject_cast passes
        // null through, so one test covers both cases.
        if (auto* charts = qobject_cast<ChartsDialog*>(dialog_state.state.at(DLGTCHARTS).dlg))
            charts->redraw();
    });
    connect(&session, &ReceiverSession::replay_moved, this, &App::_on_replay_moved);
    connect(&session, &ReceiverSession::status_message, this, &App::set_status);
    connect(&session, &ReceiverSession::data_log_failed, this, [this](const QString& error) {
        frm_settings->logging_stopped();
        set_status(strings::DATALOG_FAILED.arg(error), ERRCOL);
    });
    connect(&_exporter, &RecordingExporter::finished, this,
            [this](const QString& message, bool ok) { set_status(message, ok ? OKCOL : ERRCOL); });
    connect(&session, &ReceiverSession::track_failed, this, [this](const QString& error) {
        frm_settings->track_stopped();
        set_status(strings::TRACK_FAILED.arg(error), ERRCOL);
    });
    connect(&session, &ReceiverSession::stream_clients_changed, this, [this](int clients) {
        if (frm_status) frm_status->set_sharing(session.sharing(), clients);
    });
    // The signal above reports changes, so the state at the start is shown once by hand.
    if (frm_status) frm_status->set_sharing(session.sharing(), session.stream_clients());

    auto* quit_key = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), appmaster);
    // With application context the key also works while a dialog has the focus.
    quit_key->setContext(Qt::ApplicationShortcut);
    connect(quit_key, &QShortcut::activated, this, &App::on_exit);

    // The outcome of loading is reported only now because the status bar did not exist when the
    // file was read.
    if (error.isEmpty()) {
        if (_nowidgets) {
            // The exact text is kept, since withdraw_status removes a message only if it is still
            // the one shown.
            _no_widgets_warning = strings::CONFIG_NO_WIDGETS.arg(path);
            set_status(_no_widgets_warning, ERRCOL);
        } else {
            set_status(strings::CONFIG_LOADED.arg(path), OKCOL);
        }
    } else if (nothing_at(path)) {  // the system's error text varies by platform
        set_status(strings::CONFIG_NOT_FOUND.arg(path), ERRCOL);
    } else {
        set_status(strings::CONFIG_NOT_LOADED.arg(path, error), ERRCOL);
    }

    // The initialisers run last, when every frame exists and the signals are connected, so they
    // can reach any part of the App.
    for (auto& entry : widget_state.state)
        if (entry.init) entry.init(*this);
    if (frm_settings->serial_status() == ConnectionStatus::NoPorts)
        set_status(strings::WELCOME, ERRCOL);
}

void App::_connect_frames() {
    connect(&handler_bridge, &HandlerBridge::device_information, frm_settings,
            &SettingsFrame::show_device_information);
    connect(frm_settings, &SettingsFrame::displays_reset, this, &App::reset_displays);
    connect(frm_settings, &SettingsFrame::refresh_requested, this, &App::refresh_widgets);
    // The handlers and the display refresh read their satellite time from this clock, so it has to
    // stand still while a replay is paused.
    connect(frm_settings, &SettingsFrame::replay_paused, this,
            [this](bool paused) { satellite_clock.set_paused(paused); });
    // Satellites expiring in the sky view clear the graph view as well. A clearing reported by the
    // graph view then removes the satellites from the status and from both handlers.
    connect(frm_satview, &SkyviewFrame::satellites_expired, frm_graphview, &GraphviewFrame::clear);
    connect(frm_graphview, &GraphviewFrame::satellites_cleared, this, &App::_forget_satellites);
}

// stop_dialog sets the entry of a closed dialog to null, and deleting null does nothing, so the
// loop removes just the dialogs still open.
App::~App() {
    // The frames and dialogs reach back into the App, so they go first. The central widget is
    // deleted directly, not taken from the window: when the window itself is being destroyed its
    // layout is already gone and takeCentralWidget() would touch freed memory.
    for (auto& [name, entry] : dialog_state.state) delete entry.dlg;
    delete _central.data();
}

void App::_body() {
    menu = new MenuBar(*this, appmaster);
    menu->setObjectName("menu");
    appmaster->setMenuBar(menu);

    auto* central = new QWidget(appmaster);
    _central = central;
    _grid = new QGridLayout(central);
    // Every widget keeps LAYOUT_PADDING pixels on each side.
    _grid->setContentsMargins(LAYOUT_PADDING, LAYOUT_PADDING, LAYOUT_PADDING, LAYOUT_PADDING);
    _grid->setSpacing(2 * LAYOUT_PADDING);
    appmaster->setCentralWidget(central);
    // Frames are made in registry order and receive an App that is not complete yet, so a frame's
    // construction must not rely on frames later in the registry.
    for (auto& entry : widget_state.state) {
        entry.frame = entry.make(*this);
        // With central as their parent, all frames are deleted along with it in the destructor.
        entry.frame->setParent(central);
    }
}

// Runs again after every change of visibility and places the widgets from scratch. Widgets without
// a fixed cell flow from left to right, starting in row 1. If MAXCOLSPAN were 4, four dynamic
// widgets one column wide would take columns 0 to 3; the fourth brings flow_col to 4, which sets
// it back to 0 and moves flow_row on to 2.
void App::_do_layout() {
    int flow_col = 0;
    int flow_row = 1;
    int max_col = 0;
    int max_row = 0;
    int menu_index = 0;
    // The view menu's actions are matched to the widgets by position: menu_index advances only for
    // entries that have a menu item, so the menu must list them in registry order.
    const auto view_actions = menu->view_menu->actions();

    for (auto& entry : widget_state.state) {
        QString word;
        // Each frame leaves the grid first, so a hidden one keeps no cell and a visible one can
        // move to a new cell.
        _grid->removeWidget(entry.frame);
        if (entry.visible) {
            int col = entry.col.value_or(flow_col);
            int row = entry.row.value_or(flow_row);
            // A dynamic widget too wide for the rest of the row starts the next one.
            if (entry.dynamic() && col + entry.colspan > MAXCOLSPAN) {
                col = 0;
                row += 1;
            }
            _grid->addWidget(entry.frame, row, col, entry.rowspan, entry.colspan, entry.sticky);
            entry.frame->show();
            word = strings::HIDE;
            if (entry.dynamic()) {
                flow_col += entry.colspan;
                if (flow_col >= MAXCOLSPAN) {
                    flow_col = 0;
                    flow_row += entry.rowspan;
                }
                // max_col is one past the last column used, while max_row is the last starting row
                // itself. A widget at column 2 spanning 2 gives max_col 4, so columns 0 to 3 are
                // weighted below. Fixed widgets do not count here, so they add no weighted rows or
                // columns of their own.
                max_col = std::max(max_col, col + entry.colspan);
                max_row = std::max(max_row, row);
            }
        } else {
            entry.frame->hide();
            word = strings::SHOW;
        }
        if (entry.menu) {
            view_actions.at(menu_index)
                ->setText(underlined(word + QLatin1Char(' ') + entry.name, 1));
            ++menu_index;
        }
    }

    // The grid remembers stretch factors even for cells that are now empty. Without this reset,
    // the rows and columns of a larger earlier layout would go on taking room.
    for (int col = 0; col <= MAXCOLSPAN; ++col) _grid->setColumnStretch(col, 0);
    for (int row = 0; row <= MAXROWSPAN + 1; ++row) _grid->setRowStretch(row, 0);
    for (int col = 0; col < max_col; ++col) _grid->setColumnStretch(col, LAYOUT_WEIGHT);
    // Row 0 is left out and keeps the height its contents ask for.
    for (int row = 1; row <= max_row; ++row) _grid->setRowStretch(row, LAYOUT_WEIGHT);
}

void App::show_window() {
    // The toolkit would cut the window down to two thirds of the screen, where the small canvases
    // get a few dozen pixels. Columns and rows of equal weight share the room equally, so the
    // canvas that falls shortest of its nominal size sets how much each of them grows. The grid is
    // laid out at trial sizes before the window is shown.
    int weighted_columns = 0, weighted_rows = 0;
    for (int col = 0; col < _grid->columnCount(); ++col)
        if (_grid->columnStretch(col) > 0) ++weighted_columns;
    for (int row = 0; row < _grid->rowCount(); ++row)
        if (_grid->rowStretch(row) > 0) ++weighted_rows;
    const QSize around = appmaster->sizeHint() - _central->sizeHint();  // menu bar, margins
    QSize inner = _central->sizeHint();
    // Growing the grid changes how the room is shared, so the shortage is measured again after
    // each step, at most four times; the loop ends early once no canvas frame falls short.
    for (int pass = 0; pass < 4; ++pass) {
        _central->resize(inner);
        // Setting the geometry directly lays the grid out at once, without waiting for the event
        // loop.
        _grid->setGeometry(QRect(QPoint(0, 0), inner));
        // Width and height are tracked separately, so the two largest shortages may come from
        // different frames. Starting from zero keeps frames with room to spare from shrinking the
        // result.
        QSize short_by(0, 0);
        // The frames' own layouts wait for the window to be shown: a frame holding a canvas
        // wants its canvas's nominal size and its title and controls around it.
        for (const QGraphicsView* canvas : _central->findChildren<QGraphicsView*>("canvas"))
            if (const QWidget* frame = canvas->parentWidget(); frame && !frame->isHidden())
                short_by = short_by.expandedTo(frame->sizeHint() - frame->size());
        if (short_by.width() <= 0 && short_by.height() <= 0) break;
        // Extra room is divided among all weighted columns, so the shortage is multiplied by their
        // number. A frame 30 pixels too narrow in a grid of 4 weighted columns adds 120, of which
        // each column gets 30. The lower limit of 1 keeps the growth when nothing is weighted.
        inner += QSize(std::max(0, short_by.width()) * std::max(1, weighted_columns),
                       std::max(0, short_by.height()) * std::max(1, weighted_rows));
    }
    const QSize wanted = inner + around;
    const QScreen* screen = appmaster->screen();
    if (screen && (wanted.width() > screen->availableSize().width() ||
                   wanted.height() > screen->availableSize().height())) {
        // Without a window manager to maximise it, the window still takes the whole screen.
        appmaster->setGeometry(screen->availableGeometry());
        appmaster->showMaximized();
        return;
    }
    appmaster->resize(wanted);
    appmaster->show();
}

// Copies visibility from the configuration to the registry but does not lay anything out;
// _do_layout has to follow for the change to be seen. The status bar forced visible at the end is
// not written to the configuration, which still says that no widget is chosen.
void App::update_widgets() {
    _nowidgets = true;
    for (auto& entry : widget_state.state) {
        entry.visible = is_truthy(configuration.get(entry.name.toStdString()));
        if (entry.visible) _nowidgets = false;
    }
    // Keep the status bar, so the warning about an empty window can be read.
    if (_nowidgets) widget_state.entry(WDGSTATUS).visible = true;
}

// Registry and configuration are changed together, so the layout and a later save agree.
void App::widget_toggle(const QString& name) {
    WidgetEntry& entry = widget_state.entry(name);
    entry.visible = !entry.visible;
    configuration.set(name.toStdString(), entry.visible);
    _do_layout();
    _withdraw_no_widgets_warning();
}

void App::widget_reset() {
    for (auto& entry : widget_state.state) {
        entry.visible = entry.default_visible;
        configuration.set(entry.name.toStdString(), entry.visible);
    }
    _do_layout();
    _withdraw_no_widgets_warning();
}

// Asks the configuration and not the registry, where the status bar counts as visible even if it
// was only forced on to show the warning.
void App::_withdraw_no_widgets_warning() {
    for (const auto& entry : widget_state.state)
        if (is_truthy(configuration.get(entry.name.toStdString()))) {
            withdraw_status(_no_widgets_warning);
            return;
        }
}

// Every status but Connected ends the watch for silence, so a closed line is not reported as a
// silent one. The connection text is changed here for Disconnected alone.
void App::_show_conn_status(ConnectionStatus status) {
    frm_settings->enable_controls(status);
    if (status == ConnectionStatus::Connected)
        _silence_watch.line_opened(session.port());
    else
        _silence_watch.line_closed();
    if (status == ConnectionStatus::Disconnected) set_connection(strings::NOT_CONNECTED, OKCOL);
}

void App::set_status(const QString& message, const QString& color) {
    // Frames built before the status bar may report while they are built; nothing to show yet.
    if (frm_status) frm_status->set_status(message, color);
}

void App::set_connection(const QString& message, const QString& color) {
    if (frm_status) frm_status->set_connection(message, color);
}

// The comparison protects a newer message: if another text has replaced this one, nothing is
// cleared.
void App::withdraw_status(const QString& message) {
    if (frm_status && !message.isEmpty() && frm_status->status() == message)
        frm_status->set_status(QString(), OKCOL);
}

// A message that could not be parsed arrives with a null parsed_data. It still counts as incoming
// data and still goes to the console buffer and the data log, but no handler sees it.
void App::on_message_received(const Bytes& raw_data, const MessagePtr& parsed_data) {
    const double now = monotonic_clock();
    frm_banner->data_arrived(now);
    _silence_watch.data_arrived();
    // The empty branch keeps the tests after it from dereferencing a null message.
    if (!parsed_data) {
    } else if (const NMEAMessage* sentence = parsed_data->as_sentence()) {
        nmea_handler.apply(raw_data, *sentence);
    } else if (const KLTRRecord* record = parsed_data->as_record()) {
        kltr_handler.apply(raw_data, *record);
    }

    // Nothing is collected while the console is hidden, so the buffer does not grow without a
    // reader.
    if (widget_state.is_visible(WDGCONSOLE)) _consoledata.emplace_back(raw_data, parsed_data);

    // The handlers have to run before this, as the history samples the status they have just
    // updated.
    chart_history.add(gnss_status, clock());
    // Comes after the updates above, so that a redraw it leads to already includes this message.
    _display_refresh.message_arrived();

    session.write_data_log(raw_data, parsed_data);
}

void App::reset_gnssstatus() {
    // Assigns to the existing object and does not replace it, because the handlers were
    // constructed with it.
    gnss_status = GNSSStatus();
    chart_history.restart(gnss_status);
}

// Draws only visible frames, and those with a refresh function. The time of the newest satellite
// goes back to the refresh timing, and stays empty when there are no satellites.
void App::refresh_widgets() {
    for (auto& entry : widget_state.state)
        if (entry.visible && entry.refresh) entry.refresh(*this, _consoledata);
    std::optional<double> newest_satellite;
    // The first satellite is compared with itself and so sets the start value: times 5, 9 and 7
    // give 9.
    for (const auto& [key, satellite] : gnss_status.gsv_data)
        newest_satellite = std::max(newest_satellite.value_or(satellite.time), satellite.time);
    _display_refresh.redrawn(newest_satellite);
    if (auto* charts = qobject_cast<ChartsDialog*>(dialog_state.state.at(DLGTCHARTS).dlg))
        charts->update_charts();
}

// Hidden widgets are cleared too, or they would show old data when switched on again.
void App::clear_widgets() {
    for (auto& entry : widget_state.state)
        if (entry.clear) entry.clear(*this);
    frm_settings->show_device_information({});
}

void App::reset_displays() {
    withdraw_status(strings::SETTINGS_SENT);  // what was sent is no longer what is shown
    // The data is emptied before the frames are cleared, so a frame that reads the status while
    // clearing finds nothing old.
    reset_gnssstatus();
    _consoledata.clear();
    clear_widgets();
    frm_scatterview->set_scale_index(MAX_SCALE_INDEX);
    session.forget_data_rate();
}

// A smaller reset than reset_displays: the status message, the scatter plot's scale and the data
// rate stay, since the same recording goes on from another place.
void App::_on_replay_moved() {
    reset_gnssstatus();
    _consoledata.clear();
    clear_widgets();
}

// The handlers are cleared along with the shared status, so that satellites they still hold do not
// return with the next message.
void App::_forget_satellites() {
    gnss_status.gsv_data.clear();
    kltr_handler.clear_satellites();
    nmea_handler.clear_satellites();
}

std::optional<MeanPosition> App::chart_reference() const {
    const std::optional<Point> centre = frm_scatterview->fixed_centre();
    if (!centre) return std::nullopt;
    // The fixed centre supplies latitude and longitude only, so the third value is set to 0.
    return MeanPosition{centre->lat, centre->lon, 0.0};
}

// At most one dialog of each name is open; a request for one already open does nothing. The name
// has to be a registered one, since at() does not add entries.
void App::start_dialog(const QString& name) {
    DialogEntry& entry = dialog_state.state.at(name);
    if (entry.dlg) return;
    // Static, so a reference to it stays valid for as long as a dialog might hold one.
    static const nlohmann::ordered_json no_config = nlohmann::ordered_json::object();
    const DialogPlacement placement{appmaster, configuration.flag(setting::TRANSIENT_DIALOG),
                                    entry.resize};
    entry.dlg = entry.make(*this, placement, entry.cfg ? configuration.settings() : no_config);
    // The stored size is invalid until the dialog has been closed once, so the first opening keeps
    // the dialog's own size.
    if (entry.resize && entry.size.isValid()) entry.dlg->resize(entry.size);
    // The name is captured by value because the signal arrives long after this call has returned.
    connect(entry.dlg, &ToplevelDialog::closed, this, [this, name] { stop_dialog(name); });
    entry.dlg->show();
}

// Forgets the dialog without deleting it. The null pointer is what lets start_dialog open it
// again.
void App::stop_dialog(const QString& name) {
    DialogEntry& entry = dialog_state.state.at(name);
    // Opened again, a resizable dialog has the size it was closed at.
    if (entry.dlg && entry.resize) entry.size = entry.dlg->size();
    entry.dlg = nullptr;
}

void App::load_config() {
    // Loading is allowed only while disconnected, so the settings do not change under a running
    // connection.
    if (session.status() != ConnectionStatus::Disconnected) {
        set_status(strings::CONFIG_STOP_CONNECTIONS, ERRCOL);
        return;
    }
    set_status(QString(), OKCOL);
    // The error is empty on success and equals CANCELLED when the user gives up, in which case the
    // status bar stays blank.
    const auto [path, error] = configuration.loadfile();
    if (error.isEmpty()) {
        // The registry has to take the new visibility before _do_layout reads it.
        update_widgets();
        frm_settings->reset();
        frm_console->load_colour_tags();
        _do_layout();
        // Values shown already take the loaded units and formats at once.
        refresh_widgets();
        if (_nowidgets) {
            _no_widgets_warning = strings::CONFIG_NO_WIDGETS.arg(path);
            set_status(_no_widgets_warning, ERRCOL);
        } else {
            set_status(strings::CONFIG_LOADED.arg(path), OKCOL);
        }
    } else if (error != strings::CANCELLED) {
        set_status(strings::CONFIG_NOT_LOADED.arg(path, error), ERRCOL);
    }
}

void App::save_config() {
    const QString error = configuration.savefile();
    if (error.isEmpty()) {
        set_status(strings::CONFIG_SAVED, OKCOL);
    } else if (error != strings::CANCELLED) {
        set_status(strings::CONFIG_NOT_SAVED.arg(error), ERRCOL);
    }
}

void App::export_recording() {
    // There is one exporter, and it handles one recording at a time.
    if (_exporter.running()) {
        set_status(strings::EXPORT_BUSY, ERRCOL);
        return;
    }
    const auto recording =
        dialogs->open_file(appmaster, strings::EXPORT_INPUT_TITLE, QDir::homePath(),
                           {{strings::FILTER_DATALOG, QStringLiteral("*.log")},
                            {strings::FILTER_UCENTER, QStringLiteral("*.ubx")},
                            {strings::FILTER_ALL, QStringLiteral("*.*")}});
    if (!recording) return;
    const QFileInfo input(*recording);
    // The suggested name keeps the recording's folder and replaces only its last suffix: run.1.log
    // becomes run.1.obs.
    const auto output = dialogs->save_file(appmaster, strings::EXPORT_OUTPUT_TITLE,
                                           input.absolutePath(), input.completeBaseName() + ".obs",
                                           {{strings::FILTER_RINEX, QStringLiteral("*.obs")},
                                            {strings::FILTER_GPX, QStringLiteral("*.gpx")}});
    if (!output) return;
    // The bar ends at 1000, so the exporter's progress values have to be on that scale.
    auto* progress = new QProgressDialog(strings::EXPORT_PROGRESS.arg(input.fileName()),
                                         strings::EXPORT_CANCEL, 0, 1000, appmaster);
    progress->setObjectName(QStringLiteral("dlg_export_progress"));
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    // Reaching the maximum does not close the dialog; it stays until the exporter reports that it
    // has finished.
    progress->setAutoClose(false);
    connect(&_exporter, &RecordingExporter::progress, progress, &QProgressDialog::setValue);
    connect(progress, &QProgressDialog::canceled, &_exporter, &RecordingExporter::cancel);
    connect(&_exporter, &RecordingExporter::finished, progress, [progress] {
        // Closing a progress dialog counts as its cancel; the export is over by now anyway.
        progress->disconnect();
        progress->close();
    });
    // Started after the connections are made, so that no early signal is missed.
    _exporter.start(*recording, *output);
}

void App::on_exit() {
    // Closing can be asked for by the window and by the quit key, so a second request during
    // shutdown is ignored.
    if (_exiting) return;
    // Asked before _exiting is set: if a firmware update refuses, nothing has been shut down and a
    // later attempt starts afresh.
    for (auto* update : appmaster->findChildren<FirmwareUpdateDialog*>())
        if (update->refuse_close()) return;
    _exiting = true;
    _exporter.cancel();
    // Cancelling only asks the export to stop; the wait makes sure it has ended before the objects
    // it uses are deleted.
    _exporter.wait();
    session.shut_down();
    // A dialog that closes here may call stop_dialog, which sets its entry to null but removes
    // nothing from the registry, so the loop stays valid.
    for (auto& [name, entry] : dialog_state.state)
        if (entry.dlg) entry.dlg->on_exit();
    appmaster->hide();
    // Deletion is deferred because this may be running inside the window's own close event.
    appmaster->deleteLater();
}

bool App::eventFilter(QObject* watched, QEvent* event) {
    if (watched == appmaster && event->type() == QEvent::Close) {
        // The window does not close by itself. on_exit decides, and if it returns early the window
        // simply stays open.
        event->ignore();
        on_exit();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orbiscope
