// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/core/refresh_timer.h"

#include <algorithm>

#include "orbiscope/core/configuration.h"
#include "orbiscope/core/globals.h"

namespace orbiscope {

// Falls back to GUI_UPDATE_INTERVAL when number() gives nothing. The lower bound is applied in
// _interval_ms, not here.
double gui_update_interval(const Configuration& configuration) {
    return configuration.number(setting::GUI_INTERVAL).value_or(GUI_UPDATE_INTERVAL);
}

RefreshTimer::RefreshTimer(const Configuration& configuration, QObject* parent,
                           std::function<void()> tick)
    : QTimer(parent), _configuration(configuration) {
    connect(this, &QTimer::timeout, this, [this, tick = std::move(tick)] {
        tick();
        // Reads the setting again after each tick, so a changed interval takes effect without a
        // restart.
        setInterval(_interval_ms());
    });
}

void RefreshTimer::start_refreshing() {
    start(_interval_ms());
}

int RefreshTimer::_interval_ms() const {
    // The floor compares seconds, before the scaling; 0.5 s becomes 500 ms.
    return static_cast<int>(1000 *
                            std::max(MIN_GUI_UPDATE_INTERVAL, gui_update_interval(_configuration)));
}

}  // namespace orbiscope
