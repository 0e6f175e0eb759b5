// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A request to give up a wait, as a blocking stream sees it: a flag to look at and, where the
// platform has one, a handle that polls readable once the request is made, so a wait on a
// socket can sleep on both together.
namespace orbiscope {

class Cancellation {
  public:
    virtual ~Cancellation() = default;
    virtual bool requested() const = 0;
    // -1 where there is none; a wait then looks at requested() in short slices.
    virtual int poll_handle() const = 0;
};

// For callers that never give up, such as a command-line decoder reading until the peer closes.
class NeverCancelled : public Cancellation {
  public:
    bool requested() const override { return false; }
    int poll_handle() const override { return -1; }
};

}  // namespace orbiscope
