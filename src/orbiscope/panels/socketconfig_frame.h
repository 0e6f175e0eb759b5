// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The socket panel below the serial port panel: where a receiver behind a socket is (host, port,
// TCP or UDP over IPv4 or IPv6), and whether the received stream is shared with other programs
// (address, port, NMEA only), on a row that opens below. Every change is written to the settings
// store at once.
#include <QFrame>
#include <optional>

#include "orbiscope/acquisition/connection_status.h"
#include "orbiscope/core/fonts.h"
#include "orbiscope/protocol/socket_endpoint.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace orbiscope {

class Configuration;
class ListSpinBox;

class SocketConfigFrame : public QFrame {
    Q_OBJECT
  public:
    SocketConfigFrame(const Fonts& fonts, Configuration& configuration, QWidget* parent);

    // The receiver's end as the reader thread takes it; none while the host is empty or the port
    // is not one (`why` then says which).
    std::optional<SocketEndpoint> endpoint(QString& why) const;
    // The receiver's side is fixed while connected; sharing can change at any time.
    void set_conn_status(ConnectionStatus status);
    // Reloads every control from the store, writing nothing back.
    void reset();

  signals:
    // The sharing settings changed (switched, or an address or mode edited to its end).
    void sharing_changed();
    // The sharing row was shown or hidden.
    void resized();

  private:
    void _body();
    void _show_sharing(bool shown);
    // Writes the controls' values to the store; a port that is not a number is not written.
    void _on_change();

    Configuration& _configuration;
    QLineEdit* _ent_host = nullptr;
    QLineEdit* _ent_port = nullptr;
    ListSpinBox* _spn_protocol = nullptr;
    QCheckBox* _chk_share = nullptr;
    QLineEdit* _ent_share_host = nullptr;
    QLineEdit* _ent_share_port = nullptr;
    QCheckBox* _chk_nmea_only = nullptr;
    QLabel* _lbl_host = nullptr;
    QToolButton* _btn_toggle = nullptr;
    QWidget* _frm_share = nullptr;
    bool _watching = false;
};

}  // namespace orbiscope
