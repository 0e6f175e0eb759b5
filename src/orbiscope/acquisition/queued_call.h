// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A call carried out later on the thread of a receiving object, queued from any thread. Qt's
// event queue runs it after everything the posting thread did before posting it; the call tells
// a thread checker of that order itself (see thread_order.h).
#include <QObject>
#include <utility>

#include "orbiscope/acquisition/thread_order.h"

namespace orbiscope {

namespace detail {

// The call as Qt stores it. Its last move is into Qt's own slot object: from there on the posting
// thread is done with it, which it announces; the run and the destruction, on whichever thread
// drops the last reference, take that announcement and announce their own end in turn.
template <class Call>
class QueuedCall {
  public:
    explicit QueuedCall(Call call) : _call(std::move(call)) {}
    QueuedCall(QueuedCall&& other) noexcept : _call(std::move(other._call)) { hand_over(this); }
    QueuedCall(const QueuedCall&) = delete;
    QueuedCall& operator=(const QueuedCall&) = delete;
    QueuedCall& operator=(QueuedCall&&) = delete;
    ~QueuedCall() { take_over(this); }

    void operator()() {
        take_over(this);
        _call();
        hand_over(this);
    }

  private:
    Call _call;
};

}  // namespace detail

// Runs `call` on `receiver`'s thread from its event loop, after the events queued before it.
// The call is dropped unrun if the receiver is destroyed first.
template <class Call>
void post_call(QObject& receiver, Call call) {
    QMetaObject::invokeMethod(&receiver, detail::QueuedCall<Call>(std::move(call)),
                              Qt::QueuedConnection);
}

}  // namespace orbiscope
