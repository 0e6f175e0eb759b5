// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A request to give up a wait, as a blocking stream sees it: a flag to look at and, where the
// system gives one, a handle that polls readable once the request is made, so a wait on a
// socket can sleep on both together.
#include "orbiscope/protocol/socket_handle.h"

namespace orbiscope {

class Cancellation {
  public:
    virtual ~Cancellation() = default;
    virtual bool requested() const = 0;
    // sockets::NO_SOCKET where there is none; a wait then looks at requested() in short slices.
    virtual sockets::Handle poll_handle() const = 0;
};

// For callers that never give up, such as a command-line decoder reading until the peer closes.
class NeverCancelled : public Cancellation {
  public:
    bool requested() const override { return false; }
    sockets::Handle poll_handle() const override { return sockets::NO_SOCKET; }
};

}  // namespace orbiscope
