// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One replay's controls and progress, shared by the GUI thread (which sets the speed, pauses,
// resumes and seeks) and the reader thread (which follows them and reports how far it is).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "orbiscope/acquisition/published.h"
#include "orbiscope/protocol/geodesy.h"

namespace orbiscope {

// No pacing: as fast as the GUI takes the messages, with the file-read interval between reads.
inline constexpr double REPLAY_MAX = 0.0;

class ReplayControl {
  public:
    struct Progress {
        std::uint64_t position = 0;  // bytes of the file read so far
        std::uint64_t size = 0;
        std::optional<TimeOfDay> time;  // the recording's time of day where the replay is
    };

    explicit ReplayControl(double speed = REPLAY_MAX) : _speed(speed) {}

    // Recording seconds per second, or REPLAY_MAX.
    void set_speed(double speed) {
        _speed = speed;
        ++_changes;
    }
    double speed() const { return _speed; }

    void set_paused(bool paused) {
        _paused = paused;
        ++_changes;
    }
    bool paused() const { return _paused; }

    // The replay goes on from this byte offset; a later request replaces one not yet taken.
    void seek(std::uint64_t offset) {
        {
            std::lock_guard lock(_mutex);
            _seek = offset;
        }
        ++_changes;
    }
    std::optional<std::uint64_t> take_seek() {
        std::lock_guard lock(_mutex);
        return std::exchange(_seek, std::nullopt);
    }
    bool seek_pending() const {
        std::lock_guard lock(_mutex);
        return _seek.has_value();
    }

    // Moves on with every change of speed, pause or seek, so a waiting reader notices it.
    unsigned changes() const { return _changes; }

    void publish(const Progress& progress) { _progress.publish(progress); }
    Progress progress() const { return _progress.snapshot(); }

  private:
    std::atomic<double> _speed;
    std::atomic_bool _paused = false;
    std::atomic_uint _changes = 0;
    mutable std::mutex _mutex;
    std::optional<std::uint64_t> _seek;
    Published<Progress> _progress;
};

}  // namespace orbiscope
