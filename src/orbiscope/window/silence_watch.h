// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notices a connected serial line that has sent nothing for a while: a wrong port, a receiver
// switched off or a cable out look connected otherwise. Silence has no event, so a one-shot timer
// comes back at the moment the next whole second of silence is reached.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "orbiscope/core/monotonic_clock.h"

namespace orbiscope {

// Seconds of silence before the line is reported silent, whatever the inactivity time-out.
inline constexpr double SILENCE_REPORT_S = 5.0;

class SilenceWatch : public QObject {
  public:
    // `report` shows a text in the status bar; `withdraw` clears it if the bar still shows it.
    SilenceWatch(MonotonicClock monotonic_clock, std::function<void(const QString&)> report,
                 std::function<void(const QString&)> withdraw, QObject* parent);

    // A serial line to `port` was opened; silence counts from now.
    void line_opened(const QString& port);
    // The line closed, or a connection that is not a serial line opened.
    void line_closed();
    void data_arrived();
    // The text shown for the current silence; empty while there is none.
    const QString& report() const { return _report; }

  private:
    void _check();
    void _withdraw();

    const MonotonicClock _monotonic_clock;
    const std::function<void(const QString&)> _show;
    const std::function<void(const QString&)> _clear;
    QString _port;
    double _last_data = 0.0;  // monotonic seconds
    QString _report;
    QTimer _timer;
};

}  // namespace orbiscope
