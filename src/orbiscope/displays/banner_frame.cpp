// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/displays/banner_frame.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <algorithm>
#include <utility>

#include "orbiscope/core/colours.h"
#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/receiver_session.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/displays/banner_texts.h"
#include "orbiscope/displays/display_constants.h"
#include "orbiscope/displays/helpers.h"

namespace orbiscope {

namespace {

// Room to lay a label's text out in when measuring it, as the label gives its unwrapped text.
constexpr int TEXT_ROOM = 2000;
constexpr const char* TIME_COLOUR = "cyan";
constexpr const char* POSITION_COLOUR = "orange";
constexpr const char* SPEED_COLOUR = "deepskyblue";
constexpr const char* SATELLITE_COLOUR = "yellow";
constexpr const char* DOP_COLOUR = "mediumpurple1";
constexpr const char* MODE_COLOUR = "aquamarine2";
constexpr const char* RAIM_COLOUR = "hotpink";
// Values that no longer come from the receiver are drawn in this colour.
constexpr const char* STALE_COLOUR = "grey50";

constexpr int GROUP_SPACE = 12;  // after each group of caption and value
constexpr int LABEL_PAD = 3;     // above and below captions and values
constexpr int FRAME_PAD = 3;
constexpr int BUTTON_WIDTH = 30;
constexpr int BUTTON_HEIGHT = 25;
constexpr int BUTTON_PAD_X = 8;
constexpr int ICON_PAD_X = 2;

// A black widget that fills its own background: drawn opaque, so a repaint of it (a value that
// changed) does not repaint the frames behind it. Palettes rather than style sheets, which
// re-polish on every change and draw through the slower style-sheet style.
void paint_black(QWidget& widget, const QColor& foreground = QColor()) {
    QPalette colours = widget.palette();
    colours.setColor(QPalette::Window, colour(BGCOL));
    if (foreground.isValid()) colours.setColor(QPalette::WindowText, foreground);
    widget.setPalette(colours);
    widget.setAutoFillBackground(true);
}

// The width a plain-text label asks for, measured once. The label's own size hint measures the
// text three times and never falls below the label's minimum width, so a label held at the width
// of a longer text would not give the room back.
constexpr int MIN_BANNER_WIDTH = 200;

int plain_text_width(const QLabel& label) {
    // As the label itself measures: no centring, which would only round.
    const int flags = static_cast<int>(label.alignment() & ~(Qt::AlignVCenter | Qt::AlignHCenter));
    const QRect text =
        label.fontMetrics().boundingRect(0, 0, TEXT_ROOM, TEXT_ROOM, flags, label.text());
    const QMargins pad = label.contentsMargins();
    return text.width() + 2 * label.margin() + pad.left() + pad.right();
}

QFrame* black_frame(QWidget* parent) {
    auto* frame = new QFrame(parent);
    paint_black(*frame);
    return frame;
}

}  // namespace

BannerFrame::BannerFrame(const Fonts& fonts, const Configuration& configuration,
                         const GNSSStatus& status, const ReceiverSession& session,
                         MonotonicClock monotonic_clock)
    : _configuration(configuration),
      _status(status),
      _img_serial(QPixmap(ICON_SERIAL)),
      _img_logread(QPixmap(ICON_LOGREAD)),
      _img_socket(QPixmap(ICON_SOCKET)),
      _img_disconn(QPixmap(ICON_DISCONN)),
      _img_expand(QPixmap(ICON_EXPAND)),
      _img_contract(QPixmap(ICON_CONTRACT)),
      _fonts(fonts),
      _stale_values(
          std::move(monotonic_clock),
          [&session] { return session.status() != ConnectionStatus::Disconnected; },
          [&configuration] { return configuration.number(setting::SOLUTION_RATE).value_or(0.0); },
          this) {
    paint_black(*this);
    // The banner keeps the height its rows need: spare height of the window goes elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The labels are held at the width of their text in fonts scaled to the banner's width, so the
    // banner's own minimum would be whatever width it has now and would hold the window: a window
    // asked to shrink would shrink only part of the way. The banner's width is the window's to
    // give; the fonts then follow it down.
    setMinimumWidth(MIN_BANNER_WIDTH);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    for (int column : {2, 3, 4}) grid->setColumnStretch(column, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(1, 1);

    // Connection icon, left of both rows.
    QFrame* frm_status = black_frame(this);
    auto* status_layout = new QHBoxLayout(frm_status);
    status_layout->setContentsMargins(FRAME_PAD, FRAME_PAD, FRAME_PAD, FRAME_PAD);
    _lbl_status = new QLabel(frm_status);
    _lbl_status->setContentsMargins(ICON_PAD_X, LABEL_PAD, ICON_PAD_X, LABEL_PAD);
    status_layout->addWidget(_lbl_status);
    grid->addWidget(frm_status, 0, 0, 2, 1, Qt::AlignTop | Qt::AlignLeft);

    QFrame* frm_basic = black_frame(this);
    auto* basic = new QHBoxLayout(frm_basic);
    basic->setContentsMargins(0, FRAME_PAD, 0, FRAME_PAD);
    basic->setSpacing(0);
    grid->addWidget(frm_basic, 0, 1, Qt::AlignLeft);

    _frm_advanced = black_frame(this);
    auto* advanced = new QHBoxLayout(_frm_advanced);
    advanced->setContentsMargins(0, FRAME_PAD, 0, FRAME_PAD);
    advanced->setSpacing(0);
    grid->addWidget(_frm_advanced, 1, 1, Qt::AlignLeft);

    QFrame* frm_toggle = black_frame(this);
    auto* toggle_layout = new QHBoxLayout(frm_toggle);
    toggle_layout->setContentsMargins(BUTTON_PAD_X, FRAME_PAD, BUTTON_PAD_X, FRAME_PAD);
    _btn_toggle = new QPushButton(frm_toggle);
    _btn_toggle->setFixedSize(BUTTON_WIDTH, BUTTON_HEIGHT);
    // The button keeps the window's own colour, from which the style draws its outline.
    QPalette button_colours = _btn_toggle->palette();
    button_colours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    _btn_toggle->setPalette(button_colours);
    _btn_toggle->setIcon(QIcon(_img_contract));
    _btn_toggle->setIconSize(_img_contract.size());
    _btn_toggle->setToolTip(strings::TIP_BANNER_HIDE);
    connect(_btn_toggle, &QPushButton::clicked, this, &BannerFrame::toggle_advanced);
    toggle_layout->addWidget(_btn_toggle);
    grid->addWidget(frm_toggle, 0, 5, 2, 1, Qt::AlignTop | Qt::AlignRight);

    // Basic row.
    _add_caption(*basic, strings::BANNER_UTC);
    _lbl_time = _add_value(*basic, TIME_COLOUR, BannerFonts::Kind::Value);
    basic->addSpacing(GROUP_SPACE);
    _lbl_llat = _add_caption(*basic, strings::BANNER_LAT);
    _lbl_lat = _add_value(*basic, POSITION_COLOUR, BannerFonts::Kind::Value);
    basic->addSpacing(GROUP_SPACE);
    _lbl_llon = _add_caption(*basic, strings::BANNER_LON);
    _lbl_lon = _add_value(*basic, POSITION_COLOUR, BannerFonts::Kind::Value);
    basic->addSpacing(GROUP_SPACE);
    _lbl_lalt = _add_caption(*basic, strings::BANNER_HMSL);
    _lbl_alt = _add_value(*basic, POSITION_COLOUR, BannerFonts::Kind::Value);
    _lbl_alt_u = _add_value(*basic, POSITION_COLOUR, BannerFonts::Kind::Small, false, 0);
    _lbl_alt_u->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    basic->addSpacing(GROUP_SPACE);
    _lbl_lspd = _add_caption(*basic, strings::BANNER_SPEED);
    _lbl_spd = _add_value(*basic, SPEED_COLOUR, BannerFonts::Kind::Value);
    _lbl_spd_u = _add_value(*basic, SPEED_COLOUR, BannerFonts::Kind::Small, false, 0);
    _lbl_spd_u->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    basic->addSpacing(GROUP_SPACE);
    _add_caption(*basic, strings::BANNER_COURSE);
    _lbl_trk = _add_value(*basic, SPEED_COLOUR, BannerFonts::Kind::Value);
    basic->addSpacing(GROUP_SPACE);
    _add_caption(*basic, strings::BANNER_FIX);
    _lbl_fix = _add_value(*basic, ERRCOL, BannerFonts::Kind::Value);
    _fix_value = _value_labels.size() - 1;
    basic->addSpacing(GROUP_SPACE);

    // Advanced row.
    _add_caption(*advanced, strings::BANNER_SIV);
    _lbl_siv = _add_value(*advanced, SATELLITE_COLOUR, BannerFonts::Kind::Value);
    advanced->addSpacing(GROUP_SPACE);
    _add_caption(*advanced, strings::BANNER_SIP);
    _lbl_sip = _add_value(*advanced, SATELLITE_COLOUR, BannerFonts::Kind::Value);
    _lbl_gnss_used = _add_value(*advanced, SATELLITE_COLOUR, BannerFonts::Kind::Small, false, 2);
    advanced->addSpacing(GROUP_SPACE);
    _lbl_lpdop = _add_caption(*advanced, strings::BANNER_PDOP);
    _lbl_pdop = _add_value(*advanced, DOP_COLOUR, BannerFonts::Kind::Value);
    _lbl_hvdop = _add_value(*advanced, DOP_COLOUR, BannerFonts::Kind::Small, false, 2);
    advanced->addSpacing(GROUP_SPACE);
    _add_caption(*advanced, strings::BANNER_MODE);
    _lbl_mode = _add_value(*advanced, MODE_COLOUR, BannerFonts::Kind::Value, false);
    advanced->addSpacing(GROUP_SPACE);
    _add_caption(*advanced, strings::BANNER_RAIM);
    _lbl_raim = _add_value(*advanced, RAIM_COLOUR, BannerFonts::Kind::Value);
    advanced->addSpacing(GROUP_SPACE);

    // The names by which the labels, the fold button and the advanced row are found from outside.
    const std::pair<QWidget*, const char*> names[] = {
        {_lbl_lpdop, "lbl_lpdop"}, {_lbl_lspd, "lbl_lspd"},     {_lbl_status, "lbl_status"},
        {_lbl_time, "lbl_time"},   {_lbl_llat, "lbl_llat"},     {_lbl_lat, "lbl_lat"},
        {_lbl_llon, "lbl_llon"},   {_lbl_lon, "lbl_lon"},       {_lbl_lalt, "lbl_lalt"},
        {_lbl_alt, "lbl_alt"},     {_lbl_alt_u, "lbl_alt_u"},   {_lbl_spd, "lbl_spd"},
        {_lbl_spd_u, "lbl_spd_u"}, {_lbl_trk, "lbl_trk"},       {_lbl_fix, "lbl_fix"},
        {_lbl_siv, "lbl_siv"},     {_lbl_sip, "lbl_sip"},       {_lbl_gnss_used, "lbl_gnss_used"},
        {_lbl_pdop, "lbl_pdop"},   {_lbl_hvdop, "lbl_hvdop"},   {_lbl_mode, "lbl_mode"},
        {_lbl_raim, "lbl_raim"},   {_btn_toggle, "btn_toggle"}, {_frm_advanced, "frm_advanced"}};
    for (const auto& [widget, name] : names) widget->setObjectName(name);

    _fonts.apply();
    _fit_values();

    connect(&_stale_values, &StaleValues::stale_changed, this, &BannerFrame::_paint_values);

    connect(&session, &ReceiverSession::status_changed, this, &BannerFrame::update_conn_status);
    update_conn_status(session.status());
}

QLabel* BannerFrame::_label(const QString& text, const QString& colour_name, BannerFonts::Kind kind,
                            int lines) {
    auto* label = new QLabel(text, this);
    paint_black(*label, colour(colour_name));
    _fonts.add(label, kind, lines);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* BannerFrame::_add_caption(QHBoxLayout& row, const QString& text) {
    QLabel* label = _label(text, FGCOL, BannerFonts::Kind::Caption, 0);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(0, LABEL_PAD, 0, LABEL_PAD);
    row.addWidget(label);
    return label;
}

QLabel* BannerFrame::_add_value(QHBoxLayout& row, const QString& colour_name,
                                BannerFonts::Kind kind, bool padded, int lines) {
    QLabel* label = _label(QString(), colour_name, kind, lines);
    _value_labels.push_back({label, colour_name, std::nullopt});
    _paint_value(_value_labels.back());
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (padded) label->setContentsMargins(0, LABEL_PAD, 0, LABEL_PAD);
    row.addWidget(label);
    return label;
}

void BannerFrame::_paint_value(const ValueLabel& value) {
    const QColor foreground = colour(values_stale() ? QString(STALE_COLOUR) : value.live_colour);
    if (value.label->palette().color(QPalette::WindowText) != foreground)
        paint_black(*value.label, foreground);
}

void BannerFrame::_paint_values() {
    for (const ValueLabel& value : _value_labels) _paint_value(value);
}

void BannerFrame::_fit_values() {
    // A value label of fixed height is as wide as its text, as the row would make it. Held at
    // that width, a new text of the same width (most new figures) leaves the layouts alone; a
    // label free to change size would have every layout up to the window's run again.
    for (ValueLabel& value : _value_labels) {
        QLabel* label = value.label;
        if (label->minimumHeight() != label->maximumHeight() || value.fitted_text == label->text())
            continue;
        label->setFixedWidth(plain_text_width(*label));
        value.fitted_text = label->text();
    }
}

void BannerFrame::resizeEvent(QResizeEvent* event) {
    DisplayFrame::resizeEvent(event);
    _fonts.scale_to(event->size().width());
    for (ValueLabel& value : _value_labels) value.fitted_text.reset();
    _fit_values();
}

std::pair<int, int> BannerFrame::get_size() {
    if (layout()) layout()->activate();
    return {width(), height()};
}

void BannerFrame::toggle_advanced() {
    _show_advanced = !_show_advanced;
    _frm_advanced->setVisible(_show_advanced);
    _btn_toggle->setIcon(QIcon(_show_advanced ? _img_contract : _img_expand));
    _btn_toggle->setToolTip(_show_advanced ? strings::TIP_BANNER_HIDE : strings::TIP_BANNER_SHOW);
}

void BannerFrame::update_conn_status(ConnectionStatus status) {
    _lbl_status->setPixmap(status == ConnectionStatus::Connected         ? _img_serial
                           : status == ConnectionStatus::ConnectedSocket ? _img_socket
                           : status == ConnectionStatus::ConnectedFile   ? _img_logread
                                                                         : _img_disconn);
    check_stale();
}

void BannerFrame::clear() {
    _received = false;
    update_frame();
}

void BannerFrame::update_frame() {
    check_stale();
    const BannerTexts texts = banner_texts(_received ? _status : GNSSStatus::unknown(),
                                           _configuration.text(setting::DEGREES_FORMAT, DDD),
                                           _configuration.text(setting::UNITS, UMM));
    const std::pair<QLabel*, const QString&> shown[] = {{_lbl_time, texts.time},
                                                        {_lbl_llat, texts.lat_caption},
                                                        {_lbl_lat, texts.lat},
                                                        {_lbl_llon, texts.lon_caption},
                                                        {_lbl_lon, texts.lon},
                                                        {_lbl_lalt, texts.alt_caption},
                                                        {_lbl_alt, texts.alt},
                                                        {_lbl_alt_u, texts.alt_unit},
                                                        {_lbl_lspd, texts.speed_caption},
                                                        {_lbl_spd, texts.speed},
                                                        {_lbl_spd_u, texts.speed_unit},
                                                        {_lbl_trk, texts.course},
                                                        {_lbl_fix, texts.fix},
                                                        {_lbl_siv, texts.siv},
                                                        {_lbl_sip, texts.sip},
                                                        {_lbl_gnss_used, texts.used},
                                                        {_lbl_lpdop, texts.dop_caption},
                                                        {_lbl_pdop, texts.dop},
                                                        {_lbl_hvdop, texts.hvdop},
                                                        {_lbl_mode, texts.mode},
                                                        {_lbl_raim, texts.raim}};
    for (const auto& [label, text] : shown) label->setText(text);
    ValueLabel& fix = _value_labels[_fix_value];
    fix.live_colour = fix_colour(_status.fix);
    _paint_value(fix);
    _fit_values();
}

}  // namespace orbiscope
