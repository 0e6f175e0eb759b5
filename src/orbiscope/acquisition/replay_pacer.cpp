// SPDX-License-Identifier: GPL-3.0-or-later
#include "orbiscope/acquisition/replay_pacer.h"

#include <utility>

namespace orbiscope {

ReplayPacer::time_point ReplayPacer::due(time_point now, double speed,
                                         const std::optional<TimeOfDay>& time) {
    if (!time) return now;
    _recording.set_time_of_day(*time);
    const double recording = _recording.now();
    const std::optional<double> last = std::exchange(_last, recording);
    if (speed <= 0.0) {
        _anchor.reset();
        return now;
    }
    const bool continues = last && recording >= *last && recording - *last <= MAX_GAP_S;
    if (!continues) {
        _anchor = Anchor{now, recording};
        return now;
    }
    // After a restart the message one interval on from the last is due one interval from now.
    if (!_anchor) _anchor = Anchor{now, *last};
    const std::chrono::duration<double> wait((recording - _anchor->recording) / speed);
    return _anchor->real + std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait);
}

}  // namespace orbiscope
