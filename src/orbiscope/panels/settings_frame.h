// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings panel at the right of the window: a scrolling column with the serial port panel,
// the socket panel, the connection buttons, the receiver settings, the display and logging options
// and the device information. Every control writes its settings key the moment it changes.
#include <QSize>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

#include "orbiscope/acquisition/connection_settings.h"
#include "orbiscope/acquisition/connection_status.h"
#include "orbiscope/core/display_frame.h"
#include "orbiscope/core/fonts.h"
#include "orbiscope/firmware/bridge_runtime.h"

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;

namespace orbiscope {

class Configuration;
class FileHandler;
class FirmwareUpdateDialog;
class ListSpinBox;
class PortEnumerator;
class ReceiverSession;
class ReplayBar;
class SerialConfigFrame;
class SocketConfigFrame;
class StatusSink;
class UiDialogs;

class SettingsFrame : public DisplayFrame {
    Q_OBJECT
  public:
    // The scrolling column asks for MINWIDTH "W"s and MINHEIGHT lines of the medium font.
#if defined(Q_OS_LINUX)
    static constexpr int MINWIDTH = 28;
    static constexpr int MINHEIGHT = 28;
#elif defined(Q_OS_MACOS)
    static constexpr int MINWIDTH = 30;
    static constexpr int MINHEIGHT = 38;
#else
    static constexpr int MINWIDTH = 26;
    static constexpr int MINHEIGHT = 35;
#endif

    // Each control writes its key in `configuration`; the connection buttons, the receiver
    // commands and the logging switch ask `session`; outcomes go to `status`. Files are picked
    // through `files`, the log folder through `dialogs`, the ports offered come from `ports`, and
    // the firmware update drives the bridge of `bridge_runtime`.
    SettingsFrame(const Fonts& fonts, Configuration& configuration, ReceiverSession& session,
                  StatusSink& status, FileHandler& files, UiDialogs& dialogs,
                  const PortEnumerator& ports, BridgeRuntimeFactory bridge_runtime);

    // Reloads every control, the serial panel's too, from the store without writing back, then
    // recomputes protocol_n.
    void reset();
    // The serial panel's state: NoPorts while no serial port is found.
    ConnectionStatus serial_status() const;
    // Enables the controls that fit the connection status.
    void enable_controls(ConnectionStatus status);
    // Makes the scrolling container take in the column's new size.
    void fit_column();
    // The panel's current size once pending layout has settled.
    QSize get_size();
    QSize sizeHint() const override;

    // The data log could not be written: the switch shows logging off again and the folder is
    // forgotten.
    void logging_stopped();
    // The track could not be written: the switch goes off and its folder is forgotten.
    void track_stopped();
    // Receiver model, factory number, physical number and firmware version from the receiver.
    void show_device_information(const QStringList& fields);

  signals:
    // Clear: the status record and every display start afresh.
    void displays_reset();
    // A new unit or position format: the banner and the displays show it at once.
    void refresh_requested();
    // The replay was paused or resumed (see ReplayBar::paused_changed).
    void replay_paused(bool paused);

  public:
    const std::optional<QString>& infilepath() const {
        return _infilepath;
    }

    // Builds the firmware update dialog, which shows itself and lives on in the event loop.
    FirmwareUpdateDialog* open_firmware_update_dialog();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Reloads the panel's own controls from the store without writing back, then recomputes
    // protocol_n; the serial panel loads its own when it is built.
    void _load_controls();

    SerialConfigFrame* frm_serial = nullptr;
    SocketConfigFrame* frm_socket = nullptr;
    // The connection buttons: the serial port chosen in the serial panel, the socket of the
    // socket panel, or a recording picked in a file dialog.
    void _connect_serial();
    void _connect_socket();
    void _connect_file();
    // Names the connection in the status bar and asks the session to open it.
    void _open(const ConnectionSettings& settings, const QString& description);

    // Device information, as the receiver reported it.
    QLineEdit* _ent_receiver_model = nullptr;
    QLineEdit* _ent_factory_number = nullptr;
    QLineEdit* _ent_physical_number = nullptr;
    QLineEdit* _ent_firmware_version = nullptr;

    // Controls.
    QToolButton* _btn_connect = nullptr;
    QToolButton* _btn_connect_socket = nullptr;
    QToolButton* _btn_connect_file = nullptr;
    QToolButton* _btn_disconnect = nullptr;
    QToolButton* _btn_clear = nullptr;
    ReplayBar* _replay_bar = nullptr;
    QRadioButton* _rad_nmea = nullptr;
    QRadioButton* _rad_kltr = nullptr;
    QButtonGroup* _grp_rate = nullptr;  // ids are the rates in Hz
    QCheckBox* _chk_gps = nullptr;
    QCheckBox* _chk_gln = nullptr;
    QButtonGroup* _grp_raim = nullptr;  // ids 1 (on) and 0 (off)
    QPushButton* _btn_send_command = nullptr;
    ListSpinBox* _spn_conformat = nullptr;
    ListSpinBox* _spn_format = nullptr;
    ListSpinBox* _spn_units = nullptr;
    QCheckBox* _chk_scroll = nullptr;
    ListSpinBox* _spn_maxlines = nullptr;
    QCheckBox* _chk_unusedsat = nullptr;
    QCheckBox* _chk_datalog = nullptr;
    QCheckBox* _chk_track = nullptr;
    ListSpinBox* _spn_logformat = nullptr;
    QPushButton* _btn_read_device = nullptr;
    QPushButton* _btn_firmware_update = nullptr;
    QGridLayout* _device_buttons = nullptr;

    void _body();
    void _attach_events();
    // Empties the status record, the console rows and every display.
    void _on_protocol(bool kltr_clicked);
    void _on_constellation(bool gps_clicked);
    void _on_data_log();
    void _on_record_track();
    // The logging switch, the format box and the log file follow the loaded datalog_b.
    void _reset_data_log();
    // Writes every value to the store in key order, stopping at the first that does not convert.
    void _on_change();
    // Both flags as the radio buttons show them, and protocol_n from them.
    void _write_protocol();
    static void _select(QButtonGroup* group, int id);

    const Fonts& _fonts;
    Configuration& _configuration;
    ReceiverSession& _session;
    StatusSink& _status;
    FileHandler& _files;
    UiDialogs& _dialogs;
    const PortEnumerator& _ports;
    const BridgeRuntimeFactory _bridge_runtime;
    QScrollArea* _scroll_area = nullptr;
    QWidget* _column = nullptr;
    QWidget* _logo = nullptr;
    bool _watching = false;
    std::optional<QString> _infilepath;
    // The stored rate and RAIM state, kept even when no button stands for them.
    nlohmann::ordered_json _solutionrate;
    nlohmann::ordered_json _raimstate;
    QString _logpath;
    QString _trackpath;
};

}  // namespace orbiscope
