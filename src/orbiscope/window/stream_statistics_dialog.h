// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// View, Stream Statistics: what the reader of the current connection has seen so far, the
// messages by type and what it could not use, with counts and rates, refreshed at the widgets'
// refresh interval, and how many programs take the shared stream. A new connection starts from
// nothing; "Reset" starts over from now.
#include <QTableWidget>
#include <memory>
#include <nlohmann/json.hpp>

#include "orbiscope/acquisition/published.h"
#include "orbiscope/gnss/wall_clock.h"
#include "orbiscope/protocol/stream_rates.h"
#include "orbiscope/window/toplevel_dialog.h"

class QLabel;
class QPushButton;

namespace orbiscope {

class Configuration;
class RefreshTimer;
class ReceiverSession;

class StreamStatisticsDialog : public ToplevelDialog {
    Q_OBJECT
  public:
    // Shows the counters of `session`'s latest connection, with rates over `clock`, refreshed at
    // the interval set in `configuration`. The saved configuration is not used.
    StreamStatisticsDialog(const DialogPlacement& placement, const nlohmann::ordered_json& config,
                           const ReceiverSession& session, const Configuration& configuration,
                           WallClock clock);

    // Takes the latest counters and redraws both tables; the window's timer calls it.
    void update_statistics();
    // Counts from now on; the rates go on.
    void reset_statistics();

  private:
    const ReceiverSession& _session;
    const WallClock _clock;
    std::shared_ptr<const PublishedCounters> _source;  // the connection being shown
    StreamCounters _baseline;                          // subtracted from what is shown
    StreamRates _rates;
    // Rows of (name, count, per second): messages by type, and the stream's health.
    QTableWidget* _tbl_messages;
    QTableWidget* _tbl_health;
    QLabel* _lbl_sharing;
    QPushButton* _btn_reset;
    RefreshTimer* _timer;
};

}  // namespace orbiscope
