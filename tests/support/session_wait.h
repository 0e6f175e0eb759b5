// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waits on what the receiver session announces: each message it hands over and each change of the
// connection's status.
#include "orbiscope/core/receiver_session.h"
#include "support/signal_wait.h"

namespace orbiscope::testing {

// True once `done()` holds; false when `timeout_ms` passed first.
template <class Done>
bool wait_for_session(const ReceiverSession& session, Done done, int timeout_ms = SIGNAL_WAIT_MS) {
    return wait_for(&session, &ReceiverSession::message_received, &session,
                    &ReceiverSession::status_changed, done, timeout_ms);
}

// Until the connection has ended (end of file, error, a stop).
inline bool wait_disconnected(const ReceiverSession& session, int timeout_ms = SIGNAL_WAIT_MS) {
    return wait_for_session(
        session, [&] { return session.status() == ConnectionStatus::Disconnected; }, timeout_ms);
}

}  // namespace orbiscope::testing
