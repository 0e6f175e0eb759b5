// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message a receiver session hands on, in order, whatever the console has taken of them
// since; and what a test asks of them.
#include <QObject>

#include "orbiscope/core/display_frame.h"
#include "orbiscope/core/receiver_session.h"
#include "orbiscope/protocol/kltr_solution_records.h"

namespace orbiscope::testing {

struct ReceivedMessages {
    explicit ReceivedMessages(ReceiverSession& session) {
        QObject::connect(
            &session, &ReceiverSession::message_received, &watch,
            [this](const Bytes& raw, const MessagePtr& parsed) { rows.emplace_back(raw, parsed); });
    }
    QObject watch;
    ConsoleRows rows;
};

// Two position records one after the other, 100 ms apart: KLTR output at 10 Hz.
inline bool kltr_at_10_hz(const ConsoleRows& rows) {
    const Message_x* previous = nullptr;
    for (const auto& [raw, parsed] : rows) {
        const KLTRRecord* record = parsed ? parsed->as_record() : nullptr;
        const auto* x = record ? record->as<Message_x>() : nullptr;
        if (x && previous && x->rcv_time - previous->rcv_time == 100) return true;
        if (x) previous = x;
    }
    return false;
}

}  // namespace orbiscope::testing
