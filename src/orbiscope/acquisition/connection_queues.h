#pragma once
// The two queues of one connection: what the reader thread read, for the GUI thread, and the
// receiver commands waiting for the reader to write them. A fresh pair for every connection, so
// nothing read or ordered for one reaches the next.
#include "orbiscope/acquisition/message_queue.h"
#include "orbiscope/protocol/message.h"

namespace orbiscope {

struct ConnectionQueues {
    MessageQueue<ReadResult> inqueue;
    MessageQueue<Bytes> outqueue;
};

}  // namespace orbiscope
