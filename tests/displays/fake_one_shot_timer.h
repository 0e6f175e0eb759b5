// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A one-shot timer that runs out only when the test fires it.
#include <functional>
#include <utility>

#include "orbiscope/displays/render_scheduler.h"

namespace orbiscope::test {

class FakeOneShotTimer : public OneShotTimer {
  public:
    void start(int msec, std::function<void()> expired) override {
        ++starts;
        last_msec = msec;
        _expired = std::move(expired);
    }
    bool armed() const { return static_cast<bool>(_expired); }
    void fire() {
        auto expired = std::exchange(_expired, nullptr);
        if (expired) expired();
    }

    int starts = 0;
    int last_msec = 0;

  private:
    std::function<void()> _expired;
};

}  // namespace orbiscope::test
