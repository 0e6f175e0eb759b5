// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How an update is asked to stop before its end: the command-line flasher sets a flag from a
// signal, and the run looks at it between its blocking steps.
#include <functional>
#include <stdexcept>

namespace orbiscope {

// True once the update is to stop; empty for an update that runs to its end.
using StopRequest = std::function<bool()>;

inline bool stop_requested(const StopRequest& stop) {
    return stop && stop();
}

// Thrown out of a blocking step once a stop was requested.
class UpdateStopped : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace orbiscope
