// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A socket connection as the reader thread's live stream: the socket's reads, writes and waits,
// ended by the reader's stop signal.
#include <algorithm>

#include "orbiscope/acquisition/live_stream.h"
#include "orbiscope/acquisition/stop_signal.h"
#include "orbiscope/protocol/socket_stream.h"

namespace orbiscope {

class SocketLiveStream : public LiveStream {
  public:
    // The read time-out a socket starts with, as a serial port's default.
    static constexpr double READ_TIMEOUT = 0.1;

    // Connects on the calling thread (the reader's); throws StreamError naming the peer.
    SocketLiveStream(const SocketEndpoint& endpoint, const StopSignal& stop)
        : _socket(endpoint, stop, READ_TIMEOUT) {}

    Bytes read(std::size_t n) override { return _socket.read(n); }
    Bytes read_some(std::size_t n) override { return _socket.read_some(n); }
    Bytes readline(std::size_t limit) override { return _socket.readline(limit); }
    void write(const Bytes& data) override { _socket.write(data); }
    std::optional<double> timeout() const override { return _socket.timeout(); }
    void set_timeout(std::optional<double> seconds) override { _socket.set_timeout(seconds); }
    void wait_for_news(WakeSignal& news,
                       std::optional<std::chrono::milliseconds> limit = std::nullopt) override {
        const int wait_ms = limit ? static_cast<int>(std::max<long long>(limit->count(), 0)) : -1;
        if (_socket.wait_for_news(news.poll_handle(), wait_ms)) news.clear();
    }

  private:
    SocketStream _socket;
};

}  // namespace orbiscope
