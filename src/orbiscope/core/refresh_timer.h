// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A timer for windows that show live values: it fires at the widgets' refresh interval and
// follows that setting when it changes.
#include <QTimer>
#include <functional>

namespace orbiscope {

class Configuration;

// Seconds between two refreshes of the widgets, as set.
double gui_update_interval(const Configuration& configuration);

class RefreshTimer : public QTimer {
  public:
    RefreshTimer(const Configuration& configuration, QObject* parent, std::function<void()> tick);

    // Starts, or starts over, at the current interval.
    void start_refreshing();

  private:
    int _interval_ms() const;

    const Configuration& _configuration;
};

}  // namespace orbiscope
