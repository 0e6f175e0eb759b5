// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A value one thread publishes and another reads at its own pace: the reader thread's counters
// and replay progress, read by the GUI thread.
#include <mutex>

#include "orbiscope/protocol/stream_counters.h"

namespace orbiscope {

template <class Value>
class Published {
  public:
    void publish(const Value& value) {
        std::lock_guard lock(_mutex);
        _value = value;
    }

    Value snapshot() const {
        std::lock_guard lock(_mutex);
        return _value;
    }

  private:
    mutable std::mutex _mutex;
    Value _value{};
};

// One connection's stream counters as the reader thread last published them.
using PublishedCounters = Published<StreamCounters>;

}  // namespace orbiscope
