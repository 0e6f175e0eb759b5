// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port panel at the top of the settings panel: the list of serial ports with a likely
// receiver port preselected, the bit rate and, behind a toggle, the other line parameters. Every
// change is written to the settings store at once; the settings panel reads the choices through
// the read-only properties when it connects.
#include <QFrame>
#include <QStringList>
#include <optional>
#include <vector>

#include "orbiscope/acquisition/connection_settings.h"
#include "orbiscope/acquisition/connection_status.h"
#include "orbiscope/acquisition/port_enumerator.h"
#include "orbiscope/core/fonts.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QWidget;

namespace orbiscope {

class Configuration;
class ListSpinBox;

// Substrings of a port description that mark a likely receiver, tested in this order, any case.
inline const QStringList KNOWNGPS = {
    "CP210",    "FT230",      "FT232",       "garmin",   "gnss",        "gps",
    "magellan", "navstar",    "septentrio",  "sirf",     "trimble",     "u-blox",
    "ublox",    "USB Serial", "USB to UART", "USB UART", "USB_to_UART", "USER-DEFINED"};
inline const QStringList BPSRATES = {"9600",   "19200",  "38400",  "57600",   "115200",
                                     "230400", "460800", "921600", "1000000", "4800"};
inline const QStringList TIMEOUTS = {"0.1", "0.2", "1", "2", "5", "10", "20", "None", "0"};
// The names of the message modes; their codes are their positions (GET 0 .. SETPOLL 3).
inline const QStringList MSGMODES = {"GET", "SET", "POLL", "SETPOLL"};
inline const QString TIMEOUT_NONE = QStringLiteral("None");
// timeout_f holds numbers only: "None" (no read time-out) is stored as -1, and any negative
// value reads back as "None".
inline constexpr double TIMEOUT_NONE_STORED = -1.0;

// The value lists the panel offers; an empty message-mode list leaves out the message-mode box.
struct SerialConfigOptions {
    QStringList bpsrates = BPSRATES;
    QStringList databits = {"8", "5", "6", "7"};
    QStringList stopbits = {"1", "1.5", "2"};
    QStringList parities = {"None", "Even", "Odd", "Mark", "Space"};
    QStringList timeouts = TIMEOUTS;
    QStringList msgmodes = MSGMODES;
    QStringList preselect;
};

class SerialConfigFrame : public QFrame {
    Q_OBJECT
  public:
    // Offers the ports of `enumerator`; each control writes its key in `configuration`.
    SerialConfigFrame(const Fonts& fonts, Configuration& configuration,
                      const PortEnumerator& enumerator, QWidget* parent,
                      SerialConfigOptions options = {});

    // Read-only choices.
    ConnectionStatus status() const { return _status; }
    const QString& port() const { return _port; }
    const QString& port_desc() const { return _port_desc; }
    int bpsrate() const;
    int databits() const;
    double stopbits() const;
    char parity() const;
    int rtscts() const;
    int xonxoff() const;
    std::optional<double> timeout() const;  // none for "None"
    int msgmode() const;
    QString userport() const;
    int inactivity_timeout() const;
    // The line parameters as the reader thread takes them.
    SerialSettings serial_settings() const;

    // Stores the status and enables the controls only while disconnected.
    void set_conn_status(ConnectionStatus status);
    // Reloads every choice from the store and refreshes the port list, writing nothing back.
    void reset();
    // Lists the ports anew and chooses one; does nothing while connected.
    void refresh();

    // Whether the advanced part is shown.
    bool advanced_shown() const { return _show_advanced; }

  signals:
    // The panel's size changed (advanced part shown or hidden, window resized).
    void resized();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // The port list takes the wheel only once clicked into; otherwise the panel scrolls.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void _body();
    void _do_layout();
    void _attach_events();
    void _on_select_port();
    void _on_toggle_advanced();
    // Writes every choice to the store in key order, stopping at the first value that does not
    // convert.
    void _on_change();
    std::vector<PortRecord> _port_records() const;
    void _set_controls_enabled(bool enabled);

    Configuration& _configuration;
    const PortEnumerator& _enumerator;
    SerialConfigOptions _options;
    ConnectionStatus _status;
    bool _watching = false;
    bool _show_advanced = false;
    QString _port;
    QString _port_desc;

    std::vector<QLabel*> _labels;
    QListWidget* _lbx_port = nullptr;
    QLineEdit* _ent_userport = nullptr;
    ListSpinBox* _spn_bpsrate = nullptr;
    ListSpinBox* _spn_databits = nullptr;
    ListSpinBox* _spn_stopbits = nullptr;
    ListSpinBox* _spn_parity = nullptr;
    ListSpinBox* _spn_timeout = nullptr;
    ListSpinBox* _spn_msgmode = nullptr;
    ListSpinBox* _spn_inactivity = nullptr;
    QCheckBox* _chk_rtscts = nullptr;
    QCheckBox* _chk_xonxoff = nullptr;
    QToolButton* _btn_refresh = nullptr;
    QToolButton* _btn_toggle = nullptr;
    QWidget* _frm_advanced = nullptr;
};

}  // namespace orbiscope
