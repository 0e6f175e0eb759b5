// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte stream of a live connection, which the reader thread reads and writes the receiver
// commands to: the serial port, or another link to the receiver. Beside reading and writing it
// can sleep until there is something to do, so the reader does not spin on a silent line.
#include <chrono>
#include <optional>

#include "orbiscope/acquisition/wake_signal.h"
#include "orbiscope/protocol/byte_stream.h"

namespace orbiscope {

class LiveStream : public ByteStream {
  public:
    // Waits until the stream has bytes, the reader's stop signal is set or `news` rings, or until
    // `limit` has passed when there is one. It may return early; the caller's next read looks at
    // whatever woke it.
    virtual void wait_for_news(WakeSignal& news,
                               std::optional<std::chrono::milliseconds> limit = std::nullopt) = 0;
};

}  // namespace orbiscope
