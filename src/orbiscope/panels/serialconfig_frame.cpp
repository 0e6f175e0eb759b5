// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/panels/serialconfig_frame.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <utility>

#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/list_spin_box.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/panels/setting_values.h"
#include "orbiscope/panels/tool_button_size.h"

namespace orbiscope {

namespace {

// The serial library's parity letters behind the names the panel shows.
constexpr std::array<std::pair<const char*, char>, 5> PARITY_CODES = {
    {{"None", 'N'}, {"Even", 'E'}, {"Odd", 'O'}, {"Mark", 'M'}, {"Space", 'S'}}};

// The stored letter must match a code exactly, so "E" becomes "Even" while "e" matches nothing.
// Text without a match comes back unchanged, which leaves it to the box to deal with; parity()
// makes the opposite lookup when the choice is read.
QString parity_name(const QString& letter) {
    for (const auto& [name, code] : PARITY_CODES)
        if (letter == QChar::fromLatin1(code)) return QString::fromLatin1(name);
    return letter;
}

// An integer is taken as a position in MSGMODES, so 2 gives "POLL". The range is checked before
// the lookup because the number comes from the store and may lie outside the list: 7 is shown as
// "7". Values that are not integers also pass through as their own text.
QString msgmode_name(const nlohmann::ordered_json& value) {
    if (value.is_number_integer()) {
        const auto code = value.get<long long>();
        if (code >= 0 && code < MSGMODES.size()) return MSGMODES.at(code);
    }
    return control_text(value);
}

// The test covers whole and fractional numbers alike, so -1 and -1.0 both show as "None". Zero is
// not negative and stays "0", a time-out of its own in the list.
QString timeout_text(const nlohmann::ordered_json& value) {
    if (value.is_number() && value.get<double>() < 0) return TIMEOUT_NONE;
    return control_text(value);
}

// Sizes in characters and text lines, not pixels: _body multiplies them by the font's metrics, so
// the list and the entry grow with the font.
constexpr int PORT_LIST_CHARS = 38;
constexpr int PORT_LIST_LINES = 5;
constexpr int USERPORT_CHARS = 30;

// What a port's line leaves out, for its tooltip: the hardware id and the USB interface's name.
QString port_details(const PortRecord& record) {
    // Only the parts that have text are joined, so no blank line appears when one is missing. With
    // neither part the result is empty, and Qt then shows no tooltip.
    QStringList details;
    if (!record.hwid.isEmpty()) details << record.hwid;
    if (!record.usb_interface.isEmpty())
        details << strings::PORT_INTERFACE.arg(record.usb_interface);
    return details.join(QLatin1Char('\n'));
}

}  // namespace

// The order matters. The font is set before _body measures with it, the widgets exist before
// _do_layout and _attach_events use them, and reset() comes last to load the stored choices.
// _watching is still false until reset() ends, so none of the signals sent on the way writes to
// the store.
SerialConfigFrame::SerialConfigFrame(const Fonts& fonts, Configuration& configuration,
                                     const PortEnumerator& enumerator, QWidget* parent,
                                     SerialConfigOptions options)
    : QFrame(parent),
      _configuration(configuration),
      _enumerator(enumerator),
      _options(std::move(options)),
      _status(ConnectionStatus::Disconnected) {
    setFont(fonts.sm);
    _body();
    _do_layout();
    _ent_userport->setText(control_text(_configuration.get(setting::USER_PORT)));
    _attach_events();
    reset();
}

void SerialConfigFrame::_body() {
    // Each caption is also kept in _labels, so _set_controls_enabled can grey it together with the
    // controls. It starts as a child of the frame; adding it to the advanced grid later moves it
    // under _frm_advanced, so it hides with that part.
    const auto label = [this](const QString& text) {
        auto* lbl = new QLabel(text, this);
        _labels.push_back(lbl);
        return lbl;
    };
    const auto tool_button = [this](const QString& icon) {
        auto* btn = new QToolButton(this);
        btn->setIcon(QIcon(icon));
        btn->setIconSize(QSize(TOOL_BUTTON_ICON, TOOL_BUTTON_ICON));
        btn->setFixedSize(TOOL_BUTTON_WIDTH, TOOL_BUTTON_HEIGHT);
        return btn;
    };

    _lbx_port = new QListWidget(this);
    _lbx_port->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    _lbx_port->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both bars stay in place permanently, which lets the fixed height below count the horizontal
    // one without knowing how long the port lines will be.
    _lbx_port->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _lbx_port->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Strong focus is taken by a click or the Tab key but not by the wheel. The event filter
    // depends on this: a list that took focus from the wheel would start scrolling as soon as the
    // pointer passed over it.
    _lbx_port->setFocusPolicy(Qt::StrongFocus);
    // Wheel events reach the viewport inside a scroll area first, so the filter sits there and not
    // on the list itself.
    _lbx_port->viewport()->installEventFilter(this);
    const QFontMetrics metrics(font());
    _lbx_port->setMinimumWidth(metrics.averageCharWidth() * PORT_LIST_CHARS);
    // The height is that of five text lines plus what surrounds them, the horizontal bar and the
    // frame on both sides, so the bar does not cover the last line.
    _lbx_port->setFixedHeight(metrics.lineSpacing() * PORT_LIST_LINES +
                              _lbx_port->horizontalScrollBar()->sizeHint().height() +
                              2 * _lbx_port->frameWidth() + 4);

    _spn_bpsrate = new ListSpinBox(_options.bpsrates, 8, this);
    _btn_refresh = tool_button(ICON_REFRESH);
    _btn_refresh->setToolTip(strings::TIP_REFRESH);
    _btn_toggle = tool_button(ICON_ADVANCED_SHOW);

    _frm_advanced = new QWidget(this);
    _spn_databits = new ListSpinBox(_options.databits, 3, _frm_advanced);
    _spn_stopbits = new ListSpinBox(_options.stopbits, 3, _frm_advanced);
    _spn_parity = new ListSpinBox(_options.parities, 6, _frm_advanced);
    _chk_rtscts = new QCheckBox(strings::LBL_RTSCTS, _frm_advanced);
    _chk_xonxoff = new QCheckBox(strings::LBL_XONXOFF, _frm_advanced);
    _spn_timeout = new ListSpinBox(_options.timeouts, 4, _frm_advanced);
    _spn_msgmode = new ListSpinBox(_options.msgmodes, 7, _frm_advanced);
    _ent_userport = new QLineEdit(_frm_advanced);
    _ent_userport->setMinimumWidth(metrics.averageCharWidth() * USERPORT_CHARS);
    _spn_inactivity = new ListSpinBox({"0", "1", "5", "10", "30", "60", "300"}, 4, _frm_advanced);

    // The names by which the controls are found from outside the panel.
    const std::pair<QWidget*, const char*> names[] = {{_lbx_port, "lbx_port"},
                                                      {_ent_userport, "ent_userport"},
                                                      {_spn_bpsrate, "spn_bpsrate"},
                                                      {_spn_databits, "spn_databits"},
                                                      {_spn_stopbits, "spn_stopbits"},
                                                      {_spn_parity, "spn_parity"},
                                                      {_spn_timeout, "spn_timeout"},
                                                      {_spn_msgmode, "spn_msgmode"},
                                                      {_spn_inactivity, "spn_inactivity"},
                                                      {_chk_rtscts, "chk_rtscts"},
                                                      {_chk_xonxoff, "chk_xonxoff"},
                                                      {_btn_refresh, "btn_refresh"},
                                                      {_btn_toggle, "btn_toggle"},
                                                      {_frm_advanced, "frm_advanced"}};
    for (const auto& [control, name] : names) control->setObjectName(name);

    auto* basic = new QGridLayout;
    basic->setContentsMargins(0, 0, 0, 0);
    basic->addWidget(label(strings::LBL_SERIAL_PORT), 0, 0, Qt::AlignLeft | Qt::AlignTop);
    basic->addWidget(_lbx_port, 0, 1, 2, 3);
    basic->addWidget(label(strings::LBL_RATE_BPS), 2, 0, Qt::AlignLeft);
    basic->addWidget(_spn_bpsrate, 2, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addStretch();
    buttons->addWidget(_btn_refresh);
    buttons->addWidget(_btn_toggle);
    basic->addLayout(buttons, 2, 2, 1, 2);
    basic->setColumnStretch(3, 1);

    // The grid belongs to _frm_advanced, so everything added to it shows and hides with that one
    // widget.
    auto* advanced = new QGridLayout(_frm_advanced);
    advanced->setContentsMargins(0, 0, 0, 0);
    advanced->addWidget(label(strings::LBL_DATA_BITS), 0, 0, Qt::AlignLeft);
    advanced->addWidget(_spn_databits, 0, 1, Qt::AlignLeft);
    advanced->addWidget(label(strings::LBL_STOP_BITS), 0, 2, Qt::AlignLeft);
    advanced->addWidget(_spn_stopbits, 0, 3, Qt::AlignLeft);
    advanced->addWidget(label(strings::LBL_PARITY), 1, 0, Qt::AlignLeft);
    advanced->addWidget(_spn_parity, 1, 1, Qt::AlignLeft);
    advanced->addWidget(_chk_rtscts, 1, 2, Qt::AlignLeft);
    advanced->addWidget(_chk_xonxoff, 1, 3, Qt::AlignLeft);
    advanced->addWidget(label(strings::LBL_TIMEOUT), 2, 0, Qt::AlignLeft);
    advanced->addWidget(_spn_timeout, 2, 1, Qt::AlignLeft);
    if (!_options.msgmodes.isEmpty()) {
        advanced->addWidget(label(strings::LBL_MSG_MODE), 2, 2, Qt::AlignLeft);
        advanced->addWidget(_spn_msgmode, 2, 3, Qt::AlignLeft);
    } else {
        // The box is created even when no message modes are offered, so reset(), _on_change() and
        // the enabling loop can use it without a null check. It is hidden here because it has no
        // place in the grid.
        _spn_msgmode->hide();
    }
    advanced->addWidget(label(strings::LBL_USER_PORT), 3, 0, Qt::AlignLeft);
    advanced->addWidget(_ent_userport, 3, 1, 1, 3);
    advanced->addWidget(label(strings::LBL_INACTIVITY_TIMEOUT), 4, 0, 1, 2, Qt::AlignLeft);
    advanced->addWidget(_spn_inactivity, 4, 2, Qt::AlignLeft);
    advanced->setColumnStretch(3, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(basic);
    column->addWidget(_frm_advanced);
}

// Brings the advanced part, the toggle's icon and its tooltip in line with _show_advanced. The
// constructor and the toggle both go through here, so the three cannot disagree.
void SerialConfigFrame::_do_layout() {
    _frm_advanced->setVisible(_show_advanced);
    _btn_toggle->setIcon(QIcon(_show_advanced ? ICON_ADVANCED_HIDE : ICON_ADVANCED_SHOW));
    _btn_toggle->setToolTip(_show_advanced ? strings::TIP_PORT_SETTINGS_HIDE
                                           : strings::TIP_PORT_SETTINGS_SHOW);
}

void SerialConfigFrame::_attach_events() {
    connect(_lbx_port, &QListWidget::itemSelectionChanged, this,
            &SerialConfigFrame::_on_select_port);
    connect(_btn_refresh, &QToolButton::clicked, this, &SerialConfigFrame::refresh);
    connect(_btn_toggle, &QToolButton::clicked, this, &SerialConfigFrame::_on_toggle_advanced);
    // textChanged also fires when the program sets the text, and _watching filters those cases
    // out. The refresh below hangs on textEdited, which only the user's own editing sends, so
    // reset() does not rebuild the list through it.
    connect(_ent_userport, &QLineEdit::textChanged, this, &SerialConfigFrame::_on_change);
    // The port typed in is offered in the list at once, without the refresh button.
    connect(_ent_userport, &QLineEdit::textEdited, this, &SerialConfigFrame::refresh);
    for (ListSpinBox* box : {_spn_bpsrate, _spn_databits, _spn_stopbits, _spn_parity, _spn_timeout,
                             _spn_msgmode, _spn_inactivity})
        connect(box, &ListSpinBox::current_text_changed, this, &SerialConfigFrame::_on_change);
    for (QCheckBox* check : {_chk_rtscts, _chk_xonxoff})
        connect(check, &QCheckBox::toggled, this, &SerialConfigFrame::_on_change);
}

// Text that is not a number reads as 0 here. _on_change converts the text itself with
// whole_number, which can tell such text from a real zero and keeps it out of the store.
int SerialConfigFrame::bpsrate() const {
    return _spn_bpsrate->current_text().toInt();
}
int SerialConfigFrame::databits() const {
    return _spn_databits->current_text().toInt();
}
double SerialConfigFrame::stopbits() const {
    return _spn_stopbits->current_text().toDouble();
}
// Looks up the letter for the name shown, so "Odd" gives 'O'. A text outside the table counts as
// no parity.
char SerialConfigFrame::parity() const {
    for (const auto& [name, code] : PARITY_CODES)
        if (_spn_parity->current_text() == QLatin1String(name)) return code;
    return 'N';
}
int SerialConfigFrame::rtscts() const {
    return _chk_rtscts->isChecked() ? 1 : 0;
}
int SerialConfigFrame::xonxoff() const {
    return _chk_xonxoff->isChecked() ? 1 : 0;
}
// "None" gives an empty optional and "0" gives 0.0, so a caller can tell waiting without a limit
// from not waiting at all.
std::optional<double> SerialConfigFrame::timeout() const {
    if (_spn_timeout->current_text() == TIMEOUT_NONE) return std::nullopt;
    return _spn_timeout->current_text().toDouble();
}
// The position in MSGMODES is the code, so "SETPOLL" gives 3. Reordering that list would change
// the meaning of codes already stored. A text outside the list counts as 0.
int SerialConfigFrame::msgmode() const {
    const qsizetype code = MSGMODES.indexOf(_spn_msgmode->current_text());
    return code < 0 ? 0 : static_cast<int>(code);
}
QString SerialConfigFrame::userport() const {
    return _ent_userport->text();
}
int SerialConfigFrame::inactivity_timeout() const {
    return _spn_inactivity->current_text().toInt();
}

// Collects the choices as they stand at the moment of connecting. The port is the one chosen in
// the list, not the text of the user port entry, which gets here only by way of its own line in
// the list. The inactivity time-out is not part of it; the settings panel reads that separately.
SerialSettings SerialConfigFrame::serial_settings() const {
    SerialSettings settings;
    settings.port = _port;
    settings.bpsrate = bpsrate();
    settings.databits = databits();
    settings.stopbits = stopbits();
    settings.parity = parity();
    settings.rtscts = rtscts() != 0;
    settings.xonxoff = xonxoff() != 0;
    settings.timeout = timeout();
    return settings;
}

// NoPorts disables the controls just as an open connection does, since only Disconnected enables
// them.
void SerialConfigFrame::set_conn_status(ConnectionStatus status) {
    _status = status;
    _set_controls_enabled(status == ConnectionStatus::Disconnected);
}

// The refresh and toggle buttons are not in these lists and stay usable in every state. That is
// how a panel without ports can look for them again.
void SerialConfigFrame::_set_controls_enabled(bool enabled) {
    for (QLabel* lbl : _labels) lbl->setEnabled(enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{
             _lbx_port, _chk_rtscts, _chk_xonxoff, _ent_userport, _spn_bpsrate, _spn_databits,
             _spn_stopbits, _spn_parity, _spn_timeout, _spn_msgmode, _spn_inactivity})
        w->setEnabled(enabled);
}

// Setting the controls sends the same signals as a user's change, so _watching is off for the
// whole reload. Otherwise the first control set would write the old contents of those not yet
// reloaded over their stored values.
void SerialConfigFrame::reset() {
    _watching = false;
    const Configuration& cfg = _configuration;
    // Only a starting value: the refresh below replaces it with the port it chooses. It remains
    // when no ports are found or when a connection keeps refresh() from running.
    _port = control_text(cfg.get(setting::SERIAL_PORT));
    _ent_userport->setText(control_text(cfg.get(setting::USER_PORT)));
    _spn_bpsrate->set_current_text(control_text(cfg.get(setting::BPS_RATE)));
    _spn_databits->set_current_text(control_text(cfg.get(setting::DATA_BITS)));
    _spn_stopbits->set_current_text(control_text(cfg.get(setting::STOP_BITS)));
    _spn_parity->set_current_text(parity_name(control_text(cfg.get(setting::PARITY))));
    _chk_rtscts->setChecked(cfg.flag(setting::RTS_CTS));
    _chk_xonxoff->setChecked(cfg.flag(setting::XON_XOFF));
    _spn_timeout->set_current_text(timeout_text(cfg.get(setting::TIMEOUT)));
    _spn_msgmode->set_current_text(msgmode_name(cfg.get(setting::MESSAGE_MODE)));
    _spn_inactivity->set_current_text(control_text(cfg.get(setting::INACTIVITY_TIMEOUT)));
    // Comes after the user port entry is filled, because that text adds a line to the list. The
    // choice made here is not written, as _watching is still off.
    refresh();
    _watching = true;
}

// Builds the list in three steps: drop the ports without a real description, sort the rest by
// device name, then put the user's port on top. The user's port is added last, so neither the
// filter nor the sorting touches it.
std::vector<PortRecord> SerialConfigFrame::_port_records() const {
    std::vector<PortRecord> records;
    for (PortRecord& record : _enumerator.ports())
        if (record.description.trimmed().toLower() != QLatin1String("n/a"))
            records.push_back(std::move(record));
    // Names are compared as text, so "COM10" comes before "COM3". Records with the same name keep
    // the enumerator's order.
    std::stable_sort(records.begin(), records.end(),
                     [](const PortRecord& a, const PortRecord& b) { return a.device < b.device; });
    // A typed name that is already listed gets no second line and keeps the description found for
    // it. Otherwise it goes to the front, which also makes it the choice when no description is
    // recognised.
    const QString user = userport();
    if (!user.isEmpty() && std::none_of(records.begin(), records.end(),
                                        [&](const PortRecord& r) { return r.device == user; }))
        records.insert(records.begin(), PortRecord{user, strings::LBL_USER_DEFINED_PORT, {}});
    return records;
}

void SerialConfigFrame::refresh() {
    if (live_connection(_status) || _status == ConnectionStatus::ConnectedFile) return;
    // Starts again from Disconnected, so an earlier NoPorts does not outlast the return of a port.
    set_conn_status(ConnectionStatus::Disconnected);
    const QSignalBlocker quiet(_lbx_port);  // only the user's own choice runs _on_select_port
    _lbx_port->clear();

    const std::vector<PortRecord> records = _port_records();
    if (records.empty()) {
        // The list is left empty, and _port and the store keep what they held, because nothing
        // below runs.
        set_conn_status(ConnectionStatus::NoPorts);
        return;
    }
    // The first port is the fallback when no description matches. If its description is empty, a
    // general text stands in for it in _port_desc.
    _port = records.front().device;
    _port_desc =
        records.front().description.isEmpty() ? strings::DEVICE : records.front().description;
    int chosen = 0;
    bool recognised = false;
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const PortRecord& record = records[i];
        _lbx_port->addItem(strings::PORT_LINE.arg(record.device, record.description));
        _lbx_port->item(i)->setToolTip(port_details(record));
        // The remaining ports still get their lines, but the first match from the top stays
        // chosen. With COM1 "Communications Port", COM3 "USB Serial Port" and COM5 "u-blox" and
        // the KNOWNGPS list, COM3 wins: the order of the ports decides, not that of the known
        // texts.
        if (recognised) continue;
        for (const QString& known : _options.preselect) {
            if (record.description.contains(known, Qt::CaseInsensitive)) {
                _port = record.device;
                _port_desc = record.description;
                chosen = i;
                recognised = true;
                break;
            }
        }
    }
    set_conn_status(ConnectionStatus::Disconnected);
    // The list's signals are blocked here, so selecting the row does not run _on_select_port. The
    // loop has already set _port and _port_desc, and _on_change is called directly to store the
    // port.
    _lbx_port->setCurrentRow(chosen);
    _lbx_port->scrollToItem(_lbx_port->item(chosen));
    _on_change();
}

void SerialConfigFrame::_on_select_port() {
    const auto selected = _lbx_port->selectedItems();
    // With nothing selected the first line counts as the choice. The pointer is null only when the
    // list is empty, and then the port stays as it was.
    const QListWidgetItem* item = selected.isEmpty() ? _lbx_port->item(0) : selected.front();
    if (!item) return;
    // A device name that holds a colon itself is cut at its first colon here.
    const QString line = item->text();
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // The port is read back from the line's text, so this depends on PORT_LINE putting a colon
    // after the device name. A line without one is taken whole as the name, with no description.
    _port = colon < 0 ? line : line.left(colon);
    _port_desc = colon < 0 ? QString() : line.mid(colon + 1);
    _on_change();
}

void SerialConfigFrame::_on_toggle_advanced() {
    _show_advanced = !_show_advanced;
    _do_layout();
    // The panel inside the settings panel's scroll area is only resized when asked to.
    emit resized();
}

// Any change rewrites the whole set, not just the control that sent it. A text that does not
// convert ends the pass: with unreadable stop bits, the port, user port, rate and data bits are
// already stored, while the stop bits and everything after them keep their old values.
void SerialConfigFrame::_on_change() {
    if (!_watching) return;
    Configuration& cfg = _configuration;
    cfg.set(setting::SERIAL_PORT, _port.toStdString());
    cfg.set(setting::USER_PORT, userport().toStdString());
    const auto bps = whole_number(_spn_bpsrate->current_text());
    if (!bps) return;
    cfg.set(setting::BPS_RATE, *bps);
    const auto data = whole_number(_spn_databits->current_text());
    if (!data) return;
    cfg.set(setting::DATA_BITS, *data);
    const auto stop = decimal_number(_spn_stopbits->current_text());
    if (!stop) return;
    cfg.set(setting::STOP_BITS, *stop);
    // Stored as a text of one letter, the form parity_name expects: "Even" is written as "E".
    cfg.set(setting::PARITY, std::string(1, parity()));
    cfg.set(setting::RTS_CTS, rtscts());
    cfg.set(setting::XON_XOFF, xonxoff());
    const QString timeout_choice = _spn_timeout->current_text();
    // "None" has no number of its own, so it is stored as -1, while "0.1" is stored as 0.1.
    // timeout_text turns the negative value back into "None".
    const auto seconds = timeout_choice == TIMEOUT_NONE ? std::optional(TIMEOUT_NONE_STORED)
                                                        : decimal_number(timeout_choice);
    if (!seconds) return;
    cfg.set(setting::TIMEOUT, *seconds);
    cfg.set(setting::MESSAGE_MODE, msgmode());
    const auto inactivity = whole_number(_spn_inactivity->current_text());
    if (!inactivity) return;
    cfg.set(setting::INACTIVITY_TIMEOUT, *inactivity);
}

// The settings panel fits its column on this signal, so a change of this panel's height reaches
// the scroll area.
void SerialConfigFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    emit resized();
}

bool SerialConfigFrame::eventFilter(QObject* watched, QEvent* event) {
    // Without focus the event is kept from the list but marked as not accepted, so Qt offers it to
    // the parent widgets. Both steps are needed: passing it to the list would scroll the ports,
    // and accepting it would stop the panel from scrolling.
    if (watched == _lbx_port->viewport() && event->type() == QEvent::Wheel &&
        !_lbx_port->hasFocus()) {
        event->ignore();  // handed on to the widgets around, up to the scrolling panel
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace orbiscope
