// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The banner across the top of the main window: connection icon, UTC time, position, height,
// speed, course and fix on the basic row; satellites, DOP, mode and RAIM on the advanced row,
// which the fold button hides and shows. It keeps no data: each update reads the status record.
#include <QPixmap>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "orbiscope/acquisition/connection_status.h"
#include "orbiscope/core/display_frame.h"
#include "orbiscope/core/fonts.h"
#include "orbiscope/core/monotonic_clock.h"
#include "orbiscope/displays/banner_fonts.h"
#include "orbiscope/displays/stale_values.h"
#include "orbiscope/gnss/gnss_status.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace orbiscope {

class Configuration;
class ReceiverSession;

class BannerFrame : public DisplayFrame {
    Q_OBJECT
  public:
    // Shows `status` with the settings of `configuration`; dims the values while `session` is
    // not connected or silent.
    BannerFrame(const Fonts& fonts, const Configuration& configuration, const GNSSStatus& status,
                const ReceiverSession& session, MonotonicClock monotonic_clock);

    // Redraws every field from the status record and the degrees and units settings; until a
    // message arrives after the last clear, from a record that knows nothing, so the values of
    // a fresh record (the wall-clock time, zeros) never look as if the receiver had sent them.
    void update_frame();
    // The displays start afresh: nothing has been received.
    void clear();
    // The icon of the connection state: serial, file replay, or not connected.
    void update_conn_status(ConnectionStatus status);
    // The banner's (width, height) in pixels once pending layout has settled.
    std::pair<int, int> get_size();
    // Whether the advanced row is shown.
    bool advanced_shown() const { return _show_advanced; }
    // Whether the values are drawn dimmed: not connected, or no data for more than two solution
    // intervals. The texts stay as they were.
    bool values_stale() const { return _stale_values.stale(); }
    // A message from the receiver arrived at `now`, monotonic seconds.
    void data_arrived(double now) {
        _received = true;
        _stale_values.data_arrived(now);
    }

  public slots:
    // Shows or hides the advanced row.
    void toggle_advanced();
    // Dims the values or brings back their own colours.
    void check_stale() { _stale_values.check(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Captions that follow the values shown: "PDOP:"/"GDOP:" and "speed:"/"ground speed:".
    QLabel* _lbl_lpdop = nullptr;
    QLabel* _lbl_lspd = nullptr;
    // The value labels, named after what they show.
    QLabel* _lbl_status = nullptr;  // connection icon
    QLabel* _lbl_time = nullptr;
    QLabel* _lbl_llat = nullptr;  // caption "lat:" or "X:"
    QLabel* _lbl_lat = nullptr;
    QLabel* _lbl_llon = nullptr;  // caption "lon:" or "Y:"
    QLabel* _lbl_lon = nullptr;
    QLabel* _lbl_lalt = nullptr;  // caption "hmsl:", then "alt:" or "Z:"
    QLabel* _lbl_alt = nullptr;
    QLabel* _lbl_alt_u = nullptr;
    QLabel* _lbl_spd = nullptr;
    QLabel* _lbl_spd_u = nullptr;
    QLabel* _lbl_trk = nullptr;
    QLabel* _lbl_fix = nullptr;
    QLabel* _lbl_siv = nullptr;
    QLabel* _lbl_sip = nullptr;
    QLabel* _lbl_gnss_used = nullptr;  // "GPS: nn" and "GLN: nn"
    QLabel* _lbl_pdop = nullptr;
    QLabel* _lbl_hvdop = nullptr;  // "HDOP: n.nn" and "VDOP: n.nn"
    QLabel* _lbl_mode = nullptr;
    QLabel* _lbl_raim = nullptr;
    QPushButton* _btn_toggle = nullptr;
    QFrame* _frm_advanced = nullptr;

    // A value label with the colour it has while the values are live, and the text it was last
    // made as wide as (none after a change of fonts).
    struct ValueLabel {
        QLabel* label;
        QString live_colour;
        std::optional<QString> fitted_text;
    };

    QLabel* _label(const QString& text, const QString& colour, BannerFonts::Kind kind, int lines);
    QLabel* _add_caption(QHBoxLayout& row, const QString& text);
    // Sized for `lines` lines of its font, or as its text asks when 0.
    QLabel* _add_value(QHBoxLayout& row, const QString& colour, BannerFonts::Kind kind,
                       bool padded = true, int lines = 1);
    // Sets a value's colour: its own or the stale one.
    void _paint_value(const ValueLabel& value);
    void _paint_values();
    void _fit_values();

    const Configuration& _configuration;
    const GNSSStatus& _status;
    QPixmap _img_serial, _img_logread, _img_socket, _img_disconn, _img_expand, _img_contract;
    BannerFonts _fonts;
    bool _show_advanced = true;
    std::vector<ValueLabel> _value_labels;
    std::size_t _fix_value = 0;  // the fix's entry in _value_labels
    StaleValues _stale_values;
    bool _received = false;  // a message since the last clear
};

}  // namespace orbiscope
