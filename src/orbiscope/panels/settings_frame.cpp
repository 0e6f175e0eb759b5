// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/panels/settings_frame.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>
#include <utility>

#include "orbiscope/core/configuration.h"
#include "orbiscope/core/file_handler.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/core/read_only_entry.h"
#include "orbiscope/core/receiver_session.h"
#include "orbiscope/core/shortcuts.h"
#include "orbiscope/core/status_sink.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/core/ui_dialogs.h"
#include "orbiscope/firmware/firmware_update_dialog.h"
#include "orbiscope/panels/replay_bar.h"
#include "orbiscope/panels/serialconfig_frame.h"
#include "orbiscope/panels/setting_values.h"
#include "orbiscope/panels/socketconfig_frame.h"
#include "orbiscope/protocol/kltr_commands.h"
#include "orbiscope/protocol/kltr_reader.h"
#include "orbiscope/protocol/message_format.h"
#include "orbiscope/protocol/nmea_constants.h"

namespace orbiscope {

namespace {

// Builds the scrolling settings column, fills it from the settings store, writes the user's
// changes back and starts connections on the receiver session. A change runs through _on_change
// into the store, while a connect button gathers settings from the sub-panels and hands them to
// _open. The connection's state comes back through enable_controls, which decides what can be
// clicked. _load_controls clears _watching while it sets the controls, so loading is not taken for
// a change. fit_column sizes the column and must run again whenever its contents or the room
// around it change.
constexpr int COLUMNS = 4;
// Rows closer than the style's spacing and a narrower edge above and below, so the whole column
// fits a 1280 x 800 window, also while a file is replayed.
constexpr int ROW_SPACING = 3;
constexpr int COLUMN_EDGE = 6;
constexpr int CONNECT_BUTTON_ICON = 24;
constexpr int BUTTON_PADDING = 2;
constexpr int SET_BUTTON_CHARS = 19;
constexpr int SET_BUTTON_INDENT = 117;
constexpr int READ_BUTTON_CHARS = 28;
constexpr int FIRMWARE_BUTTON_CHARS = 29;
constexpr QSize LOGO_SIZE{200, 81};
constexpr int LOGO_LEFT = 170;
constexpr int LOGO_ABOVE = 95;
constexpr int LOGO_BELOW = 15;
const QStringList MAXLINES = {"200", "500", "1000", "2000", "100"};

// The length is passed along with the pointer, so the conversion does not depend on a terminating
// zero after each name.
QStringList format_names() {
    QStringList names;
    for (const auto format : message_format::FORMATS)
        names << QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size()));
    return names;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Estimates a button width from its text length: the average character width times the count, plus
// two font heights for the edges. With 7 pixels per character and a height of 15, 19 characters
// give 133 + 30 = 163 pixels.
int char_width(const QWidget* widget, int chars) {
    return widget->fontMetrics().averageCharWidth() * chars + 2 * widget->fontMetrics().height();
}

}  // namespace

// The controls are built, connected, loaded and only then measured, because each step uses what
// the one before has made. Sharing the stream comes last, when the stored choices are in place.
SettingsFrame::SettingsFrame(const Fonts& fonts, Configuration& configuration,
                             ReceiverSession& session, StatusSink& status, FileHandler& files,
                             UiDialogs& dialogs, const PortEnumerator& ports,
                             BridgeRuntimeFactory bridge_runtime)
    : _fonts(fonts),
      _configuration(configuration),
      _session(session),
      _status(status),
      _files(files),
      _dialogs(dialogs),
      _ports(ports),
      _bridge_runtime(std::move(bridge_runtime)) {
    setFont(_fonts.sm);
    _body();
    _attach_events();
    _load_controls();
    fit_column();
    _session.share_stream();
}

