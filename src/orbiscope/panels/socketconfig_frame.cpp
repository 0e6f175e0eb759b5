// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/panels/socketconfig_frame.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/panels/setting_values.h"
#include "orbiscope/panels/tool_button_size.h"

namespace orbiscope {

namespace {

// Builds the socket panel's controls and keeps them in step with the settings store. The
// constructor lays everything out and then loads the stored values; from then on an edit runs
// through one handler that writes the whole panel back. A single flag, _watching, tells a user's
// edit from a value being loaded, and both the store handler and the sharing signal depend on it.
// When a connection is wanted, endpoint() reads the controls themselves rather than the store and
// checks them there.
constexpr int HOST_CHARS = 16;
constexpr int PORT_CHARS = 6;

QStringList protocol_names() {
    QStringList names;
    // Each name is passed with its length, so the table's entries need no terminating zero. The
    // box lists them in table order.
    for (const auto protocol : SOCKET_PROTOCOLS)
        names.append(QString::fromUtf8(protocol.data(), static_cast<qsizetype>(protocol.size())));
    return names;
}

}  // namespace

SocketConfigFrame::SocketConfigFrame(const Fonts& fonts, Configuration& configuration,
                                     QWidget* parent)
    : QFrame(parent), _configuration(configuration) {
    // The font comes first because _body() measures it to size the entries, and reset() comes last
    // because it fills the controls _body() makes.
    setFont(fonts.sm);
    _body();
    reset();
}

void SocketConfigFrame::_body() {
    const QFontMetrics metrics(font());
    // The width is only a minimum, in average characters of the panel's font, so the layout may
    // still widen an entry.
    const auto entry = [&](int chars, const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setMinimumWidth(metrics.averageCharWidth() * chars);
        edit->setObjectName(name);
        return edit;
    };
    _ent_host = entry(HOST_CHARS, "ent_sockclienthost");
    _ent_port = entry(PORT_CHARS, "ent_sockclientport");
    _spn_protocol = new ListSpinBox(protocol_names(), 8, this);
    _spn_protocol->setObjectName("spn_sockclientprotocol");
    _chk_share = new QCheckBox(strings::LBL_SHARE_STREAM, this);
    _chk_share->setObjectName("chk_sockserver");
    _chk_share->setToolTip(strings::TIP_SHARE_STREAM);
    _ent_share_host = entry(HOST_CHARS / 2, "ent_sockhost");
    _ent_share_port = entry(PORT_CHARS, "ent_sockport");
    _chk_nmea_only = new QCheckBox(strings::LBL_SHARE_NMEA_ONLY, this);
    _chk_nmea_only->setObjectName("chk_sockmode");
    _chk_nmea_only->setToolTip(strings::TIP_SHARE_NMEA_ONLY);
    // Digits only: a port field never holds what cannot be stored.
    for (QLineEdit* port : {_ent_port, _ent_share_port})
        port->setValidator(new QIntValidator(0, 65535, port));

    _btn_toggle = new QToolButton(this);
    _btn_toggle->setObjectName("btn_socket_toggle");
    _btn_toggle->setIconSize(QSize(TOOL_BUTTON_ICON, TOOL_BUTTON_ICON));
    _btn_toggle->setFixedSize(TOOL_BUTTON_WIDTH, TOOL_BUTTON_HEIGHT);
    _btn_toggle->setFocusPolicy(Qt::NoFocus);
    _frm_share = new QWidget(this);
    _frm_share->setObjectName("frm_share");
    // The list's type is spelled out because the pointers are of different classes. Once these
    // four belong to _frm_share, hiding that one widget hides the whole row.
    for (QWidget* w : std::initializer_list<QWidget*>{_chk_share, _ent_share_host, _ent_share_port,
                                                      _chk_nmea_only})
        w->setParent(_frm_share);

    // One row for the receiver's end; the sharing row opens below it, as the serial panel's
    // line parameters do.
    _lbl_host = new QLabel(strings::LBL_SOCKET_HOST, this);
    // Made without a parent: addLayout() below hands it to the column, which then owns it.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(_lbl_host, 0, 0, Qt::AlignLeft);
    grid->addWidget(_ent_host, 0, 1);
    grid->addWidget(_ent_port, 0, 2);
    grid->addWidget(_spn_protocol, 0, 3);
    grid->addWidget(_btn_toggle, 0, 4);
    // Spare width goes to the host entry; the port, protocol and button columns do not stretch.
    grid->setColumnStretch(1, 1);
    auto* share = new QHBoxLayout(_frm_share);
    share->setContentsMargins(0, 0, 0, 0);
    share->addWidget(_chk_share);
    share->addWidget(_ent_share_host, 1);
    share->addWidget(_ent_share_port);
    share->addWidget(_chk_nmea_only);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(grid);
    column->addWidget(_frm_share);
    _show_sharing(false);

    connect(_btn_toggle, &QToolButton::clicked, this, [this] {
        // isHidden() tells whether the row itself was hidden, even while the whole panel is not on
        // screen. The row starts hidden, so the first click opens it.
        _show_sharing(_frm_share->isHidden());
        emit resized();
    });
    // textChanged also fires for setText(), which is why _on_change() has to check _watching.
    connect(_ent_host, &QLineEdit::textChanged, this, &SocketConfigFrame::_on_change);
    connect(_ent_port, &QLineEdit::textChanged, this, &SocketConfigFrame::_on_change);
    connect(_spn_protocol, &ListSpinBox::current_text_changed, this,
            &SocketConfigFrame::_on_change);
    // The server starts again only once an address is complete, not at every keystroke.
    const auto sharing_edited = [this] {
        // Checked here as well as in _on_change(): the check boxes emit toggled during reset(),
        // and without this line loading the settings would announce a sharing change.
        if (!_watching) return;
        _on_change();
        emit sharing_changed();
    };
    connect(_chk_share, &QCheckBox::toggled, this, sharing_edited);
    connect(_chk_nmea_only, &QCheckBox::toggled, this, sharing_edited);
    connect(_ent_share_host, &QLineEdit::editingFinished, this, sharing_edited);
    connect(_ent_share_port, &QLineEdit::editingFinished, this, sharing_edited);
}

void SocketConfigFrame::_show_sharing(bool shown) {
    _frm_share->setVisible(shown);
    _btn_toggle->setIcon(QIcon(shown ? ICON_ADVANCED_HIDE : ICON_ADVANCED_SHOW));
    _btn_toggle->setToolTip(shown ? strings::TIP_SHARING_HIDE : strings::TIP_SHARING_SHOW);
}

void SocketConfigFrame::reset() {
    // _on_change() writes every control, so if it ran after the first setText() it would store the
    // old contents of the fields not yet loaded, and the lines below would read those back.
    _watching = false;
    const Configuration& cfg = _configuration;
    _ent_host->setText(control_text(cfg.get(setting::SOCKET_CLIENT_HOST)));
    _ent_port->setText(control_text(cfg.get(setting::SOCKET_CLIENT_PORT)));
    _spn_protocol->set_current_text(control_text(cfg.get(setting::SOCKET_CLIENT_PROTOCOL)));
    _chk_share->setChecked(cfg.flag(setting::SOCKET_SERVER));
    _ent_share_host->setText(control_text(cfg.get(setting::SOCKET_HOST)));
    _ent_share_port->setText(control_text(cfg.get(setting::SOCKET_PORT)));
    _chk_nmea_only->setChecked(cfg.flag(setting::SOCKET_MODE));
    _watching = true;
}

void SocketConfigFrame::_on_change() {
    if (!_watching) return;
    Configuration& cfg = _configuration;
    cfg.set(setting::SOCKET_CLIENT_HOST, _ent_host->text().toStdString());
    // While the field holds no number, as when it is emptied for retyping, the store keeps its
    // previous port.
    if (const auto port = whole_number(_ent_port->text()))
        cfg.set(setting::SOCKET_CLIENT_PORT, *port);
    cfg.set(setting::SOCKET_CLIENT_PROTOCOL, _spn_protocol->current_text().toStdString());
    cfg.set(setting::SOCKET_SERVER, _chk_share->isChecked() ? 1 : 0);
    cfg.set(setting::SOCKET_HOST, _ent_share_host->text().toStdString());
    if (const auto port = whole_number(_ent_share_port->text()))
        cfg.set(setting::SOCKET_PORT, *port);
    cfg.set(setting::SOCKET_MODE, _chk_nmea_only->isChecked() ? 1 : 0);
}

std::optional<SocketEndpoint> SocketConfigFrame::endpoint(QString& why) const {
    // A protocol text that is not recognised falls back to the first table entry, so the
    // dereferences below rely on that entry having an endpoint.
    auto endpoint = endpoint_for_protocol(_spn_protocol->current_text().toStdString());
    if (!endpoint) endpoint = endpoint_for_protocol(SOCKET_PROTOCOLS[0]);
    // Trimmed before the test, so a host of blanks alone counts as missing.
    endpoint->host = _ent_host->text().trimmed().toStdString();
    const auto port = whole_number(_ent_port->text());
    // The host is tested before the port, so when both are wrong `why` names the host. On success
    // `why` is left as it was.
    if (endpoint->host.empty()) {
        why = strings::SOCKET_HOST_MISSING;
        return std::nullopt;
    }
    // The validator lets an empty field through, so a missing number is ruled out before the port
    // is dereferenced.
    if (!port || !valid_port(*port)) {
        why = strings::SOCKET_PORT_INVALID;
        return std::nullopt;
    }
    endpoint->port = *port;
    return endpoint;
}

void SocketConfigFrame::set_conn_status(ConnectionStatus status) {
    // A replay's controls take the room in the column while a file is read.
    setVisible(status != ConnectionStatus::ConnectedFile);
    // Only these two states leave the receiver's side editable; any other status locks it. The
    // sharing controls are left out of the list below, so they stay usable.
    const bool free =
        status == ConnectionStatus::Disconnected || status == ConnectionStatus::NoPorts;
    for (QWidget* w :
         std::initializer_list<QWidget*>{_lbl_host, _ent_host, _ent_port, _spn_protocol})
        w->setEnabled(free);
}

}  // namespace orbiscope
