// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A wake-up that any thread gives and that a poll can wait on beside a port: its handle polls
// readable from the first `ring` until the waiting thread `clear`s it. Where the platform has no
// such handle, waiters look at their conditions in slices instead.
namespace orbiscope {

class WakeSignal {
  public:
    WakeSignal();
    ~WakeSignal();
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread.
    void ring();
    // The waiting thread, once its poll found the handle readable.
    void clear();

    // -1 where the platform has none.
    int poll_handle() const { return _handle; }

  private:
    int _handle = -1;
};

}  // namespace orbiscope