// The column is filled from top to bottom with row as the running grid row. Where several widgets
// share a row, only the last one added advances it, so a widget added to such a row must go before
// that one.
void SettingsFrame::_body() {
    _scroll_area = new QScrollArea(this);
    // A scroll bar shows only when the column does not fit: every control is in sight at once
    // on a usual screen.
    _scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll_area->setFrameShape(QFrame::NoFrame);
    _scroll_area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The scroll area follows the column's size, set by fit_column.
    _scroll_area->setWidgetResizable(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(lineWidth(), lineWidth(), lineWidth(), lineWidth());
    outer->addWidget(_scroll_area);

    // Created without a parent; the scroll area takes ownership when setWidget is called at the
    // end.
    _column = new QWidget;
    auto* grid = new QGridLayout(_column);
    grid->setVerticalSpacing(ROW_SPACING);
    const QMargins edges = grid->contentsMargins();
    grid->setContentsMargins(edges.left(), COLUMN_EDGE, edges.right(), COLUMN_EDGE);
    // With its two spacings apart the grid hands its rows' layouts no spacing of their own; they
    // are given the style's.
    const int gap = grid->horizontalSpacing();
    for (int col = 0; col < COLUMNS; ++col) grid->setColumnStretch(col, 1);
    int row = 0;

    // Only the preselection differs from the defaults, so ports whose description looks like a
    // receiver's are chosen first.
    frm_serial = new SerialConfigFrame(_fonts, _configuration, _ports, _column,
                                       SerialConfigOptions{.preselect = KNOWNGPS});
    grid->addWidget(frm_serial, row++, 0, 1, COLUMNS);
    frm_socket = new SocketConfigFrame(_fonts, _configuration, _column);
    frm_socket->setObjectName("frm_socket");
    grid->addWidget(frm_socket, row++, 0, 1, COLUMNS);
    grid->addWidget(separator(_column), row++, 0, 1, COLUMNS);

    // Connection buttons: icon above text.
    const auto connect_button = [this](const QString& text, const QString& icon) {
        auto* btn = new QToolButton(_column);
        btn->setText(text);
        btn->setIcon(QIcon(icon));
        btn->setIconSize(QSize(CONNECT_BUTTON_ICON, CONNECT_BUTTON_ICON));
        btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return btn;
    };
    _btn_connect = connect_button(strings::BTN_USBUART, ICON_USBUART);
    _btn_connect_socket = connect_button(strings::BTN_SOCKET, ICON_SOCKET_BUTTON);
    _btn_connect_file = connect_button(strings::BTN_FILE, ICON_FILE);
    // Built here, so Tab goes from FILE to the replay speed and then on to STOP, as the row reads.
    _replay_bar = new ReplayBar(_configuration, _session, _column);
    connect(_replay_bar, &ReplayBar::paused_changed, this, &SettingsFrame::replay_paused);
    _btn_disconnect = connect_button(strings::BTN_STOP, ICON_STOP);
    _btn_clear = connect_button(strings::BTN_CLEAR, ICON_CLEAR);
    with_shortcut(*_btn_connect, strings::TIP_CONNECT, KEY_CONNECT);
    _btn_connect_socket->setToolTip(strings::TIP_SOCKET);
    with_shortcut(*_btn_connect_file, strings::TIP_FILE, KEY_FILE);
    with_shortcut(*_btn_disconnect, strings::TIP_STOP, KEY_STOP);
    with_shortcut(*_btn_clear, strings::TIP_CLEAR, KEY_CLEAR);
    // There is nothing to stop yet; enable_controls switches this button once a status arrives.
    _btn_disconnect->setEnabled(false);
    // The three ways to connect, then the two that end and clear, as one row across the column.
    // The replay speed follows the FILE button, so it can be chosen before the replay starts.
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    for (QWidget* control : std::initializer_list<QWidget*>{
             _btn_connect, _btn_connect_socket, _btn_connect_file, _replay_bar->speed_control(),
             _btn_disconnect, _btn_clear}) {
        auto* cell = new QHBoxLayout;
        cell->setContentsMargins(BUTTON_PADDING, BUTTON_PADDING, BUTTON_PADDING, BUTTON_PADDING);
        // Without an alignment a button fills its cell. The speed box keeps its own height and is
        // centred beside them.
        cell->addWidget(
            control, 0,
            control == _replay_bar->speed_control() ? Qt::AlignVCenter : Qt::Alignment());
        // The stretch of 1 shares the spare width equally among the five buttons, while the speed
        // box takes no more than it needs.
        buttons->addLayout(cell, control == _replay_bar->speed_control() ? 0 : 1);
    }
    grid->addLayout(buttons, row++, 0, 1, COLUMNS);
    int col = 0;
    grid->addWidget(_replay_bar, row++, 0, 1, COLUMNS);
    grid->addWidget(separator(_column), row++, 0, 1, COLUMNS);

    // Receiver settings: four rows of a label and its choices.
    auto* receiver = new QGridLayout;
    receiver->setHorizontalSpacing(gap);
    receiver->setVerticalSpacing(ROW_SPACING);
    receiver->addWidget(new QLabel(strings::LBLPROTDISP, _column), 0, 0);
    _rad_nmea = new QRadioButton(strings::LBL_NMEA, _column);
    _rad_kltr = new QRadioButton(strings::LBL_KLTR, _column);
    // Two flags of their own: a settings file may set both.
    _rad_nmea->setAutoExclusive(false);
    _rad_kltr->setAutoExclusive(false);
    receiver->addWidget(_rad_nmea, 0, 1);
    receiver->addWidget(_rad_kltr, 0, 2);
    receiver->addWidget(new QLabel(strings::LBL_SOLUTION_RATE, _column), 1, 0);
    // The rate and RAIM buttons have the same parent, and Qt would treat them all as one exclusive
    // set. The two groups keep the choices apart, so picking a rate does not clear the RAIM state.
    _grp_rate = new QButtonGroup(this);
    col = 1;
    for (int rate : SOLUTION_RATES_HZ) {
        auto* btn = new QRadioButton(strings::LBL_RATE_HZ.arg(rate), _column);
        // The rate itself is the button's id. A click therefore delivers the value to store, and
        // _select finds the button from the stored value without a table.
        _grp_rate->addButton(btn, rate);
        receiver->addWidget(btn, 1, col++);
    }
    receiver->addWidget(new QLabel(strings::LBL_CONSTELLATION, _column), 2, 0);
    _chk_gps = new QCheckBox(strings::LBL_GPS, _column);
    _chk_gln = new QCheckBox(strings::LBL_GLONASS, _column);
    receiver->addWidget(_chk_gps, 2, 1);
    receiver->addWidget(_chk_gln, 2, 2);
    receiver->addWidget(new QLabel(strings::LBL_RAIM_STATE, _column), 3, 0);
    _grp_raim = new QButtonGroup(this);
    auto* raim_on = new QRadioButton(strings::LBL_RAIM_ON, _column);
    auto* raim_off = new QRadioButton(strings::LBL_RAIM_OFF, _column);
    // The ids are the stored values of the state, 1 for on and 0 for off.
    _grp_raim->addButton(raim_on, 1);
    _grp_raim->addButton(raim_off, 0);
    receiver->addWidget(raim_on, 3, 1);
    receiver->addWidget(raim_off, 3, 2);
    grid->addLayout(receiver, row++, 0, 1, COLUMNS);

    _btn_send_command = new QPushButton(strings::BTN_SET, _column);
    _btn_send_command->setFixedWidth(char_width(_btn_send_command, SET_BUTTON_CHARS));
    // Stays off until enable_controls reports a connection that can take commands.
    _btn_send_command->setEnabled(false);
    with_shortcut(*_btn_send_command, strings::TIP_SET, KEY_SET);
    auto* set_row = new QHBoxLayout;
    set_row->setSpacing(gap);
    set_row->addSpacing(SET_BUTTON_INDENT);
    set_row->addWidget(_btn_send_command);
    set_row->addStretch();
    grid->addLayout(set_row, row++, 0, 1, COLUMNS);
    grid->addWidget(separator(_column), row++, 0, 1, COLUMNS);

    // Display and logging options.
    const QStringList formats = format_names();
    _spn_conformat = new ListSpinBox(formats, 10, _column);
    _spn_format = new ListSpinBox(strings::POSITION_FORMATS, 6, _column);
    _spn_units = new ListSpinBox(strings::UNIT_NAMES, 13, _column);
    _chk_scroll = new QCheckBox(strings::LBL_AUTOSCROLL, _column);
    _spn_maxlines = new ListSpinBox(MAXLINES, 6, _column);
    _chk_unusedsat = new QCheckBox(strings::LBLSHOWUNUSED, _column);
    _chk_datalog = new QCheckBox(strings::LBLDATALOG, _column);
    _chk_track = new QCheckBox(strings::LBLRECORDTRACK, _column);
    _spn_logformat = new ListSpinBox(formats, 20, _column);
    grid->addWidget(new QLabel(strings::LBLDATADISP, _column), row, 0);
    grid->addWidget(_spn_conformat, row++, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(new QLabel(strings::LBLDEGFORMAT, _column), row, 0);
    grid->addWidget(_spn_format, row, 1, Qt::AlignLeft);
    grid->addWidget(_spn_units, row++, 2, 1, 2, Qt::AlignLeft);
    grid->addWidget(_chk_scroll, row, 0);
    grid->addWidget(_spn_maxlines, row++, 1, Qt::AlignLeft);
    grid->addWidget(_chk_unusedsat, row++, 0, 1, 2);
    grid->addWidget(_chk_datalog, row, 0);
    grid->addWidget(_spn_logformat, row, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(_chk_track, row++, 3, Qt::AlignLeft);
    grid->addWidget(separator(_column), row++, 0, 1, COLUMNS);

    // Device information: read-only entries stretching to the right edge.
    const auto device_entry = [&](const QString& label) {
        auto* entry = new QLineEdit(_column);
        entry->setReadOnly(true);
        grid->addWidget(new QLabel(label, _column), row, 0);
        grid->addWidget(entry, row++, 1, 1, COLUMNS - 1);
        return entry;
    };
    _ent_receiver_model = device_entry(strings::LBL_RECEIVER_MODEL);
    _ent_factory_number = device_entry(strings::LBL_FACTORY_NUMBER);
    _ent_physical_number = device_entry(strings::LBL_PHYSICAL_NUMBER);
    _ent_firmware_version = device_entry(strings::LBL_FIRMWARE_VERSION);

    _btn_read_device = new QPushButton(strings::BTN_READ_DEVICE, _column);
    _btn_read_device->setFixedWidth(char_width(_btn_read_device, READ_BUTTON_CHARS));
    _btn_read_device->setEnabled(false);
    with_shortcut(*_btn_read_device, strings::TIP_READ_DEVICE, KEY_READ_DEVICE);
    _device_buttons = new QGridLayout;
    _device_buttons->setSpacing(gap);
    _device_buttons->addWidget(_btn_read_device, 0, 0, Qt::AlignLeft);
    _btn_firmware_update = new QPushButton(strings::BTN_FIRMWARE_UPDATE, _column);
    _btn_firmware_update->setFixedWidth(char_width(_btn_firmware_update, FIRMWARE_BUTTON_CHARS));
    _device_buttons->addWidget(_btn_firmware_update, 0, 1, Qt::AlignLeft);
    _device_buttons->setColumnStretch(1, 1);
    grid->addLayout(_device_buttons, row++, 0, 1, COLUMNS);

    // The picture and the space around it sit in one widget, so fit_column can hide or measure
    // both together.
    _logo = new QWidget(_column);
    auto* logo = new QLabel(_logo);
    logo->setPixmap(
        QPixmap(IMG_LOGO).scaled(LOGO_SIZE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    logo->setFixedSize(LOGO_SIZE);
    auto* logo_row = new QHBoxLayout(_logo);
    logo_row->setContentsMargins(LOGO_LEFT, LOGO_ABOVE, 0, LOGO_BELOW);
    logo_row->addWidget(logo);
    logo_row->addStretch();
    grid->addWidget(_logo, row++, 0, 1, COLUMNS);

    // The layout is complete at this point, as QScrollArea expects before it is given a widget.
    // The area does not resize the column itself, so the column needs a size of its own, given by
    // adjustSize and later by fit_column.
    _scroll_area->setWidget(_column);
    _column->adjustSize();

    // The names by which the controls are found from outside the panel.
    const std::pair<QObject*, const char*> names[] = {
        {_btn_connect, "btn_connect"},
        {_btn_connect_socket, "btn_connect_socket"},
        {_btn_connect_file, "btn_connect_file"},
        {_btn_disconnect, "btn_disconnect"},
        {_btn_clear, "btn_clear"},
        {_replay_bar, "replay_bar"},
        {_rad_nmea, "rad_nmea"},
        {_rad_kltr, "rad_kltr"},
        {_grp_rate, "grp_rate"},
        {_chk_gps, "chk_gps"},
        {_chk_gln, "chk_gln"},
        {_grp_raim, "grp_raim"},
        {_btn_send_command, "btn_send_command"},
        {_spn_conformat, "spn_conformat"},
        {_spn_format, "spn_format"},
        {_spn_units, "spn_units"},
        {_chk_scroll, "chk_scroll"},
        {_spn_maxlines, "spn_maxlines"},
        {_chk_unusedsat, "chk_unusedsat"},
        {_chk_datalog, "chk_datalog"},
        {_chk_track, "chk_track"},
        {_spn_logformat, "spn_logformat"},
        {_ent_receiver_model, "ent_receiver_model"},
        {_ent_factory_number, "ent_factory_number"},
        {_ent_physical_number, "ent_physical_number"},
        {_ent_firmware_version, "ent_firmware_version"},
        {_btn_read_device, "btn_read_device"},
        {_btn_firmware_update, "btn_firmware_update"},
        {frm_serial, "frm_serial"}};
    // The table holds QObject pointers because the two button groups are not widgets but are named
    // in the same way.
    for (const auto& [control, name] : names) control->setObjectName(name);
}

// Most buttons are connected by clicked, which setChecked does not send, so loading or correcting
// a control does not run their handlers. The toggled and current_text_changed connections do fire
// when the program sets a value; for those _watching makes the difference.
void SettingsFrame::_attach_events() {
    connect(frm_serial, &SerialConfigFrame::resized, this, &SettingsFrame::fit_column);
    connect(frm_socket, &SocketConfigFrame::resized, this, &SettingsFrame::fit_column);
    connect(_btn_connect, &QToolButton::clicked, this, &SettingsFrame::_connect_serial);
    connect(_btn_connect_socket, &QToolButton::clicked, this, &SettingsFrame::_connect_socket);
    connect(_btn_connect_file, &QToolButton::clicked, this, &SettingsFrame::_connect_file);
    connect(frm_socket, &SocketConfigFrame::sharing_changed, &_session,
            &ReceiverSession::share_stream);
    connect(_btn_disconnect, &QToolButton::clicked, &_session, &ReceiverSession::close);
    connect(_btn_clear, &QToolButton::clicked, this, &SettingsFrame::displays_reset);
    connect(_rad_nmea, &QRadioButton::clicked, this, [this] { _on_protocol(false); });
    connect(_rad_kltr, &QRadioButton::clicked, this, [this] { _on_protocol(true); });
    connect(_chk_gps, &QCheckBox::clicked, this, [this] { _on_constellation(true); });
    connect(_chk_gln, &QCheckBox::clicked, this, [this] { _on_constellation(false); });
    connect(_chk_datalog, &QCheckBox::clicked, this, &SettingsFrame::_on_data_log);
    connect(_chk_track, &QCheckBox::clicked, this, &SettingsFrame::_on_record_track);
    connect(_btn_send_command, &QPushButton::clicked, this, [this] { _session.set_all(); });
    connect(_btn_read_device, &QPushButton::clicked, this, [this] { _session.poll_version(); });
    connect(_btn_firmware_update, &QPushButton::clicked, this,
            &SettingsFrame::open_firmware_update_dialog);
    // The clicked id replaces the value loaded from the store, which may have been one that no
    // button stands for.
    connect(_grp_rate, &QButtonGroup::idClicked, this, [this](int rate) {
        _solutionrate = rate;
        _on_change();
    });
    connect(_grp_raim, &QButtonGroup::idClicked, this, [this](int state) {
        _raimstate = state;
        _on_change();
    });
    for (QCheckBox* check : {_chk_scroll, _chk_unusedsat})
        connect(check, &QCheckBox::toggled, this, &SettingsFrame::_on_change);
    for (ListSpinBox* box :
         {_spn_conformat, _spn_format, _spn_units, _spn_maxlines, _spn_logformat})
        connect(box, &ListSpinBox::current_text_changed, this, &SettingsFrame::_on_change);
    // The banner and the displays show a new unit or position format at once, with or without data.
    for (ListSpinBox* box : {_spn_format, _spn_units})
        connect(box, &ListSpinBox::current_text_changed, this, [this] {
            // Qt runs slots in the order they were connected. _on_change was connected to these
            // boxes first, so the store already holds the new unit or format when the displays are
            // asked to refresh. Nothing is sent while the controls are being loaded.
            if (_watching) emit refresh_requested();
        });
}

// Each part reloads its own controls. The stream is shared again at the end, after the socket
// panel has reloaded its settings.
void SettingsFrame::reset() {
    _load_controls();
    _replay_bar->reset();
    frm_serial->reset();
    frm_socket->reset();
    _session.share_stream();
}

// Sets every control from the store with _watching off; otherwise the first one set would cause
// the old contents of the others to be written. Two values are corrected on the way: a log or
// track switch that is on without a folder is turned off in the store too.
void SettingsFrame::_load_controls() {
    _watching = false;
    const Configuration& cfg = _configuration;
    _rad_nmea->setChecked(cfg.flag(setting::NMEA_OUTPUT));
    _rad_kltr->setChecked(cfg.flag(setting::KLTR_OUTPUT));
    _solutionrate = cfg.get(setting::SOLUTION_RATE);
    // A rate that is not a number becomes -1, which is the id of no button, so none is selected.
    // _solutionrate keeps the stored value itself until a button is clicked.
    _select(_grp_rate, as_int(_solutionrate).value_or(-1));
    _chk_gps->setChecked(cfg.flag(setting::USE_GPS));
    _chk_gln->setChecked(cfg.flag(setting::USE_GLONASS));
    _raimstate = cfg.get(setting::RAIM_STATE);
    _select(_grp_raim, is_truthy(_raimstate) ? 1 : 0);
    _spn_format->set_current_text(control_text(cfg.get(setting::DEGREES_FORMAT)));
    _spn_units->set_current_text(control_text(cfg.get(setting::UNITS)));
    _chk_scroll->setChecked(cfg.flag(setting::AUTOSCROLL));
    _spn_maxlines->set_current_text(control_text(cfg.get(setting::MAX_LINES)));
    _spn_conformat->set_current_text(control_text(cfg.get(setting::CONSOLE_FORMAT)));
    _chk_unusedsat->setChecked(cfg.flag(setting::UNUSED_SATELLITES));
    _spn_logformat->set_current_text(control_text(cfg.get(setting::LOG_FORMAT)));
    _logpath = control_text(cfg.get(setting::LOG_PATH));
    // Must follow the line that loads _logpath, since the folder decides whether logging can be
    // on.
    _reset_data_log();
    _trackpath = control_text(cfg.get(setting::TRACK_PATH));
    // Recording needs a folder; without one the stored switch is turned off.
    const bool recording = cfg.flag(setting::RECORD_TRACK) && !_trackpath.isEmpty();
    if (!recording) _configuration.set(setting::RECORD_TRACK, 0);
    _chk_track->setChecked(recording);
    _watching = true;
    // Written on every load, so the stored mask agrees with the two flags even if nothing is
    // changed afterwards. It is the sum of the chosen protocols: both flags give both values, none
    // gives 0.
    _configuration.set(setting::PROTOCOL, (_rad_nmea->isChecked() ? nmea::NMEA_PROTOCOL : 0) +
                                              (_rad_kltr->isChecked() ? KLTR_PROTOCOL : 0));
}

// The serial panel holds this status and can change it by itself, for example to NoPorts after a
// refresh.
ConnectionStatus SettingsFrame::serial_status() const {
    return frm_serial->status();
}

// Brings the stored switch, the check box, the format box and the session in line with each other.
// If the switch is 1 and the folder is empty, 0 is stored and the box is cleared. The session
// comes last, so it restarts from the corrected settings.
void SettingsFrame::_reset_data_log() {
    const bool stored_on = _configuration.flag(setting::DATA_LOG);
    // Logging needs a folder; without one the stored switch is turned off.
    const bool logging = stored_on && !_logpath.isEmpty();
    if (stored_on && !logging) _configuration.set(setting::DATA_LOG, 0);
    _chk_datalog->setChecked(logging);
    // The format of a log cannot change while it is written.
    _spn_logformat->setEnabled(!logging);
    _session.restart_logging();
}

void SettingsFrame::_select(QButtonGroup* group, int id) {
    // An exclusive group cannot clear its last choice, so a stored value that none of the
    // buttons stands for is shown with none selected this way.
    group->setExclusive(false);
    // Every button is set, not just the matching one, so an earlier choice is cleared when no id
    // matches.
    for (QAbstractButton* btn : group->buttons()) btn->setChecked(group->id(btn) == id);
    group->setExclusive(true);
}

// The one place where a connection status is turned into what can be clicked. Both connection
// panels get the status first and handle their own controls.
void SettingsFrame::enable_controls(ConnectionStatus status) {
    frm_serial->set_conn_status(status);
    frm_socket->set_conn_status(status);
    const bool free =
        status == ConnectionStatus::Disconnected || status == ConnectionStatus::NoPorts;
    // A serial connection needs a port, so NoPorts rules it out. The socket and file buttons below
    // stay available then, as they can do without one.
    _btn_connect->setEnabled(status == ConnectionStatus::Disconnected);
    _btn_connect_socket->setEnabled(free);
    _btn_connect_file->setEnabled(free);
    _btn_disconnect->setEnabled(status != ConnectionStatus::Disconnected);
    // Receiver commands need a receiver: a replayed file has none to take them.
    const bool receiver =
        status != ConnectionStatus::Disconnected && status != ConnectionStatus::ConnectedFile;
    _btn_send_command->setEnabled(receiver);
    _btn_read_device->setEnabled(receiver);
    _replay_bar->set_conn_status(status);
    // The replay bar appears or disappears with the status, which changes the height of the column
    // and may leave room for the logo or take it away.
    fit_column();
}

void SettingsFrame::_connect_serial() {
    // A refresh inside the serial panel can find that the ports are gone without this button being
    // told, so the status is asked again at the click.
    if (frm_serial->status() == ConnectionStatus::NoPorts) return;
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::Serial;
    settings.serial_settings = frm_serial->serial_settings();
    settings.inactivity_timeout = frm_serial->inactivity_timeout();
    // One substitution: a port name or description may itself hold "%1".
    _open(settings, strings::CONNECTION_SERIAL.arg(frm_serial->port(), frm_serial->port_desc(),
                                                   QString::number(frm_serial->bpsrate())));
}

// An endpoint that cannot be used gives no value and a reason in why. The reason is shown and the
// attempt ends before the session or the connection text is touched.
void SettingsFrame::_connect_socket() {
    QString why;
    const auto endpoint = frm_socket->endpoint(why);
    if (!endpoint) {
        _status.set_status(why, ERRCOL);
        return;
    }
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::Socket;
    settings.socket_endpoint = *endpoint;
    settings.open_stream = open_socket_stream;
    // The box for this time-out is in the serial panel, but its value applies to socket and file
    // connections as well.
    settings.inactivity_timeout = frm_serial->inactivity_timeout();
    _open(settings, strings::CONNECTION_SOCKET.arg(QString::fromUtf8(protocol_of(*endpoint).data()),
                                                   QString::fromStdString(endpoint->name())));
}

void SettingsFrame::_connect_file() {
    const auto path =
        _files.open_file(strings::DATALOG_MODE, {{strings::FILTER_DATALOG, QStringLiteral("*.log")},
                                                 {strings::FILTER_UCENTER, QStringLiteral("*.ubx")},
                                                 {strings::FILTER_ALL, QStringLiteral("*.*")}});
    // Cancelling the chooser leaves the last file and the session as they were.
    if (!path) return;
    _infilepath = *path;
    ConnectionSettings settings;
    settings.conntype = ConnectionKind::File;
    settings.in_filepath = *path;
    settings.inactivity_timeout = frm_serial->inactivity_timeout();
    // The speed is read when the replay starts; 0 stands for replaying as fast as possible.
    settings.replay_speed = _replay_bar->speed();
    _open(settings, *path);
}

// The description is shown and the old status text cleared before the session opens, so a message
// set during the opening is not wiped out afterwards.
void SettingsFrame::_open(const ConnectionSettings& settings, const QString& description) {
    _status.set_connection(description, OKCOL);
    _status.set_status(QString(), OKCOL);
    _session.open(settings);
}

void SettingsFrame::_on_protocol(bool kltr_clicked) {
    // A radio button selects its own flag; the other follows as its complement.
    _rad_kltr->setChecked(kltr_clicked);
    // Both buttons are set because auto-exclusion is off: clicking the one already chosen switches
    // it off, and this puts it back on. setChecked sends no clicked signal, so the handler is not
    // entered again.
    _rad_nmea->setChecked(!kltr_clicked);
    _on_change();
}

// Switching off the last constellation switches the other one on. With only GPS chosen, clearing
// it selects GLONASS, and the store receives that pair.
void SettingsFrame::_on_constellation(bool gps_clicked) {
    // At least one constellation stays chosen.
    if (!_chk_gps->isChecked() && !_chk_gln->isChecked())
        (gps_clicked ? _chk_gln : _chk_gps)->setChecked(true);
    _on_change();
}

// Runs on a click, after the box has already changed. Switching off stores the choice, stops the
// log and frees the format box. Switching on needs a folder first, then stores the choice and
// starts the log, and a failed start takes everything back through logging_stopped.
void SettingsFrame::_on_data_log() {
    if (!_chk_datalog->isChecked()) {
        _on_change();
        _session.stop_logging();
        _status.set_status(strings::DATALOG_DISABLED, OKCOL);
        _spn_logformat->setEnabled(true);
        return;
    }
    // datalog_b stays off until a folder is known: the directory chooser runs an event loop of
    // its own, in which messages keep arriving and would otherwise be logged somewhere else.
    if (_logpath.isEmpty())
        _logpath = _dialogs.choose_directory(window(), strings::SELECT_DIRECTORY, QDir::homePath())
                       .value_or(QString());
    if (_logpath.isEmpty()) {
        _chk_datalog->setChecked(false);
        _on_change();  // writes datalog_b 0 and the empty logpath_s
        return;
    }
    // Stores the switch and the folder before the log is started. If the start fails,
    // logging_stopped below writes both back to off and empty.
    _on_change();
    // A folder that cannot take the log (gone, read-only) leaves logging off with the reason.
    const QString error = _session.start_logging(_logpath);
    if (!error.isEmpty()) {
        _status.set_status(strings::DATALOG_FAILED.arg(error), ERRCOL);
        logging_stopped();
        return;
    }
    _status.set_status(strings::DATALOG_ENABLED.arg(_logpath), OKCOL);
    // Locked only after a successful start, so a failed one leaves the format open to change.
    _spn_logformat->setEnabled(false);
}

void SettingsFrame::logging_stopped() {
    {
        const QSignalBlocker quiet(_chk_datalog);
        _chk_datalog->setChecked(false);
    }
    // Written straight to the store, not through _on_change, which would rewrite the other
    // settings and could stop at an unreadable number before reaching this key.
    _configuration.set(setting::DATA_LOG, 0);
    // The folder that failed is forgotten, so switching logging on again asks for one.
    _logpath.clear();
    _configuration.set(setting::LOG_PATH, "");
    _spn_logformat->setEnabled(true);
}

// Works like _on_data_log, except that choosing to record does not always start a track at once.
void SettingsFrame::_on_record_track() {
    if (!_chk_track->isChecked()) {
        // The switch is stored as off before the session ends the track.
        _on_change();
        _session.stop_track();
        _status.set_status(strings::TRACK_DISABLED, OKCOL);
        return;
    }
    // The folder is chosen the way the log's is; the track starts with the next connection, or
    // at once while one is open.
    if (_trackpath.isEmpty())
        _trackpath =
            _dialogs.choose_directory(window(), strings::SELECT_DIRECTORY, QDir::homePath())
                .value_or(QString());
    if (_trackpath.isEmpty()) {
        _chk_track->setChecked(false);
        // Stores the switch as off and the folder as empty, so the store matches the cleared box.
        _on_change();
        return;
    }
    _on_change();
    // While disconnected only the switch and the folder are stored, and the message below still
    // confirms the choice. A start that fails undoes both and ends with the error text instead.
    if (_session.status() != ConnectionStatus::Disconnected) {
        const QString error = _session.start_track(_trackpath);
        if (!error.isEmpty()) {
            _status.set_status(strings::TRACK_FAILED.arg(error), ERRCOL);
            track_stopped();
            return;
        }
    }
    _status.set_status(strings::TRACK_ENABLED.arg(_trackpath), OKCOL);
}

// The counterpart of logging_stopped: the box and the stored switch go off and the folder is
// forgotten, so the next attempt asks for one.
void SettingsFrame::track_stopped() {
    {
        const QSignalBlocker quiet(_chk_track);
        _chk_track->setChecked(false);
    }
    _configuration.set(setting::RECORD_TRACK, 0);
    _trackpath.clear();
    _configuration.set(setting::TRACK_PATH, "");
}

// The panel keeps no pointer to the dialog, so each call creates another one and the result is the
// caller's only handle to it.
FirmwareUpdateDialog* SettingsFrame::open_firmware_update_dialog() {
    return new FirmwareUpdateDialog(window(), _dialogs, _bridge_runtime);
}

// The fields must come in the order of the entries: model, factory number, physical number,
// firmware version. QStringList::value gives an empty text past the end, so a list of two clears
// the last two entries, and an empty list clears all four.
void SettingsFrame::show_device_information(const QStringList& fields) {
    const std::array entries = {_ent_receiver_model, _ent_factory_number, _ent_physical_number,
                                _ent_firmware_version};
    for (std::size_t i = 0; i < entries.size(); ++i)
        update_entry_text(*entries[i], fields.value(static_cast<qsizetype>(i)));
}

void SettingsFrame::_write_protocol() {
    // Writing the NMEA flag sets the KLTR flag to its complement, so after any change exactly
    // one protocol is chosen (NMEA when both were set, and no protocol button was clicked).
    const bool nmea = _rad_nmea->isChecked();
    // With both buttons on, NMEA wins; with both off, KLTR is switched on. setChecked sends no
    // clicked signal, so _on_protocol does not run.
    _rad_kltr->setChecked(!nmea);
    Configuration& cfg = _configuration;
    cfg.set(setting::NMEA_OUTPUT, nmea ? 1 : 0);
    cfg.set(setting::KLTR_OUTPUT, nmea ? 0 : 1);
    cfg.set(setting::PROTOCOL, nmea ? nmea::NMEA_PROTOCOL : KLTR_PROTOCOL);
}

// Writes all of this panel's settings after any change, in a fixed order. A number that cannot be
// read ends the pass, so the keys before it are already updated while those after it keep their
// old values.
void SettingsFrame::_on_change() {
    if (!_watching) return;
    _write_protocol();
    Configuration& cfg = _configuration;
    // Goes through text because the stored rate may be a number or a text: 5 and "5" both give 5.
    // A value such as 2.5 is not a whole number, and the pass then ends after the protocol
    // settings until a rate button is clicked.
    const auto rate = whole_number(control_text(_solutionrate));
    if (!rate) return;
    cfg.set(setting::SOLUTION_RATE, *rate);
    cfg.set(setting::USE_GPS, _chk_gps->isChecked() ? 1 : 0);
    cfg.set(setting::USE_GLONASS, _chk_gln->isChecked() ? 1 : 0);
    cfg.set(setting::RAIM_STATE, is_truthy(_raimstate) ? 1 : 0);
    cfg.set(setting::DEGREES_FORMAT, _spn_format->current_text().toStdString());
    cfg.set(setting::UNITS, _spn_units->current_text().toStdString());
    cfg.set(setting::AUTOSCROLL, _chk_scroll->isChecked() ? 1 : 0);
    // If this text is not a whole number, the console format and the log and track settings below
    // are not written.
    const auto maxlines = whole_number(_spn_maxlines->current_text());
    if (!maxlines) return;
    cfg.set(setting::MAX_LINES, *maxlines);
    cfg.set(setting::CONSOLE_FORMAT, _spn_conformat->current_text().toStdString());
    cfg.set(setting::UNUSED_SATELLITES, _chk_unusedsat->isChecked() ? 1 : 0);
    cfg.set(setting::DATA_LOG, _chk_datalog->isChecked() ? 1 : 0);
    cfg.set(setting::LOG_FORMAT, _spn_logformat->current_text().toStdString());
    cfg.set(setting::LOG_PATH, _logpath.toStdString());
    cfg.set(setting::RECORD_TRACK, _chk_track->isChecked() ? 1 : 0);
    cfg.set(setting::TRACK_PATH, _trackpath.toStdString());
}

// Decides whether the logo is shown and sets the size of the column, which the scroll area does
// not do. It works from size hints and the room available, so calling it again with nothing
// changed gives the same result.
void SettingsFrame::fit_column() {
    const auto* column = static_cast<QGridLayout*>(_column->layout());
    const QSize needed = column->sizeHint();
    const int vertical_bar = _scroll_area->verticalScrollBar()->sizeHint().width();
    const int horizontal_bar = _scroll_area->horizontalScrollBar()->sizeHint().height();
    // The panel is never narrower than its controls with a vertical scroll bar beside them, so
    // the horizontal one shows only when the window cannot give that width.
    const QMargins margins = layout()->contentsMargins();
    setMinimumWidth(needed.width() + vertical_bar + margins.left() + margins.right() +
                    2 * frameWidth());

    const int logo = _logo->sizeHint().height() + column->verticalSpacing();
    // A hidden logo is not part of the size hint, so it is subtracted only while it counts. Its
    // picture and margins take 81 + 95 + 15 = 191 pixels, or 194 with the row spacing. A hint of
    // 900 with the logo shown means 706 for the controls, the same figure the hint gives once it
    // is hidden. isHidden is used because isVisible would also be false before the window is
    // shown.
    const int controls = needed.height() - (_logo->isHidden() ? 0 : logo);
    // The size the viewport would have without scroll bars. Using the current size would make the
    // outcome depend on whether a bar happens to show already.
    const QSize room = _scroll_area->maximumViewportSize();
    // When the controls are wider than the room, a horizontal bar will appear and take its height
    // from what is left.
    const int height_room = room.height() - (room.width() < needed.width() ? horizontal_bar : 0);
    // The logo shows only where it fits whole, so it never brings a scroll bar of its own.
    const bool logo_fits = controls + logo <= height_room;
    // Continuing with 706 for the controls and 194 for the logo: 880 pixels of room are too few
    // for 900, so the logo is hidden and the column is 706 high. With 900 or more it is shown.
    const int height = controls + (logo_fits ? logo : 0);
    const int width_room = room.width() - (height > height_room ? vertical_bar : 0);
    _logo->setVisible(logo_fits);
    // The column fills the width that is left, less a vertical bar if one is needed, but is never
    // narrower than its controls. With 600 needed, 700 of room and a bar of 14, it is 700 wide
    // when the height fits and 686 when it does not.
    _column->resize(std::max(needed.width(), width_room), height);
}

// Fits the column first, because that can raise the minimum width and with it the size reported.
QSize SettingsFrame::get_size() {
    fit_column();
    return size();
}

// The preferred size comes from a count of wide letters and text lines in the medium font, not
// from the controls. Whatever does not fit is left to the scroll area.
QSize SettingsFrame::sizeHint() const {
    const QFontMetrics metrics(_fonts.md);
    const int frame = 2 * frameWidth();
    return {MINWIDTH * metrics.horizontalAdvance(QLatin1Char('W')) + frame,
            MINHEIGHT * metrics.lineSpacing() + frame};
}

// A new panel size changes the room for the column, so its width and the logo are decided again
// after the base class has handled the event.
void SettingsFrame::resizeEvent(QResizeEvent* event) {
    DisplayFrame::resizeEvent(event);
    fit_column();
}

}  // namespace orbiscope
