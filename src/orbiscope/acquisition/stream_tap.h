// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the reader copies every byte it receives, for the programs the stream is shared with:
// the stream server while sharing is on, nothing while it is off. The session attaches and
// detaches the server on the GUI thread while a reader may be feeding on its own.
#include <memory>
#include <mutex>
#include <string_view>

#include "orbiscope/acquisition/live_stream.h"
#include "orbiscope/acquisition/stream_server.h"

namespace orbiscope {

class StreamTap {
  public:
    // GUI thread. Replaces the server (null: none); the one replaced is stopped here.
    void attach(std::unique_ptr<StreamServer> server);
    // Any thread.
    void feed(std::string_view bytes);
    // The attached server; null while none. GUI thread.
    const StreamServer* server() const { return _server.get(); }

  private:
    std::mutex _mutex;
    std::unique_ptr<StreamServer> _server;
};

// A live stream whose received bytes also go to a tap, whatever read takes them (the message
// reads and the commands' acknowledgements alike).
class TappedStream : public LiveStream {
  public:
    TappedStream(std::unique_ptr<LiveStream> stream, StreamTap& tap)
        : _stream(std::move(stream)), _tap(tap) {}

    Bytes read(std::size_t n) override { return copied(_stream->read(n)); }
    Bytes read_some(std::size_t n) override { return copied(_stream->read_some(n)); }
    Bytes readline(std::size_t limit) override { return copied(_stream->readline(limit)); }
    void write(const Bytes& data) override { _stream->write(data); }
    std::optional<double> timeout() const override { return _stream->timeout(); }
    void set_timeout(std::optional<double> seconds) override { _stream->set_timeout(seconds); }
    void wait_for_news(WakeSignal& news,
                       std::optional<std::chrono::milliseconds> limit = std::nullopt) override {
        _stream->wait_for_news(news, limit);
    }

  private:
    Bytes copied(Bytes bytes) {
        _tap.feed(bytes);
        return bytes;
    }

    std::unique_ptr<LiveStream> _stream;
    StreamTap& _tap;
};

}  // namespace orbiscope
