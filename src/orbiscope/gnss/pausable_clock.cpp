// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/gnss/pausable_clock.h"

namespace orbiscope {

// Finished pauses are subtracted from the wall time, or from the current pause's start: paused 100
// to 130, wall 135 reads 105.
double PausableClock::now() const {
    return _paused_at.value_or(_wall()) - _paused_s;
}

void PausableClock::pause() {
    if (!_paused_at) _paused_at = _wall();
}

void PausableClock::resume() {
    if (!_paused_at) return;
    _paused_s += _wall() - *_paused_at;
    _paused_at.reset();
}

}  // namespace orbiscope
