// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver's end of a pseudo-terminal pair in raw mode. The app opens the other end as its
// serial port. Output is dropped while nobody has that end open, as on an unconnected line.
#include <string>

#include "orbiscope/protocol/message.h"

namespace kltrsim {

class PtyPort {
  public:
    // Throws std::runtime_error with the system's reason.
    PtyPort();
    ~PtyPort();
    PtyPort(const PtyPort&) = delete;
    PtyPort& operator=(const PtyPort&) = delete;

    // The path the app opens, for example /dev/pts/3.
    const std::string& device() const { return _device; }

    // Waits up to timeout_ms for bytes from the app, writing queued output meanwhile; returns
    // what came (nothing on time-out or when interrupted by a signal), including what the app
    // wrote just before it closed its end.
    orbiscope::Bytes wait_for_input(int timeout_ms);

    // Queues the bytes and writes what the line takes at once.
    void send(const orbiscope::Bytes& bytes);

    // Closes the line; the app sees the device vanish.
    void hang_up();

    // Whether the app has its end open.
    bool peer_connected() const;
    // What the app wrote before it closed its end.
    orbiscope::Bytes take_leftover_input();

  private:
    void flush();

    int _master = -1;
    std::string _device;
    orbiscope::Bytes _pending;
};

}  // namespace kltrsim
