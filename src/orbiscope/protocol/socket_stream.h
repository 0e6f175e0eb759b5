// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A receiver behind a TCP or UDP socket as a ByteStream: a serial-to-network bridge, another
// program's shared stream, or the simulator.
//
// Name resolution and the connect happen in the constructor, on the caller's thread (the reader
// thread), and give up as soon as the cancellation is requested; so do reads and writes. Every
// error text starts with the peer's "host:port".
#include <cstddef>
#include <optional>

#include "orbiscope/protocol/byte_stream.h"
#include "orbiscope/protocol/cancellation.h"
#include "orbiscope/protocol/socket_endpoint.h"
#include "orbiscope/protocol/socket_handle.h"

namespace orbiscope {

class SocketStream : public ByteStream {
  public:
    // What a read does once the peer has closed a TCP connection and every byte it sent has been
    // read: throw StreamError (a live connection has ended) or come back empty, like a file at
    // its end.
    enum class OnClose { Fail, EndOfStream };

    // Throws StreamError when the host is not found, nobody answers, the peer refuses, or the
    // cancellation came first.
    SocketStream(const SocketEndpoint& endpoint, const Cancellation& cancel,
                 std::optional<double> timeout, OnClose on_close = OnClose::Fail);
    ~SocketStream() override;
    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;

    Bytes read(std::size_t n) override;
    Bytes read_some(std::size_t n) override;
    Bytes readline(std::size_t limit) override;
    // Throws StreamError when the peer has gone or takes nothing for WRITE_TIMEOUT.
    void write(const Bytes& data) override;

    std::optional<double> timeout() const override { return _timeout; }
    void set_timeout(std::optional<double> seconds) override { _timeout = seconds; }

    // Sleeps until the socket has news (bytes, or the peer closing), the cancellation is
    // requested or `news_handle` polls readable, or `wait_ms` has passed (-1: no limit); true in
    // the news case. Returns at once while bytes received earlier wait to be read.
    bool wait_for_news(sockets::Handle news_handle, int wait_ms = -1);

    const SocketEndpoint& endpoint() const { return _endpoint; }

  private:
    // Where a read may end early, before `limit` bytes: at a line feed, or once any have come.
    enum class Until { Limit, LineFeed, Some };
    enum class Wait { Ready, TimedOut, Cancelled };

    void connect_to_peer();
    // Polls the socket for `events` and the cancellation together, for at most `milliseconds`
    // (-1: no limit).
    Wait wait_for(short events, int milliseconds) const;
    Bytes read_until(std::size_t limit, Until until);
    // Moves what is received and not yet read into `data`, within the bounds; true when the
    // read is complete.
    bool take_received(Bytes& data, std::size_t limit, Until until);
    // Takes what the socket holds into the receive buffer, or notes that the peer closed.
    void receive();
    [[noreturn]] void fail(const std::string& reason) const;
    [[noreturn]] void fail_with_error(int error) const;

    const SocketEndpoint _endpoint;
    const Cancellation& _cancel;
    std::optional<double> _timeout;
    const OnClose _on_close;
    sockets::Handle _socket = sockets::NO_SOCKET;
    Bytes _received;             // received; read up to _read_from
    std::size_t _read_from = 0;  // where the bytes not yet read begin
    bool _closed = false;        // the peer closed its side
};

// The texts that end a connection, after the peer's name and ": ".
inline constexpr const char* CONNECTION_REFUSED_TEXT = "connection refused";
inline constexpr const char* HOST_NOT_FOUND_TEXT = "host not found";
inline constexpr const char* CONNECTION_CLOSED_TEXT = "connection closed by the receiver";

}  // namespace orbiscope
