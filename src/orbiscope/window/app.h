// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object: owns the main window's contents, the shared objects of the program and
// the receiving end of the reader thread. Built once by the entry point on the main window.
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "orbiscope/acquisition/connection_status.h"
#include "orbiscope/acquisition/port_enumerator.h"
#include "orbiscope/core/configuration.h"
#include "orbiscope/core/display_frame.h"
#include "orbiscope/core/file_handler.h"
#include "orbiscope/core/fonts.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/handler_bridge.h"
#include "orbiscope/core/monotonic_clock.h"
#include "orbiscope/core/receiver_session.h"
#include "orbiscope/core/status_sink.h"
#include "orbiscope/core/ui_dialogs.h"
#include "orbiscope/firmware/bridge_runtime.h"
#include "orbiscope/firmware/cp210x_platform.h"
#include "orbiscope/gnss/gnss_status.h"
#include "orbiscope/gnss/kltr_handler.h"
#include "orbiscope/gnss/nmea_handler.h"
#include "orbiscope/gnss/pausable_clock.h"
#include "orbiscope/gnss/status_history.h"
#include "orbiscope/gnss/wall_clock.h"
#include "orbiscope/protocol/message.h"
#include "orbiscope/window/dialog_state.h"
#include "orbiscope/window/display_refresh.h"
#include "orbiscope/window/recording_exporter.h"
#include "orbiscope/window/silence_watch.h"
#include "orbiscope/window/widget_state.h"

class QGridLayout;
class QMainWindow;

namespace orbiscope {

class BannerFrame;
class ConsoleFrame;
class GraphviewFrame;
class MenuBar;
class ScatterViewFrame;
class SettingsFrame;
class SkyviewFrame;
class StatusFrame;

// Named inputs of the App, and the seams tests replace.
struct AppOptions {
    std::optional<QString> config;    // settings file to load at start-up, default CONFIGFILE
    std::optional<QString> userport;  // overrides ORBISCOPE_USERPORT
    std::optional<QString> mqapikey;  // overrides MQAPIKEY
    std::shared_ptr<UiDialogs> dialogs = std::make_shared<QtUiDialogs>();
    // Wall-clock seconds; the status record reads time through it.
    WallClock clock = system_seconds;
    // The refresh throttle's clock.
    MonotonicClock monotonic_clock = steady_seconds;
    std::shared_ptr<PortEnumerator> port_enumerator = make_port_list();
    // The CP2105 bridge the firmware update drives.
    BridgeRuntimeFactory bridge_runtime = make_bridge_runtime;
};

// The default settings file: orbiscope_config.json in the user's home folder.
QString config_file();

class App : public QObject, public StatusSink {
    Q_OBJECT
  public:
    explicit App(QMainWindow* appmaster, AppOptions options = {});
    ~App() override;

    QMainWindow* const appmaster;
    const std::shared_ptr<UiDialogs> dialogs;
    const WallClock clock;
    const MonotonicClock monotonic_clock;
    // The satellites' clock: `clock`, standing still while a replay is paused.
    PausableClock satellite_clock{clock};
    const std::shared_ptr<PortEnumerator> port_enumerator;
    const BridgeRuntimeFactory bridge_runtime;

    const Fonts fonts = Fonts::standard();
    WidgetState widget_state;
    DialogState dialog_state;
    FileHandler file_handler;
    Configuration configuration;
    GNSSStatus gnss_status;
    // The status record at every refresh since the connection began, for the charts.
    StatusHistory chart_history;
    // The connection to the receiver: reader thread, queues, commands, data log.
    ReceiverSession session;
    HandlerBridge handler_bridge;
    NMEAHandler nmea_handler;
    KLTRHandler kltr_handler;

    // Status bar fields.
    void set_status(const QString& message, const QString& color = OKCOL) override;
    void set_connection(const QString& message, const QString& color = OKCOL) override;
    void withdraw_status(const QString& message) override;

    // Handles one message from the reader: handlers, console rows, throttled refresh, data log.
    void on_message_received(const Bytes& raw_data, const MessagePtr& parsed_data);
    // A fresh status record, as on every connection.
    void reset_gnssstatus();
    // Redraws every visible frame from the status record and hands the console its rows.
    void refresh_widgets();
    // Takes every frame, shown or hidden, through its clearing steps.
    void clear_widgets();
    // The status record, the console rows and every display start afresh.
    void reset_displays();
    // The messages waiting for the console's next refresh.
    const ConsoleRows& console_rows() const { return _consoledata; }

    // Shows the main window at its first size: every canvas at its nominal size where the screen
    // has room for that, else maximised.
    void show_window();

    // Layout.
    void update_widgets();
    void widget_toggle(const QString& name);
    void widget_reset();
    QGridLayout* grid() const { return _grid; }

    // The scatter view's fixed reference while it is centred on it, for the charts.
    std::optional<MeanPosition> chart_reference() const;

    // Dialogs: each open at most once.
    void start_dialog(const QString& name);
    void stop_dialog(const QString& name);

  public slots:
    // File menu.
    void load_config();
    void save_config();
    // Asks for a recording and a GPX or RINEX name, then converts with a progress dialog whose
    // Cancel stops the export; the outcome goes to the status bar.
    void export_recording();
    const RecordingExporter& exporter() const { return _exporter; }
    // Refused while a firmware update runs: quitting then would leave the receiver in boot mode
    // with half-written flash.
    void on_exit();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The registry builds the frames into the fields that name them.
    friend class WidgetState;

    void _body();
    void _do_layout();
    // Passes the session's status on to the settings panel and the status bar.
    void _show_conn_status(ConnectionStatus status);
    // A replay moved to another place: the status record and the displays start afresh.
    void _on_replay_moved();
    // Empties the satellite tables of the status record and of both handlers.
    void _forget_satellites();
    // The frames' announcements that other parts of the window act on.
    void _connect_frames();
    // The warning about a window without widgets ends once one is shown.
    void _withdraw_no_widgets_warning();

    bool _nowidgets = true;
    QString _no_widgets_warning;  // as last shown
    DisplayRefresh _display_refresh;
    SilenceWatch _silence_watch;
    ConsoleRows _consoledata;

    // The window's parts; each frame carries its field's name as object name.
    MenuBar* menu = nullptr;
    BannerFrame* frm_banner = nullptr;
    SettingsFrame* frm_settings = nullptr;
    StatusFrame* frm_status = nullptr;
    SkyviewFrame* frm_satview = nullptr;
    GraphviewFrame* frm_graphview = nullptr;
    ScatterViewFrame* frm_scatterview = nullptr;
    ConsoleFrame* frm_console = nullptr;

    QGridLayout* _grid = nullptr;
    // The window's central widget holding the frames; deleted by the App (see ~App).
    QPointer<QWidget> _central;
    bool _exiting = false;
    RecordingExporter _exporter;
};

}  // namespace orbiscope
