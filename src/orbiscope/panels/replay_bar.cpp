// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/panels/replay_bar.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "orbiscope/acquisition/replay_control.h"
#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"
#include "orbiscope/core/receiver_session.h"
#include "orbiscope/core/refresh_timer.h"
#include "orbiscope/core/strings.h"
#include "orbiscope/panels/jump_slider.h"
#include "orbiscope/protocol/text_format.h"

namespace orbiscope {

namespace {

QString time_text(const std::optional<TimeOfDay>& time) {
    if (!time) return strings::REPLAY_NO_TIME;
    return QString::fromStdString(
        text::format("%02d:%02d:%02d", time->hour, time->minute, time->second));
}

}  // namespace

ReplayBar::ReplayBar(Configuration& configuration, const ReceiverSession& session, QWidget* parent)
    : QWidget(parent), _configuration(configuration), _session(session) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // The speed, with its caption under it as the connection buttons have theirs.
    _speed_control = new QWidget(parent);
    // A child of `parent` rather than of the bar, so hiding the bar in set_conn_status() does not
    // hide the speed.
    _speed_control->setObjectName("replay_speed");
    auto* speed_column = new QVBoxLayout(_speed_control);
    speed_column->setContentsMargins(0, 0, 0, 0);
    speed_column->setSpacing(0);
    _spn_speed = new QComboBox(_speed_control);
    _spn_speed->addItems(strings::REPLAY_SPEED_NAMES);
    _spn_speed->setToolTip(strings::TIP_REPLAY_SPEED);
    speed_column->addWidget(_spn_speed);
    auto* caption = new QLabel(strings::LBL_REPLAY_SPEED, _speed_control);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    speed_column->addWidget(caption);
    _btn_pause = new QPushButton(strings::BTN_PAUSE, this);
    _lbl_progress = new QLabel(this);
    _lbl_progress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _sld_progress = new JumpSlider(this);
    // The slider works in fixed steps of the whole recording, not in bytes, as its int values
    // could not hold every 64-bit position.
    _sld_progress->setRange(0, PROGRESS_STEPS);
    _sld_progress->setPageStep(PROGRESS_STEPS / 20);

