// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A wake-up that any thread gives and that a poll can wait on beside a port or a socket: its
// handle polls readable from the first `ring` until the waiting thread `clear`s it. Should the
// system refuse the handle, waiters look at their conditions in slices instead.
#include "orbiscope/protocol/socket_handle.h"

namespace orbiscope {

class WakeSignal {
  public:
    WakeSignal() : _handle(sockets::open_wake()) {}
    ~WakeSignal() { sockets::close_socket(_handle); }
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    // Any thread.
    void ring() { sockets::ring_wake(_handle); }
    // The waiting thread, once its poll found the handle readable.
    void clear() { sockets::clear_wake(_handle); }

    // sockets::NO_SOCKET when there is none.
    sockets::Handle poll_handle() const { return _handle; }

  private:
    const sockets::Handle _handle;
};

}  // namespace orbiscope
