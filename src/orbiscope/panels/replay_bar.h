// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The replay controls: the speed (Max, or ×1 to ×10 of the recording's own pace), beside the
// connection buttons, chosen before a replay or during one and kept in the settings; and the bar
// under the buttons, shown while a file is replayed: pause and resume and a progress bar with the
// recording's time of day that seeks where it is dragged or clicked.
#include <QWidget>
#include <array>
#include <memory>

#include "orbiscope/acquisition/connection_status.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace orbiscope {

class Configuration;
class JumpSlider;
class ReceiverSession;
class RefreshTimer;
class ReplayControl;

class ReplayBar : public QWidget {
    Q_OBJECT
  public:
    // Recording seconds per second of each entry of the speed box; 0 is Max.
    static constexpr std::array<double, 5> SPEEDS = {0.0, 1.0, 2.0, 5.0, 10.0};
    // Steps of the progress bar over the whole file.
    static constexpr int PROGRESS_STEPS = 1000;

    // Drives the replay of `session`'s file connection; the progress follows at the refresh
    // interval set in `configuration`, which keeps the speed chosen.
    ReplayBar(Configuration& configuration, const ReceiverSession& session, QWidget* parent);

    // The speed box with its caption, a child of the bar's parent, for the parent to place.
    QWidget* speed_control() const { return _speed_control; }
    // The speed chosen, for the next replay to start at.
    double speed() const;
    // Shows the speed kept in the settings; one that is not offered counts as Max.
    void reset();
    // Shown, and not paused, while a file is replayed; hidden otherwise.
    void set_conn_status(ConnectionStatus status);
    // Shows how far the replay has come; the bar's timer calls it while it is shown.
    void update_progress();

  signals:
    // The replay was paused or resumed; also resumed when a replay starts or ends.
    void paused_changed(bool paused);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::shared_ptr<ReplayControl> _control() const;
    void _on_pause();
    // Asks the replay to go on from the place the progress bar points at.
    void _on_seek();

    Configuration& _configuration;
    const ReceiverSession& _session;
    QWidget* _speed_control;
    QComboBox* _spn_speed;
    QPushButton* _btn_pause;
    JumpSlider* _sld_progress;
    QLabel* _lbl_progress;
    RefreshTimer* _timer;
};

}  // namespace orbiscope
