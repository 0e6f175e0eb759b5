// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A reader thread's stop request: a flag that any thread sets and that a poll can wake on. A
// serial read that waits for data puts the signal's handle beside the port's in one poll, so it
// sleeps until data or a stop comes instead of waking in slices to look at the flag.
#include <atomic>

#include "orbiscope/acquisition/wake_signal.h"
#include "orbiscope/protocol/cancellation.h"

namespace orbiscope {

class StopSignal : public Cancellation {
  public:
    // Sets the signal; true when this call was the one to set it. Any thread.
    bool set() {
        if (_set.exchange(true)) return false;
        _wake.ring();
        return true;
    }
    explicit operator bool() const { return _set; }
    bool requested() const override { return _set; }

    // A handle that polls readable once the signal is set; NO_SOCKET when there is none, and
    // then a wait looks at the flag in slices.
    sockets::Handle poll_handle() const override { return _wake.poll_handle(); }

  private:
    std::atomic_bool _set = false;
    WakeSignal _wake;
};

}  // namespace orbiscope