    // The names by which the controls are found from outside the bar.
    const std::pair<QWidget*, const char*> names[] = {{_spn_speed, "spn_speed"},
                                                      {_btn_pause, "btn_pause"},
                                                      {_sld_progress, "sld_progress"},
                                                      {_lbl_progress, "lbl_progress"}};
    for (const auto& [control, name] : names) control->setObjectName(name);
    grid->addWidget(_btn_pause, 0, 0);
    grid->addWidget(_lbl_progress, 0, 1);
    grid->addWidget(_sld_progress, 1, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    reset();
    connect(_spn_speed, &QComboBox::currentIndexChanged, this, [this] {
        // The choice is stored even when nothing is being replayed; a running replay takes it over
        // at once.
        _configuration.set(setting::REPLAY_SPEED, speed());
        if (const auto control = _control()) control->set_speed(speed());
    });
    connect(_btn_pause, &QPushButton::clicked, this, &ReplayBar::_on_pause);
    // A drag or a click seeks once, where the handle is let go; a key seeks at once.
    connect(_sld_progress, &QSlider::sliderReleased, this, &ReplayBar::_on_seek);
    // Any value change with the handle up counts as a seek, so code that moves the slider must
    // block its signals.
    connect(_sld_progress, &QSlider::valueChanged, this, [this] {
        if (!_sld_progress->isSliderDown()) _on_seek();
    });
    // The place sought is shown at once, also while paused.
    connect(&session, &ReceiverSession::replay_caught_up, this, &ReplayBar::update_progress);

    // The wheel scrolls the settings column; it never changes the speed or seeks.
    _spn_speed->installEventFilter(this);
    _sld_progress->installEventFilter(this);

    // The timer must exist before set_conn_status(), which starts or stops it.
    _timer = new RefreshTimer(configuration, this, [this] { update_progress(); });
    set_conn_status(session.status());
}

bool ReplayBar::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == _spn_speed || watched == _sld_progress) && event->type() == QEvent::Wheel) {
        event->ignore();  // handed on to the widgets around, up to the scrolling panel
        // Returning true keeps the control itself from acting on the wheel.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

double ReplayBar::speed() const {
    // The index is -1 when nothing is selected, which is read as the first speed. The names in the
    // list must match SPEEDS in number and order, as at() throws beyond its end.
    return SPEEDS.at(static_cast<std::size_t>(std::max(0, _spn_speed->currentIndex())));
}

void ReplayBar::reset() {
    // A missing setting counts as REPLAY_MAX. The stored number must equal an offered speed
    // exactly, otherwise the first entry is selected.
    const double kept = _configuration.number(setting::REPLAY_SPEED).value_or(REPLAY_MAX);
    const auto offered = std::find(SPEEDS.begin(), SPEEDS.end(), kept);
    // Blocked so that showing the stored speed does not run the handler that writes the setting
    // and changes the replay's speed.
    const QSignalBlocker quiet(_spn_speed);
    _spn_speed->setCurrentIndex(
        offered == SPEEDS.end() ? 0 : static_cast<int>(offered - SPEEDS.begin()));
}

// May be empty, so callers test it. They hold the shared pointer while they work, which keeps the
// control alive until they are done.
std::shared_ptr<ReplayControl> ReplayBar::_control() const {
    return _session.replay();
}

// Each status change, into a replay or out of it, puts the button back to its pause caption and
// tells listeners that nothing is paused.
void ReplayBar::set_conn_status(ConnectionStatus status) {
    const bool replaying = status == ConnectionStatus::ConnectedFile;
    _btn_pause->setText(strings::BTN_PAUSE);
    setVisible(replaying);
    if (replaying) {
        // Without the blocker, moving the handle back to 0 would count as a seek to the start if a
        // replay is already there.
        const QSignalBlocker quiet(_sld_progress);
        _sld_progress->setValue(0);
        _lbl_progress->setText(strings::REPLAY_PROGRESS.arg(strings::REPLAY_NO_TIME).arg(0));
        _timer->start_refreshing();
    } else {
        _timer->stop();
    }
    emit paused_changed(false);
}

void ReplayBar::update_progress() {
    const auto control = _control();
    if (!control) return;
    const ReplayControl::Progress progress = control->progress();
    // A size of 0 shows as 0 % instead of dividing by zero.
    const double share =
        progress.size ? static_cast<double>(progress.position) / static_cast<double>(progress.size)
                      : 0.0;
    // The handle stays where the user put it until the replay has moved there.
    if (!_sld_progress->isSliderDown() && !control->seek_pending()) {
        // Blocked because this move only reports where the replay is. Left to signal, each refresh
        // would seek to a position rounded to a slider step.
        const QSignalBlocker quiet(_sld_progress);
        _sld_progress->setValue(static_cast<int>(std::lround(share * PROGRESS_STEPS)));
    }
    // Updated during a drag too, so the label gives the replay's own time and share, not those
    // under the handle.
    _lbl_progress->setText(
        strings::REPLAY_PROGRESS.arg(time_text(progress.time)).arg(std::lround(share * 100)));
}

void ReplayBar::_on_pause() {
    const auto control = _control();
    if (!control) return;
    // The control's own state decides, not the caption, so the two cannot drift apart over
    // repeated clicks.
    const bool pause = !control->paused();
    control->set_paused(pause);
    _btn_pause->setText(pause ? strings::BTN_RESUME : strings::BTN_PAUSE);
    emit paused_changed(pause);
}

void ReplayBar::_on_seek() {
    const auto control = _control();
    if (!control) return;
    const std::uint64_t size = control->progress().size;
    // Multiplied before dividing, since value / PROGRESS_STEPS alone would be 0 in integers
    // everywhere short of the end. A handle at half the steps gives half the size, and the last
    // step gives the size itself.
    control->seek(size * static_cast<std::uint64_t>(_sld_progress->value()) / PROGRESS_STEPS);
}

}  // namespace orbiscope
