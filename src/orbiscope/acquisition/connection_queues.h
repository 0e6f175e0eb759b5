// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two queues of one connection: what the reader thread read, for the GUI thread, and the
// receiver commands waiting for the reader to write them. A fresh pair for every connection, so
// nothing read or ordered for one reaches the next.
#include "orbiscope/acquisition/message_queue.h"
#include "orbiscope/acquisition/wake_signal.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

struct ConnectionQueues {
    MessageQueue<ReadResult> inqueue;
    MessageQueue<Bytes> outqueue;
    // Rung with every queued command: a reader asleep on a silent line wakes and reads again,
    // and writes the command once that read has returned.
    WakeSignal commands_queued;

    void queue_command(Bytes frame) {
        outqueue.push(std::move(frame));
        commands_queued.ring();
    }
};

}  // namespace orbiscope
