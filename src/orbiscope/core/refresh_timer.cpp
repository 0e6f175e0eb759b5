#include "orbiscope/core/refresh_timer.h"

#include <algorithm>

#include "orbiscope/core/app.h"
#include "orbiscope/core/globals.h"

namespace orbiscope {

RefreshTimer::RefreshTimer(const App& app, QObject* parent, std::function<void()> tick)
    : QTimer(parent), _app(app) {
    connect(this, &QTimer::timeout, this, [this, tick = std::move(tick)] {
        tick();
        setInterval(_interval_ms());
    });
}

void RefreshTimer::start_refreshing() {
    start(_interval_ms());
}

int RefreshTimer::_interval_ms() const {
    return static_cast<int>(1000 * std::max(MIN_GUI_UPDATE_INTERVAL, _app._gui_update_interval()));
}

}  // namespace orbiscope
