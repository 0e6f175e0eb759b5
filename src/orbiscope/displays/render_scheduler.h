// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deferred, coalesced rendering: a burst of changes (a point, autorange steps, a resize) is shown
// by one render at most RENDER_DELAY_MS after the first request of the burst.
#include <QTimer>
#include <functional>
#include <memory>

namespace orbiscope {

// A one-shot timer on the GUI thread's event loop; the seam tests replace with a fake.
class OneShotTimer {
  public:
    virtual ~OneShotTimer() = default;
    // Arms the timer, cancelling a running one; `expired` runs once when it runs out.
    virtual void start(int msec, std::function<void()> expired) = 0;
};

class QtOneShotTimer : public OneShotTimer {
  public:
    QtOneShotTimer();
    void start(int msec, std::function<void()> expired) override;

  private:
    QTimer _timer;
    std::function<void()> _expired;
};

class RenderScheduler {
  public:
    static constexpr int RENDER_DELAY_MS = 50;

    explicit RenderScheduler(std::function<void()> render, std::unique_ptr<OneShotTimer> timer =
                                                               std::make_unique<QtOneShotTimer>());

    // Starts the timer unless a render is pending already; a pending render shows whatever has
    // been prepared by the time it runs.
    void request();
    bool pending() const { return _pending; }
    void set_timer(std::unique_ptr<OneShotTimer> timer);

  private:
    std::function<void()> _render;
    std::unique_ptr<OneShotTimer> _timer;
    bool _pending = false;
};

}  // namespace orbiscope
