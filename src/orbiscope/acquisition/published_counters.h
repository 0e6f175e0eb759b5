#pragma once
// One connection's stream counters as the reader thread last published them, for the GUI thread
// to read at its own pace.
#include <mutex>

#include "orbiscope/protocol/stream_counters.h"

namespace orbiscope {

class PublishedCounters {
  public:
    void publish(const StreamCounters& counters) {
        std::lock_guard lock(_mutex);
        _counters = counters;
    }

    StreamCounters snapshot() const {
        std::lock_guard lock(_mutex);
        return _counters;
    }

  private:
    mutable std::mutex _mutex;
    StreamCounters _counters;
};

}  // namespace orbiscope
